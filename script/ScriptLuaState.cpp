// The budgeted, text-only Lua state that slide scripts run in.

#include "script/ScriptLuaState.h"

#include "base/NumberText.h"
#include "script/ScriptChunkLoaders.h"
#include "script/ScriptLibraryGuards.h"

#include <lua.hpp>

#include <cstdlib>
#include <string_view>

namespace {

// How many instructions run between two looks at the clock; once the time is up, every instruction
// looks, so that an error caught by the script's own pcall is raised again in the caller at once.
constexpr int kHookInstructions = 1000;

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

void RaiseTimeLimit(lua_State* L, ScriptLuaState::Control& control) {
    control.timedOut = true;
    luaL_error(L, "the script ran past its time limit of %d ms", static_cast<int>(control.time.count()));
}

void BudgetHook(lua_State* L, lua_Debug*) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
        RaiseTimeLimit(L, control);
    }
}

int CollectAll(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

int OpenLibraries(lua_State* L) {
    luaL_openlibs(L);
    UseTextOnlyLoaders(L);
    return GuardScriptLibraries(L);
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
        lua_pushcfunction(state_, CollectAll);
        lua_pcall(state_, 0, 0, 0);
        lua_close(state_);
    }
}

ScriptRunResult ScriptLuaState::Open() {
    if (state_ != nullptr) {
        return {};
    }
    state_ = lua_newstate(BudgetAllocator, &control_);
    if (state_ == nullptr) {
        return {ScriptStatus::MemoryError, u"not enough memory for a Lua state"};
    }
    lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    StartBudget();
    return ProtectedCall(OpenLibraries, nullptr);
}

void ScriptLuaState::StartBudget() {
    control_.deadline = std::chrono::steady_clock::now() + control_.time;
    control_.timedOut = false;
    control_.refused = false;
    if (state_ != nullptr) {
        lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    }
}

void ScriptLuaState::CheckDeadline(lua_State* L) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        // Should the script catch the error, its next instruction raises it again.
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
        RaiseTimeLimit(L, control);
    }
}

ScriptRunResult ScriptLuaState::ProtectedCall(int (*function)(lua_State*), void* data) {
    ScriptRunResult result;
    if (state_ == nullptr) {
        result.status = ScriptStatus::MemoryError;
        result.message = u"no Lua state";
        return result;
    }
    lua_settop(state_, 0);
    lua_pushcfunction(state_, function);
    lua_pushlightuserdata(state_, data);
    const int status = lua_pcall(state_, 1, 0, 0);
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
    lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    return result;
}
