#pragma once

#include "script/ScriptBudget.h"
#include "script/ScriptRunResult.h"

#include <chrono>
#include <cstddef>
#include <cstdio>

struct lua_State;

// One Lua 5.3 state for a slide script: the standard libraries are open, with the guards of
// script/ScriptLibraryGuards.h and the loaders of script/ScriptChunkLoaders.h (text chunks only, plain
// files only), and the state runs within a budget: an allocator that refuses memory
// beyond the cap, and a hook (every thousand instructions and at every call) that raises an error once the
// deadline of the current budget window has passed. Closing the state (the destructor) starts a window of
// its own for the finalizers still due.
class ScriptLuaState {
public:
    explicit ScriptLuaState(const ScriptBudget& budget);
    ~ScriptLuaState();
    ScriptLuaState(const ScriptLuaState&) = delete;
    ScriptLuaState& operator=(const ScriptLuaState&) = delete;

    // Creates the state and opens the libraries; a memory error when the cap does not allow it.
    ScriptRunResult Open();
    lua_State* get() const { return state_; }

    // Starts a budget window: the deadline is now plus the budget's time.
    void StartBudget();
    // Calls `function` with `data` as a light user data (its only argument) in protected mode, within the
    // current window. The stack is empty afterwards. `function` is the host's own: the script cannot
    // call it again, nor with arguments of its own.
    ScriptRunResult ProtectedCall(int (*function)(lua_State*), void* data);
    // For host loops over script data: raises the time-limit error when the window's deadline passed.
    static void CheckDeadline(lua_State* L);
    // Whether the time-limit error of the current window was raised: the run is over, whatever the
    // script still catches.
    static bool TimedOut(lua_State* L);

    // The memory the state holds now.
    size_t MemoryInUse() const { return control_.used; }

    // The allocator and the hook find this record through the allocator's user data.
    struct Control {
        size_t used = 0;
        size_t limit = 0;
        bool refused = false;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::milliseconds time{0};
        bool timedOut = false;
        // The host's call being made by ProtectedCall, until it starts.
        int (*hostCall)(lua_State*) = nullptr;
        void* hostCallData = nullptr;
    };

private:
    Control control_;
    lua_State* state_ = nullptr;
    // What the state's standard input reads: the state's file object refuses to close it, and it is
    // closed after the state.
    std::FILE* emptyInput_ = nullptr;
};
