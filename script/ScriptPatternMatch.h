#pragma once

struct lua_State;

// string.find, string.match, string.gmatch and string.gsub for slide scripts: Lua 5.3's pattern
// matching with the same results and errors, whose work (each step of the matcher, each byte a scan
// passes) counts against the script's budget, so that a pattern that backtracks without end, or a plain
// search through a long string, ends with the time-limit error like any loop of the script.
// With the string library's table on top of the stack: replaces the four functions in it.
void UseBudgetedPatterns(lua_State* L);
