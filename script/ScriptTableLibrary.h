#pragma once

struct lua_State;

// table.insert, table.remove, table.move, table.concat and table.sort for slide scripts: Lua 5.3's, with
// the same results and errors, whose loops look at the script's clock as they go. The loops of Lua's own
// run as long as the table's length or the arguments say, and a length from `__len` (or a range) of
// 2^40 keeps them going long after the budget's time is up, with no instruction of the script for the
// budget's hook to see.
// With the table library's table on top of the stack: replaces the five functions in it.
void UseBudgetedTableFunctions(lua_State* L);
