// A C module for the tests of "require": each open function gives its own name.

#include <lua.hpp>

extern "C" {

int luaopen_tovmod(lua_State* L) {
    lua_pushliteral(L, "tovmod");
    return 1;
}

int luaopen_tovmod_sub(lua_State* L) {
    lua_pushliteral(L, "tovmod.sub");
    return 1;
}

} // extern "C"
