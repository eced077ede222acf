#pragma once

#include <cstdio>

struct lua_State;

// The io library of a slide script's state: Lua 5.3's, with the same results and the same errors (the
// function's name and the script's place included), and these guards:
//  - standard input is an empty stream: `io.read`, `io.lines()`, `io.input()` and `io.stdin` see end of
//    file at once; like every standard file it refuses to be closed ("cannot close standard file") and
//    stays open;
//  - files are opened by name (a string or a number) only when they are regular files or folders (or do
//    not exist yet), so that a pipe, a terminal or another device (such as /dev/stdin) is never waited
//    for: `io.open`, `io.lines`, `io.input` and `io.output` fail for another name as for a file they
//    cannot open;
//  - the library survives what a script leaves where it keeps its state (reached through
//    debug.getregistry and debug.setmetatable): a default input or output that is no file object, a
//    file metatable that is no table, a light user data given the file metatable and handed over as a
//    file. Lua's own io library takes each of these for a file and ends the program; here each is an
//    error of the script.
// With the io table on top of the stack; called once, in protected mode, right after the libraries were
// opened. `emptyInput` is the stream standard input reads (from `OpenEmptyInput`): the caller's, which
// the state never closes; the caller closes it after the state.
void GuardIoLibrary(lua_State* L, std::FILE* emptyInput);

// A stream that reads nothing, for a state's standard input; null when none can be opened.
std::FILE* OpenEmptyInput();
