#pragma once

struct lua_State;

// os.date for slide scripts: Lua 5.3's, with the same results and errors, which looks at the script's
// clock as it goes through the format. Each conversion of Lua's own is a call of strftime, and a format
// of a few million conversions keeps it going for many seconds with no instruction of the script for the
// budget's hook to see.
// With the os library's table on top of the stack: replaces its "date".
void UseBudgetedDate(lua_State* L);
