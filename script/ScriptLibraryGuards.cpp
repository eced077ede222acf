// The replacements that keep a slide script inside its budget and away from the editor's process.
// Errors are raised with luaL_error, which leaves the C function by a long jump: no function here keeps
// an object with a destructor alive across a call that can raise.

#include "script/ScriptLibraryGuards.h"

#include "script/ScriptIoLibrary.h"
#include "script/ScriptLuaState.h"
#include "script/ScriptOsDate.h"
#include "script/ScriptPatternMatch.h"
#include "script/ScriptStringFormat.h"
#include "script/ScriptTableLibrary.h"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

int RefuseExit(lua_State* L) {
    return luaL_error(L, "a slide script cannot end the editor (os.exit)");
}

int RefuseSetHook(lua_State* L) {
    return luaL_error(
        L, "a slide script cannot change the debug hook that keeps its time limit (debug.sethook)");
}

// ---- The upvalues of C functions ----

// The upvalues of a C function are the library's own state: the function a guard wraps, the string and
// the position of a string.gmatch iterator, the coroutine of a coroutine.wrap function, the file of an
// io.lines iterator. Another value there crashes the library, and reading them unwraps the guards. The
// upvalues of Lua functions stay open to the debug functions.
void CheckLuaFunction(lua_State* L, int arg, const char* function) {
    luaL_checktype(L, arg, LUA_TFUNCTION);
    if (lua_iscfunction(L, arg)) {
        luaL_error(L, "a slide script cannot reach the upvalues of a C function (debug.%s)", function);
    }
}

int GuardedGetUpvalue(lua_State* L) {
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    CheckLuaFunction(L, 1, "getupvalue");
    const char* name = lua_getupvalue(L, 1, n);
    if (name == nullptr) {
        return 0;
    }
    lua_pushstring(L, name);
    lua_insert(L, -2);
    return 2;
}

int GuardedSetUpvalue(lua_State* L) {
    luaL_checkany(L, 3);
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    CheckLuaFunction(L, 1, "setupvalue");
    const char* name = lua_setupvalue(L, 1, n);
    if (name == nullptr) {
        return 0;
    }
    lua_pushstring(L, name);
    return 1;
}

int CheckUpvalue(lua_State* L, int functionArg, int indexArg, const char* function) {
    const int n = static_cast<int>(luaL_checkinteger(L, indexArg));
    CheckLuaFunction(L, functionArg, function);
    luaL_argcheck(L, lua_getupvalue(L, functionArg, n) != nullptr, indexArg, "invalid upvalue index");
    return n;
}

int GuardedUpvalueId(lua_State* L) {
    const int n = CheckUpvalue(L, 1, 2, "upvalueid");
    lua_pushlightuserdata(L, lua_upvalueid(L, 1, n));
    return 1;
}

int GuardedUpvalueJoin(lua_State* L) {
    const int n1 = CheckUpvalue(L, 1, 2, "upvaluejoin");
    const int n2 = CheckUpvalue(L, 3, 4, "upvaluejoin");
    lua_upvaluejoin(L, 1, n1, 3, n2);
    return 0;
}

// ---- The values of a C function's call ----

// debug.getlocal and debug.setlocal as Lua's own, but a level at which a C function runs has no local
// values for them: the stack slots of its call are its working state (a string whose characters it
// reads, a guard's function), which another value there would pull from under it.

lua_State* ThreadArgument(lua_State* L, int& arg) {
    if (lua_isthread(L, 1)) {
        arg = 1;
        return lua_tothread(L, 1);
    }
    arg = 0;
    return L;
}

void CheckThreadStack(lua_State* L, lua_State* L1, int n) {
    if (L != L1 && !lua_checkstack(L1, n)) {
        luaL_error(L, "stack overflow");
    }
}

bool IsCallOfC(lua_State* L1, lua_Debug& ar) {
    return lua_getinfo(L1, "S", &ar) != 0 && std::strcmp(ar.what, "C") == 0;
}

int GuardedGetLocal(lua_State* L) {
    int arg = 0;
    lua_State* L1 = ThreadArgument(L, arg);
    const int n = static_cast<int>(luaL_checkinteger(L, arg + 2));
    if (lua_isfunction(L, arg + 1)) {
        // The name of a parameter of a function.
        lua_pushvalue(L, arg + 1);
        lua_pushstring(L, lua_getlocal(L, nullptr, n));
        return 1;
    }
    const int level = static_cast<int>(luaL_checkinteger(L, arg + 1));
    lua_Debug ar;
    if (lua_getstack(L1, level, &ar) == 0) {
        return luaL_argerror(L, arg + 1, "level out of range");
    }
    if (IsCallOfC(L1, ar)) {
        lua_pushnil(L);
        return 1;
    }
    CheckThreadStack(L, L1, 1);
    const char* name = lua_getlocal(L1, &ar, n);
    if (name == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_xmove(L1, L, 1);
    lua_pushstring(L, name);
    lua_rotate(L, -2, 1);
    return 2;
}

int GuardedSetLocal(lua_State* L) {
    int arg = 0;
    lua_State* L1 = ThreadArgument(L, arg);
    const int level = static_cast<int>(luaL_checkinteger(L, arg + 1));
    const int n = static_cast<int>(luaL_checkinteger(L, arg + 2));
    lua_Debug ar;
    if (lua_getstack(L1, level, &ar) == 0) {
        return luaL_argerror(L, arg + 1, "level out of range");
    }
    luaL_checkany(L, arg + 3);
    if (IsCallOfC(L1, ar)) {
        lua_pushnil(L);
        return 1;
    }
    lua_settop(L, arg + 3);
    CheckThreadStack(L, L1, 1);
    lua_xmove(L, L1, 1);
    const char* name = lua_setlocal(L1, &ar, n);
    if (name == nullptr) {
        lua_pop(L1, 1);
    }
    lua_pushstring(L, name);
    return 1;
}

// The interactive debugger returns when its input ends; a script's input always has.
int DebugAtEndOfInput(lua_State*) {
    return 0;
}

// ---- Message handlers ----

// The message handler of an xpcall, in place of the script's own (upvalue 1). Lua calls a message handler
// where the error is raised: for the time-limit error that is inside the budget's hook, where Lua runs no
// hook, so a handler that loops, or only runs slowly, would never see the clock again (nor would a
// handler of C that runs the script's code, as tostring runs a __tostring). Once the time is up the error
// goes on as it is (the time-limit message with the script's line), and the script's handler is not
// called; before, it runs as any other code of the script, under the clock, and the time-limit error
// raised inside it goes on the same way. The script's handler sees this function one level below it.
int GuardedMessageHandler(lua_State* L) {
    if (ScriptLuaState::TimedOut(L)) {
        lua_settop(L, 1);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Lua's own debug.traceback as the message handler (`xpcall(f, debug.traceback)`), guarded the same way:
// the traceback is taken here, from the level where the error was raised, so that it reads as Lua's.
int GuardedTracebackHandler(lua_State* L) {
    if (ScriptLuaState::TimedOut(L)) {
        lua_settop(L, 1);
        return 1;
    }
    // As debug.traceback takes its one argument: a thread's own traceback, a message that is no text
    // given back as it is, or the traceback after the message.
    if (lua_isthread(L, 1)) {
        luaL_traceback(L, lua_tothread(L, 1), nullptr, 0);
        return 1;
    }
    const char* message = lua_tostring(L, 1);
    if (message == nullptr && !lua_isnoneornil(L, 1)) {
        lua_settop(L, 1);
        return 1;
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

int FinishProtectedCall(lua_State* L, int status, lua_KContext extra) {
    if (status != LUA_OK && status != LUA_YIELD) {
        lua_pushboolean(L, 0);
        lua_pushvalue(L, -2);
        return 2;
    }
    return lua_gettop(L) - static_cast<int>(extra);
}

// xpcall(f, handler, ...) as Lua's own (results, errors, yields across it), with the handler guarded.
// Upvalue 1 is Lua's debug.traceback.
int GuardedXpcall(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    const lua_CFunction traceback = lua_tocfunction(L, lua_upvalueindex(1));
    if (traceback != nullptr && lua_tocfunction(L, 2) == traceback) {
        lua_pushcfunction(L, GuardedTracebackHandler);
    } else {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, GuardedMessageHandler, 1);
    }
    lua_replace(L, 2);
    lua_pushboolean(L, 1);
    lua_pushvalue(L, 1);
    lua_rotate(L, 3, 2); // true and f below f's arguments
    const int status = lua_pcallk(L, n - 2, LUA_MULTRET, 2, 2, FinishProtectedCall);
    return FinishProtectedCall(L, status, 2);
}

// ---- string.rep ----

// How many bytes are copied between two looks at the clock.
constexpr size_t kBytesPerDeadlineCheck = size_t{1} << 20;
// The longest string the string library makes.
constexpr size_t kMaxResultSize = static_cast<size_t>(INT_MAX);

// string.rep(s, n [, sep]) with the results of Lua's own.
int BudgetedRep(lua_State* L) {
    size_t length = 0;
    size_t separatorLength = 0;
    const char* piece = luaL_checklstring(L, 1, &length);
    const lua_Integer count = luaL_checkinteger(L, 2);
    const char* separator = luaL_optlstring(L, 3, "", &separatorLength);
    const size_t step = length + separatorLength;
    if (count <= 0 || step == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (step < length || step > kMaxResultSize / static_cast<size_t>(count)) {
        return luaL_error(L, "resulting string too large");
    }
    const size_t total =
        static_cast<size_t>(count) * length + static_cast<size_t>(count - 1) * separatorLength;
    luaL_Buffer buffer;
    char* out = luaL_buffinitsize(L, &buffer, total);
    size_t sinceCheck = 0;
    for (lua_Integer i = 1; i < count; ++i) {
        std::memcpy(out, piece, length);
        out += length;
        if (separatorLength > 0) {
            std::memcpy(out, separator, separatorLength);
            out += separatorLength;
        }
        sinceCheck += step;
        if (sinceCheck >= kBytesPerDeadlineCheck) {
            sinceCheck = 0;
            ScriptLuaState::CheckDeadline(L);
        }
    }
    std::memcpy(out, piece, length);
    luaL_pushresultsize(&buffer, total);
    return 1;
}

// ---- Finalizers ----

// The table from a metatable to the `__gc` value the script gave it (weak keys) is upvalue 1 of the two
// setmetatable functions and of each finalizer the host puts in a metatable, out of the script's reach.

// The `__gc` the host puts into a script's metatable: runs the script's finalizer for the object in a
// new coroutine, which has the budget's hook (a coroutine takes its hook from the thread that makes it,
// and Lua switches hooks off only for the thread that runs the finalizer). Its errors go on as the
// finalizer's own: Lua reports them from a collection step and drops them when the state closes.
int RunScriptFinalizer(lua_State* L) {
    // Once the time is up, every finalizer still due fails at once.
    ScriptLuaState::CheckDeadline(L);
    if (lua_getmetatable(L, 1) == 0) {
        return 0;
    }
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TFUNCTION) {
        return 0; // Lua calls nothing but functions either
    }
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, -2);
    lua_pushvalue(L, 1);
    lua_xmove(L, thread, 2);
    const int status = lua_resume(thread, L, 1);
    if (status == LUA_OK || status == LUA_YIELD) {
        return 0;
    }
    lua_xmove(thread, L, 1);
    return lua_error(L);
}

// Moves the `__gc` field of the metatable at `index` into the table of finalizers (upvalue 1 of the
// calling function) and puts the host's finalizer in its place.
void TakeOverFinalizer(lua_State* L, int index) {
    index = lua_absindex(L, index);
    lua_pushliteral(L, "__gc");
    lua_rawget(L, index);
    if (lua_isnil(L, -1) || lua_tocfunction(L, -1) == RunScriptFinalizer) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, index);
    lua_insert(L, -2);
    lua_rawset(L, lua_upvalueindex(1));
    lua_pushliteral(L, "__gc");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, RunScriptFinalizer, 1);
    lua_rawset(L, index);
}

// setmetatable as Lua's own, with the finalizer taken over.
int GuardedSetMetatable(lua_State* L) {
    const int type = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) {
        return luaL_error(L, "cannot change a protected metatable");
    }
    lua_settop(L, 2);
    if (type == LUA_TTABLE) {
        TakeOverFinalizer(L, 2);
    }
    lua_setmetatable(L, 1);
    return 1;
}

// debug.setmetatable as Lua's own, with the finalizer taken over.
int GuardedDebugSetMetatable(lua_State* L) {
    const int type = lua_type(L, 2);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    lua_settop(L, 2);
    if (type == LUA_TTABLE) {
        TakeOverFinalizer(L, 2);
    }
    lua_setmetatable(L, 1);
    return 1;
}

// Pushes the table of finalizers.
void PushFinalizerTable(lua_State* L) {
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

} // namespace

bool IsPlainFileName(const char* name) {
    struct stat info {};
    if (::stat(name, &info) != 0) {
        return true; // nothing there yet: opening it makes a regular file, or fails
    }
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

int OpenPlainFile(const char* name, bool& notPlain) {
    notPlain = !IsPlainFileName(name);
    if (notPlain) {
        return -1;
    }
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(fd);
        notPlain = true;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

int GuardScriptLibraries(lua_State* L, std::FILE* emptyInput) {
    PushFinalizerTable(L);
    const int finalizers = lua_gettop(L);
    lua_pushvalue(L, finalizers);
    lua_pushcclosure(L, GuardedSetMetatable, 1);
    lua_setglobal(L, "setmetatable");
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    lua_pushcclosure(L, GuardedXpcall, 1);
    lua_setglobal(L, "xpcall");

    lua_getglobal(L, "os");
    lua_pushcfunction(L, RefuseExit);
    lua_setfield(L, -2, "exit");
    UseBudgetedDate(L);
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    lua_pushcfunction(L, RefuseSetHook);
    lua_setfield(L, -2, "sethook");
    lua_pushcfunction(L, DebugAtEndOfInput);
    lua_setfield(L, -2, "debug");
    lua_pushvalue(L, finalizers);
    lua_pushcclosure(L, GuardedDebugSetMetatable, 1);
    lua_setfield(L, -2, "setmetatable");
    static const luaL_Reg upvalueFunctions[] = {
        {"getupvalue", GuardedGetUpvalue},
        {"setupvalue", GuardedSetUpvalue},
        {"upvalueid", GuardedUpvalueId},
        {"upvaluejoin", GuardedUpvalueJoin},
        {"getlocal", GuardedGetLocal},
        {"setlocal", GuardedSetLocal},
        {nullptr, nullptr},
    };
    luaL_setfuncs(L, upvalueFunctions, 0);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    GuardIoLibrary(L, emptyInput);
    lua_pop(L, 1);

    lua_getglobal(L, "string");
    lua_pushcfunction(L, BudgetedRep);
    lua_setfield(L, -2, "rep");
    UseBudgetedPatterns(L);
    UseBudgetedFormat(L);
    lua_pop(L, 1);

    lua_getglobal(L, "table");
    UseBudgetedTableFunctions(L);
    lua_pop(L, 1);
    lua_settop(L, finalizers - 1);
    return 0;
}
