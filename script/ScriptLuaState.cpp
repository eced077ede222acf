// The budgeted, text-only Lua state that slide scripts run in.

#include "script/ScriptLuaState.h"

#include "base/NumberText.h"
#include "script/ScriptChunkLoaders.h"
#include "script/ScriptIoLibrary.h"
#include "script/ScriptLibraryGuards.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// How many instructions run between two looks at the clock; once the time is up, every instruction
// looks, so that an error caught by the script's own pcall is raised again in the caller at once. The
// clock is also read at every call: one instruction may call a library function that runs long (utf8.len
// over megabytes, a full collection), and a thousand of them would run far past the limit.
constexpr int kHookInstructions = 1000;
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

ScriptLuaState::Control& ControlOf(lua_State* L) {
    void* data = nullptr;
    lua_getallocf(L, &data);
    return *static_cast<ScriptLuaState::Control*>(data);
}

void* BudgetAllocator(void* data, void* block, size_t oldSize, size_t newSize) {
    auto& control = *static_cast<ScriptLuaState::Control*>(data);
    const size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        control.used -= held;
        return nullptr;
    }
    if (newSize > held && newSize - held > control.limit - control.used) {
        control.refused = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr) {
        return nullptr;
    }
    control.used = control.used - held + newSize;
    return grown;
}

// The error names the place of the call stack at `level` (nothing when a C function runs there).
[[noreturn]] void RaiseTimeLimit(lua_State* L, ScriptLuaState::Control& control, int level) {
    control.timedOut = true;
    luaL_where(L, level);
    lua_pushfstring(L, "the script ran past its time limit of %d ms", static_cast<int>(control.time.count()));
    lua_concat(L, 2);
    lua_error(L);
    std::abort(); // lua_error does not return
}

void BudgetHook(lua_State* L, lua_Debug* ar) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        lua_sethook(L, BudgetHook, kHookMask, 1);
        // Between instructions: the line of the function that runs; at a call: the line of the caller.
        RaiseTimeLimit(L, control, ar->event == LUA_HOOKCOUNT ? 0 : 1);
    }
}

// The one C function the host hands to lua_pcall: it runs the host's function of the call now being
// made. A script reaches it through debug.getinfo (the function at the level below its own top level, or
// below "main") and may call it with anything; without a call of the host being made it raises an error,
// so that nothing of the script's is ever taken for the host's request.
int RunHostCall(lua_State* L) {
    auto& control = ControlOf(L);
    const auto function = control.hostCall;
    void* data = control.hostCallData;
    control.hostCall = nullptr;
    control.hostCallData = nullptr;
    if (function == nullptr) {
        return luaL_error(L, "a slide script cannot call the editor's own functions");
    }
    lua_settop(L, 0);
    lua_pushlightuserdata(L, data);
    return function(L);
}

int CollectAll(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Argument 1 is the stream of standard input.
int OpenLibraries(lua_State* L) {
    auto* emptyInput = static_cast<std::FILE*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    UseTextOnlyLoaders(L);
    return GuardScriptLibraries(L, emptyInput);
}

} // namespace

ScriptLuaState::ScriptLuaState(const ScriptBudget& budget) {
    control_.limit = budget.memoryBytes;
    control_.time = budget.time;
}

ScriptLuaState::~ScriptLuaState() {
    if (state_ != nullptr) {
        // Closing runs the finalizers still due: they get a budget window of their own, and their errors
        // are dropped.
        StartBudget();
        // A finalizer that asks for a full collection while the state closes makes Lua 5.3 loop for ever
        // when the collector stands anywhere but between two cycles: it then goes on to the finalizers
        // without having marked, with none to run at a time. A collection first leaves it between two
        // cycles (or, when a finalizer failed on the way, with finalizers to run).
        ProtectedCall(CollectAll, nullptr);
        lua_close(state_);
    }
    if (emptyInput_ != nullptr) {
        std::fclose(emptyInput_);
    }
}

ScriptRunResult ScriptLuaState::Open() {
    if (state_ != nullptr) {
        return {};
    }
    if (emptyInput_ == nullptr) {
        emptyInput_ = OpenEmptyInput();
    }
    if (emptyInput_ == nullptr) {
        return {ScriptStatus::FileError, u"cannot open an empty standard input"};
    }
    state_ = lua_newstate(BudgetAllocator, &control_);
    if (state_ == nullptr) {
        return {ScriptStatus::MemoryError, u"not enough memory for a Lua state"};
    }
    StartBudget();
    return ProtectedCall(OpenLibraries, emptyInput_);
}

void ScriptLuaState::StartBudget() {
    control_.deadline = std::chrono::steady_clock::now() + control_.time;
    control_.timedOut = false;
    control_.refused = false;
    if (state_ != nullptr) {
        lua_sethook(state_, BudgetHook, kHookMask, kHookInstructions);
    }
}

void ScriptLuaState::CheckDeadline(lua_State* L) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        // Should the script catch the error, its next instruction raises it again.
        lua_sethook(L, BudgetHook, kHookMask, 1);
        // The place of the script that called the library function.
        RaiseTimeLimit(L, control, 1);
    }
}

bool ScriptLuaState::TimedOut(lua_State* L) {
    return ControlOf(L).timedOut;
}

ScriptRunResult ScriptLuaState::ProtectedCall(int (*function)(lua_State*), void* data) {
    ScriptRunResult result;
    if (state_ == nullptr) {
        result.status = ScriptStatus::MemoryError;
        result.message = u"no Lua state";
        return result;
    }
    lua_settop(state_, 0);
    control_.hostCall = function;
    control_.hostCallData = data;
    lua_pushcfunction(state_, RunHostCall);
    const int status = lua_pcall(state_, 0, 0, 0);
    // Also when the call failed before it ran (the time was up at its start).
    control_.hostCall = nullptr;
    control_.hostCallData = nullptr;
    if (status != LUA_OK) {
        result.status = static_cast<ScriptStatus>(status);
        size_t length = 0;
        if (const char* message = lua_tolstring(state_, -1, &length); message != nullptr) {
            // The text up to a zero byte, as Lua's C strings end.
            const std::string_view text(message, length);
            result.message = BoundedErrorMessage(text.substr(0, text.find('\0')));
        }
        if (status == LUA_ERRMEM && control_.refused) {
            result.message += u" (a slide script may hold " +
                              FormatIntW(static_cast<int64_t>(control_.limit / 1024)) + u" KiB)";
        }
    }
    lua_settop(state_, 0);
    // A run that went over its time leaves the hook looking at every instruction; the next window
    // starts with the usual count again.
    lua_sethook(state_, BudgetHook, kHookMask, kHookInstructions);
    return result;
}
