#pragma once

struct lua_State;

// The standard libraries of a slide script's state, with the pieces replaced that would let a script
// end the editor, switch its budget off, wait for input, or spend time that the budget cannot see:
//  - `os.exit` and `debug.sethook` raise an error;
//  - standard input is an empty stream: `io.read`, `io.lines()`, `io.input()` and `io.stdin` see end of
//    file at once, and `debug.debug` returns as it does at end of input;
//  - files are opened by name only when they are regular files or folders (or do not exist yet), so
//    that a pipe, a terminal or another device (such as /dev/stdin) is never waited for;
//  - `string.rep` gives the same results but counts its copying against the budget, and an empty
//    piece with an empty separator gives "" at once; the pattern functions count their work too
//    (script/ScriptPatternMatch.h);
//  - a finalizer given to `setmetatable` or `debug.setmetatable` (the `__gc` field of the metatable) runs
//    in a coroutine of its own, where the budget's hook sees it; Lua runs finalizers without hooks.
// Called once, in protected mode, right after the libraries were opened.
int GuardScriptLibraries(lua_State* L);

// Whether a script may open the file of this name: a regular file, a folder, or a name where nothing
// is yet.
bool IsPlainFileName(const char* name);
