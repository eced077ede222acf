#pragma once

#include <cstdio>

struct lua_State;

// The standard libraries of a slide script's state, with the pieces replaced that would let a script
// end the editor, switch its budget off, wait for input, or spend time that the budget cannot see:
//  - `os.exit` and `debug.sethook` raise an error, and so do `debug.getupvalue`, `debug.setupvalue`,
//    `debug.upvalueid` and `debug.upvaluejoin` for a C function (whose upvalues are a library's state, or
//    the function a guard here wraps); at a level where a C function runs, `debug.getlocal` and
//    `debug.setlocal` see no local values (the slots of its call are its working state);
//  - the io library keeps Lua's results and errors, with the guards of script/ScriptIoLibrary.h: standard
//    input is empty, files are opened by name only when they are plain files, and what a script leaves
//    in the library's state is an error, not a crash; `debug.debug` returns as it does at end of input
//    (the loaders are script/ScriptChunkLoaders.h);
//  - `string.rep` gives the same results but counts its copying against the budget, and an empty
//    piece with an empty separator gives "" at once; the pattern functions count their work too
//    (script/ScriptPatternMatch.h), and so do the table functions that loop over a range
//    (script/ScriptTableLibrary.h), `string.format` (script/ScriptStringFormat.h) and `os.date`
//    (script/ScriptOsDate.h);
//  - the message handler of `xpcall` runs under the clock like any other code, and once the time is up it
//    is not called: the time-limit error goes on as it is (Lua calls a handler for an error raised in a
//    hook without hooks, so the clock would never stop a handler that loops);
//  - a finalizer given to `setmetatable` or `debug.setmetatable` (the `__gc` field of the metatable) runs
//    in a coroutine of its own, where the budget's hook sees it; Lua runs finalizers without hooks.
// Called once, in protected mode, right after the libraries were opened; `emptyInput` is the stream of
// standard input (see `GuardIoLibrary`).
int GuardScriptLibraries(lua_State* L, std::FILE* emptyInput);

// Whether a script may open the file of this name: a regular file, a folder, or a name where nothing
// is yet.
bool IsPlainFileName(const char* name);

// Opens the file of this name for reading when a script may open it, without waiting: the type is
// looked at before the open and again on the open descriptor, so that a FIFO put in the file's place
// meanwhile cannot make the open wait for a writer. Gives the descriptor, or -1 with `notPlain` set for
// a name that is no plain file, or with errno set when the file cannot be opened.
int OpenPlainFile(const char* name, bool& notPlain);

// How a name that is no plain file is reported, after the name.
inline constexpr const char* kNotPlainFile = "not a regular file (a script does not open pipes or devices)";
