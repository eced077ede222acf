#pragma once

#include "editor/SlideElement.h"
#include "script/ScriptBudget.h"
#include "script/ScriptInfo.h"
#include "script/ScriptRunResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptLuaState;

// One integer global a script receives before each call of "main".
struct ScriptGlobal {
    std::string name;
    int64_t value = 0;
};

// Runs one slide script in its own Lua state, run after run.
//
// The contract with the script: its top level runs once, when it is loaded; before each call of the
// global function "main" the global "g_Elements" is a new empty table and the parameter globals are
// set; "main" appends points {x = lane, width = lanes, tick = ticks} to "g_Elements" (or assigns it a new
// table); afterwards the points are read back. Globals the script keeps survive from run to run until
// the state is closed.
//
// Reading back: points that are not tables are skipped; a field reads as its number (a string that
// converts counts as its number, anything else as 0), cut toward zero; a number that is NaN or lies
// outside the int32 range reads as the most negative int32. Lanes are clamped to 0..15, widths to 1..16
// minus the lane. Only points whose tick is greater than that of the last point kept are kept, so the
// ticks rise and none is negative. "g_Elements" that is no table by then is a run-time error.
class SlideScriptRunner {
public:
    explicit SlideScriptRunner(const ScriptBudget& budget = ScriptBudget{});
    ~SlideScriptRunner();
    SlideScriptRunner(const SlideScriptRunner&) = delete;
    SlideScriptRunner& operator=(const SlideScriptRunner&) = delete;

    // Creates the state and loads the script, running its top level, unless that was done since the
    // last `Close`; returns how loading ended (also on later calls, which load nothing). A null script
    // or one without a path is a file error and no file is read.
    const ScriptRunResult& Load(const ScriptInfo* script);
    const ScriptRunResult& LoadFile(const std::u16string& path);
    // True from a `Load` to the next `Close`, whether or not loading succeeded.
    bool IsLoaded() const { return loadResult_.has_value(); }
    // Closes the state; the next `Load` starts afresh.
    void Close();

    // One run: sets the globals, calls "main" and reads the points back into `elements` (cleared first;
    // left empty on any failure). `baseTick` is added to every tick, in double precision, before the
    // tick is cut to int32. Without a successful load the run fails with the load's result (a file
    // error when nothing was loaded).
    ScriptRunResult Run(const std::vector<ScriptGlobal>& globals, double baseTick,
                        std::vector<SlideElement>& elements);

    const ScriptBudget& Budget() const { return budget_; }

private:
    ScriptBudget budget_;
    std::unique_ptr<ScriptLuaState> state_;
    std::optional<ScriptRunResult> loadResult_;
};

// A number read from a script as int32: cut toward zero; NaN and numbers outside the int32 range give
// the most negative int32.
int32_t ScriptNumberToInt32(double value);
