#pragma once

#include "editor/CurvedSlideShape.h"
#include "editor/SlideElement.h"
#include "script/ScriptBudget.h"
#include "script/SlideScriptCatalogue.h"
#include "script/SlideScriptRunner.h"

#include <cstdint>
#include <vector>

// The globals the "curve" script receives for a shape: "length", "width", "xMove", "xOffset",
// "symmetryH", "symmetryV", "flipH" and "flipV", all integers, in this order.
std::vector<ScriptGlobal> CurvedSlideGlobals(const CurvedSlideShape& shape);
// The tick the script's ticks count from: the end handle's tick when the length is 0 or negative, else
// the start.
double CurvedSlideBaseTick(const CurvedSlideShape& shape);

// The key of the script that shapes curved slides.
inline constexpr char16_t kCurveScriptKey[] = u"curve";

// The script half of a curved slide: its Lua state running the catalogue's "curve" script and the points
// of the last run, in absolute ticks. Failures are silent: a slide whose script fails (or is missing from
// the catalogue) has no points until its shape changes.
class CurvedSlideScript {
public:
    explicit CurvedSlideScript(const SlideScriptCatalogue& catalogue,
                               const ScriptBudget& budget = ScriptBudget{});

    // Loads "curve" when no state was made yet.
    void EnsureLuaState();
    // Runs the script for the shape unless the points are up to date; they count as up to date from
    // before the run on, so a failing script runs again only after the next change.
    void RunScript(const CurvedSlideShape& shape);
    // After a change of the shape.
    void Invalidate() { upToDate_ = false; }
    bool UpToDate() const { return upToDate_; }

    const std::vector<SlideElement>& Elements() const { return elements_; }
    // How the last load or run ended (for diagnostics; nothing shows it to the user).
    const ScriptRunResult& LastResult() const { return lastResult_; }

private:
    const SlideScriptCatalogue& catalogue_;
    SlideScriptRunner runner_;
    bool upToDate_ = false;
    std::vector<SlideElement> elements_;
    ScriptRunResult lastResult_;
};
