// Running a slide script: loading it once per state, then for each run setting the globals, calling
// "main" and reading its points back. Every call into Lua is protected, so nothing a script does can
// end the program through a Lua panic.

#include "script/SlideScriptRunner.h"

#include "base/TextHelpers.h"
#include "chart/NoteCodes.h"
#include "script/ScriptChunkLoaders.h"
#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Carries the path into the protected call and the load's own Lua status back out, so a load
// failure can be told apart from an error raised while the top level runs.
struct LoadRequest {
    std::string path;
    int loadStatus = LUA_OK;
};

// Runs inside ProtectedCall with the request as userdata at index 1; on a failed load the error
// message already on the stack is raised, so it becomes the call's result.
int LoadAndRunTopLevel(lua_State* L) {
    auto& request = *static_cast<LoadRequest*>(lua_touserdata(L, 1));
    // Looked at again now: the file may have been replaced since the catalogue was read.
    request.loadStatus = LoadScriptFile(L, request.path.c_str());
    if (request.loadStatus != LUA_OK) {
        return lua_error(L);
    }
    // An error in the top level propagates to ProtectedCall while loadStatus stays LUA_OK, so
    // LoadFile keeps ProtectedCall's own status for it.
    lua_call(L, 0, 0);
    return 0;
}

// Points into Run's arguments; valid only for the duration of the protected call.
struct RunRequest {
    const std::vector<ScriptGlobal>* globals = nullptr;
    double baseTick = 0.0;
    std::vector<SlideElement>* elements = nullptr;
};

// How many points are read between two looks at the clock.
constexpr lua_Integer kPointsPerDeadlineCheck = 4096;

// Expects the point table on top of the stack and leaves the stack as it found it; a value that is
// not a number and does not convert reads as 0.
double NumberField(lua_State* L, const char* field) {
    lua_getfield(L, -1, field);
    const double value = lua_tonumberx(L, -1, nullptr);
    lua_settop(L, -2);
    return value;
}

void ReadBack(lua_State* L, const RunRequest& request) {
    lua_getglobal(L, "g_Elements");
    if (!lua_istable(L, -1)) {
        luaL_error(L, "g_Elements is not a table but a %s", luaL_typename(L, -1));
    }
    // Raw length and raw indexing ignore any metamethods on g_Elements.
    const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Starting at -1 means the first point kept needs tick 0 or more; ticks 0, 0, 5, 3 keep only 0
    // and 5.
    int32_t last = -1;
    for (lua_Integer i = 1; i <= count; ++i) {
        if (i % kPointsPerDeadlineCheck == 0) {
            ScriptLuaState::CheckDeadline(L);
        }
        lua_rawgeti(L, -1, i);
        if (lua_istable(L, -1)) {
            const double width = NumberField(L, "width");
            const double x = NumberField(L, "x");
            const double tick = NumberField(L, "tick");
            SlideElement element;
            // The lane is clamped first so the width's upper bound, kLaneCount minus the lane, is
            // at least 1; x = 14 with width = 5 gives lane 14 and width kLaneCount - 14.
            element.lane = std::clamp(ScriptNumberToInt32(x), 0, kLaneCount - 1);
            element.width = std::clamp(ScriptNumberToInt32(width), 1, kLaneCount - element.lane);
            // An out-of-range sum gives the most negative int32, which never exceeds last, so that
            // point is dropped.
            element.tick = ScriptNumberToInt32(request.baseTick + tick);
            if (element.tick > last) {
                request.elements->push_back(element);
                last = element.tick;
            }
        }
        // Pops the point so g_Elements is on top again for the next lua_rawgeti.
        lua_settop(L, -2);
    }
}

int CallMain(lua_State* L) {
    const auto& request = *static_cast<const RunRequest*>(lua_touserdata(L, 1));
    // A fresh table each run keeps points from an earlier run out of this one.
    lua_createtable(L, 0, 0);
    lua_setglobal(L, "g_Elements");
    for (const auto& global : *request.globals) {
        lua_pushinteger(L, static_cast<lua_Integer>(global.value));
        lua_setglobal(L, global.name.c_str());
    }
    // If "main" is not a function, lua_call raises an error that ProtectedCall reports.
    lua_getglobal(L, "main");
    lua_call(L, 0, 0);
    // Restores the stack to the request userdata alone before the read-back pushes g_Elements.
    lua_settop(L, 1);
    ReadBack(L, request);
    return 0;
}

} // namespace

int32_t ScriptNumberToInt32(double value) {
    // The negated test sends NaN to the error branch; the bounds lie one past the int32 range, so
    // 2147483647.5 cuts to 2147483647 while 2147483648.0 gives the minimum.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

SlideScriptRunner::SlideScriptRunner(const ScriptBudget& budget) : budget_(budget) {}

SlideScriptRunner::~SlideScriptRunner() = default;

const ScriptRunResult& SlideScriptRunner::Load(const ScriptInfo* script) {
    // The cached result, even a failure, is returned until Close.
    if (loadResult_) {
        return *loadResult_;
    }
    if (script == nullptr) {
        loadResult_ = ScriptRunResult{ScriptStatus::FileError, u"the script is not in the catalogue"};
        return *loadResult_;
    }
    return LoadFile(script->path);
}

const ScriptRunResult& SlideScriptRunner::LoadFile(const std::u16string& path) {
    if (loadResult_) {
        return *loadResult_;
    }
    if (path.empty()) {
        // An empty name would make Lua read its standard input.
        loadResult_ = ScriptRunResult{ScriptStatus::FileError, u"the script has no file"};
        return *loadResult_;
    }
    // Each load builds a new state, replacing any earlier one.
    state_ = std::make_unique<ScriptLuaState>(budget_);
    ScriptRunResult result = state_->Open();
    if (result.Ok()) {
        LoadRequest request;
        request.path = WideToUtf8(path);
        state_->StartBudget();
        result = state_->ProtectedCall(LoadAndRunTopLevel, &request);
        if (request.loadStatus != LUA_OK) {
            result.status = static_cast<ScriptStatus>(request.loadStatus);
        }
    }
    loadResult_ = result;
    return *loadResult_;
}

void SlideScriptRunner::Close() {
    state_.reset();
    loadResult_.reset();
}

ScriptRunResult SlideScriptRunner::Run(const std::vector<ScriptGlobal>& globals, double baseTick,
                                       std::vector<SlideElement>& elements) {
    elements.clear();
    if (!loadResult_) {
        return {ScriptStatus::FileError, u"no script is loaded"};
    }
    if (!loadResult_->Ok()) {
        return *loadResult_;
    }
    RunRequest request;
    request.globals = &globals;
    request.baseTick = baseTick;
    request.elements = &elements;
    // The budget restarts for every run, so each run is measured on its own.
    state_->StartBudget();
    ScriptRunResult result = state_->ProtectedCall(CallMain, &request);
    // ReadBack may have kept some points before an error was raised.
    if (!result.Ok()) {
        elements.clear();
    }
    return result;
}
