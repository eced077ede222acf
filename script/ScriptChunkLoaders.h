#pragma once

struct lua_State;

// The ways a slide script's state turns text into code, and the ways it looks for files of code:
//  - "load", "loadfile", "dofile" and the searchers of "require" accept text chunks only: Lua does not
//    verify binary chunks, and a broken one can crash the interpreter. The mode a script gives goes to Lua
//    as it stands, so that a chunk the mode refuses gets Lua's own message; a binary chunk in a mode that
//    allows it is refused here;
//  - every file of code is opened only when it is a regular file or a folder (script/ScriptLibraryGuards.h),
//    at the moment it is opened: the script's own file, "loadfile", "dofile", the Lua and C searchers of
//    "require", "package.searchpath", and "package.loadlib" given a path;
//  - the parser reads every chunk (a string, the pieces of a reader function, a file) in small pieces,
//    with a look at the script's clock before each, so that a chunk whose parse costs the square of its
//    length, or a reader of C that never ends (load(collectgarbage)), ends at the time limit; the clock
//    is also looked at for each place of a search along a path.

// Replaces "load", "loadfile", "dofile", "package.searchpath", "package.loadlib" and the searchers of
// "require" (all but the one of package.preload). Called once, in protected mode, right after the libraries
// were opened.
void UseTextOnlyLoaders(lua_State* L);

// Loads the file `name` as a text chunk named "@name", as luaL_loadfilex does (a UTF-8 byte-order mark
// and a first line starting with '#' are skipped): pushes the function, or the error message and
// returns its status (LUA_ERRFILE when the file cannot be opened or read, or is no plain file).
int LoadScriptFile(lua_State* L, const char* name);
