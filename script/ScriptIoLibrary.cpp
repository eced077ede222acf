// The io library of a slide script: Lua's own functions behind guards that look at their arguments and at
// the library's state first, then run Lua's function in the same call, so that its errors name the
// function and the script's place as Lua's own do. Errors leave by luaL_error's long jump: nothing here
// holds an object with a destructor.

#include "script/ScriptIoLibrary.h"

#include "script/ScriptLibraryGuards.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>

namespace {

// ---- Standard input ----

// What the empty stream reads: nothing of it.
char nothingToRead[1] = {};

// io.stdin refuses to be closed and stays open, as Lua's own standard files do. Lua's io library calls
// this with the file object at index 1 (for a close by the script and for the object's finalizer alike):
// the stream is the state owner's, closed after the state.
int KeepStandardInputOpen(lua_State* L) {
    static_cast<luaL_Stream*>(lua_touserdata(L, 1))->closef = KeepStandardInputOpen;
    lua_pushnil(L);
    lua_pushliteral(L, "cannot close standard file");
    return 2;
}

// With the io table on top: io.stdin and the default input become a file object of the io library that
// reads the empty stream.
void EmptyStandardInput(lua_State* L, std::FILE* emptyInput) {
    auto* stream = static_cast<luaL_Stream*>(lua_newuserdata(L, sizeof(luaL_Stream)));
    stream->f = emptyInput;
    stream->closef = KeepStandardInputOpen;
    luaL_setmetatable(L, LUA_FILEHANDLE);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "stdin");
    lua_getfield(L, -2, "input");
    lua_insert(L, -2);
    lua_call(L, 1, 0);
}

// ---- The guards ----

// What a guarded function does with its arguments and the library's state (upvalue 2 of the guard).
enum : lua_Integer {
    // A string or a number in argument 1 names a file to open: plain files only.
    kNamesFile = 1,
    // A refused name raises an error (else the function gives nil, a message and an error number).
    kRaisesForName = 2,
    // Makes a file object (for a name, when it takes one): it gets the metatable the registry holds.
    kMakesFile = 4,
    // Argument 1, unless it is a name or missing, is taken for a file object.
    kTakesFile = 8,
    // The default file the function may use.
    kDefaultInput = 16,
    kDefaultOutput = 32,
    // When the default is used: always, and taken for a file object whatever it is (io.read, io.write,
    // io.flush); when argument 1 is missing (io.close); when it is missing or nil (io.lines).
    kDefaultAlways = 64,
    kDefaultWhenNone = 128,
    kDefaultWhenNil = 256,
    // io.type.
    kAsksType = 512,
};

const char* TypeName(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TLIGHTUSERDATA ? "light userdata" : luaL_typename(L, index);
}

// Lua's io library finds a file object by its metatable alone, and a light user data can be given that
// metatable (all of them share one): it would then be read and written as the library's record of a file.
void CheckNotLight(lua_State* L, int arg) {
    if (lua_type(L, arg) == LUA_TLIGHTUSERDATA) {
        luaL_argerror(L, arg, "FILE* expected, got light userdata");
    }
}

// The default input or output, which the library keeps in the registry. Where the library takes the value
// for a file object without a look, it must be a full user data (every full user data of a script's state
// is a file object); elsewhere it must not be a light one.
void CheckDefaultFile(lua_State* L, lua_Integer flags) {
    const bool input = (flags & kDefaultInput) != 0;
    lua_getfield(L, LUA_REGISTRYINDEX, input ? "_IO_input" : "_IO_output");
    const int type = lua_type(L, -1);
    if (type == LUA_TLIGHTUSERDATA || ((flags & kDefaultAlways) != 0 && type != LUA_TUSERDATA)) {
        luaL_error(L, "standard %s file is not a file but a %s", input ? "input" : "output", TypeName(L, -1));
    }
    lua_pop(L, 1);
}

bool UsesDefault(lua_State* L, lua_Integer flags) {
    if ((flags & (kDefaultInput | kDefaultOutput)) == 0) {
        return false;
    }
    return (flags & kDefaultAlways) != 0 || ((flags & kDefaultWhenNone) != 0 && lua_isnone(L, 1)) ||
           ((flags & kDefaultWhenNil) != 0 && lua_isnoneornil(L, 1));
}

// A new file object gets the metatable the registry holds, which must then be a table.
void CheckFileMetatable(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_FILEHANDLE);
    if (!lua_istable(L, -1)) {
        luaL_error(L, "the io library's file metatable is not a table but a %s", TypeName(L, -1));
    }
    lua_pop(L, 1);
}

// Upvalue 1 is Lua's function (a C function without upvalues), upvalue 2 the flags above. Lua's function
// runs in this call, with the arguments as they were given.
int GuardedIoFunction(lua_State* L) {
    const lua_Integer flags = lua_tointeger(L, lua_upvalueindex(2));
    const int firstType = lua_type(L, 1);
    const bool named = (flags & kNamesFile) != 0 && (firstType == LUA_TSTRING || firstType == LUA_TNUMBER);
    if ((flags & kAsksType) != 0 && firstType == LUA_TLIGHTUSERDATA) {
        lua_pushnil(L);
        return 1;
    }
    if (named) {
        const char* name = lua_tostring(L, 1);
        if (!IsPlainFileName(name)) {
            if ((flags & kRaisesForName) != 0) {
                // As Lua's io library reports a file it cannot open.
                return luaL_error(L, "cannot open file '%s' (%s)", name, kNotPlainFile);
            }
            lua_pushnil(L);
            lua_pushfstring(L, "%s: %s", name, kNotPlainFile);
            lua_pushinteger(L, EINVAL);
            return 3;
        }
    } else if ((flags & kTakesFile) != 0 && !lua_isnoneornil(L, 1)) {
        CheckNotLight(L, 1);
    }
    if (UsesDefault(L, flags)) {
        CheckDefaultFile(L, flags);
    }
    if ((flags & kMakesFile) != 0 && ((flags & kNamesFile) == 0 || named)) {
        CheckFileMetatable(L);
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// With a table at `table`: its C function `name`, if it has one, goes through the guard with `flags`.
void Guard(lua_State* L, int table, const char* name, lua_Integer flags) {
    lua_getfield(L, table, name);
    if (lua_tocfunction(L, -1) == nullptr || lua_tocfunction(L, -1) == GuardedIoFunction) {
        lua_pop(L, 1);
        return;
    }
    // Lua's function runs with the guard's upvalues in place of its own: it must have none.
    if (lua_getupvalue(L, -1, 1) != nullptr) {
        luaL_error(L, "io.%s cannot be guarded", name);
    }
    lua_pushinteger(L, flags);
    lua_pushcclosure(L, GuardedIoFunction, 2);
    lua_setfield(L, table, name);
}

struct GuardedFunction {
    const char* name;
    lua_Integer flags;
};

constexpr GuardedFunction kIoFunctions[] = {
    {"close", kTakesFile | kDefaultOutput | kDefaultWhenNone},
    {"flush", kDefaultOutput | kDefaultAlways},
    {"input", kNamesFile | kRaisesForName | kMakesFile | kTakesFile},
    {"lines", kNamesFile | kRaisesForName | kMakesFile | kDefaultInput | kDefaultWhenNil},
    {"open", kNamesFile | kMakesFile},
    {"output", kNamesFile | kRaisesForName | kMakesFile | kTakesFile},
    {"popen", kMakesFile},
    {"read", kDefaultInput | kDefaultAlways},
    {"tmpfile", kMakesFile},
    {"type", kAsksType},
    {"write", kDefaultOutput | kDefaultAlways},
};

// The methods of a file object (and its metamethods), each given the file as argument 1.
constexpr const char* kFileMethods[] = {"close",   "flush", "lines", "read",      "seek",
                                        "setvbuf", "write", "__gc",  "__tostring"};

} // namespace

std::FILE* OpenEmptyInput() {
    // A stream in memory, so that no file descriptor is held for each state.
    std::FILE* stream = fmemopen(nothingToRead, 0, "r");
    return stream != nullptr ? stream : std::fopen("/dev/null", "re");
}

void GuardIoLibrary(lua_State* L, std::FILE* emptyInput) {
    const int io = lua_gettop(L);
    EmptyStandardInput(L, emptyInput);
    for (const auto& function : kIoFunctions) {
        Guard(L, io, function.name, function.flags);
    }
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const int metatable = lua_gettop(L);
    for (const char* method : kFileMethods) {
        Guard(L, metatable, method, kTakesFile);
    }
    // The methods may stand in a table of their own.
    if (lua_getfield(L, metatable, "__index") == LUA_TTABLE && !lua_rawequal(L, -1, metatable)) {
        for (const char* method : kFileMethods) {
            Guard(L, metatable + 1, method, kTakesFile);
        }
    }
    lua_settop(L, io);
}
