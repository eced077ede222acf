#pragma once

struct lua_State;

// string.format for slide scripts: Lua 5.3's, with the same results and errors, which looks at the
// script's clock as it goes through the format, the conversions and the strings it copies or quotes. One
// call of Lua's own runs as long as its format and arguments say: `%q` of a few megabytes of control
// characters, or a few hundred thousand conversions of `%99d`, keep it going for seconds with no
// instruction of the script for the budget's hook to see.
// With the string library's table on top of the stack: replaces its "format".
void UseBudgetedFormat(lua_State* L);
