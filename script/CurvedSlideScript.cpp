/*
 * Runs the catalogue's "curve" script for a curved slide shape, turning the shape into integer
 * globals and a base tick. RunScript loads the Lua state lazily through EnsureLuaState and does
 * nothing until Invalidate clears the up-to-date flag.
 */
#include "script/CurvedSlideScript.h"

#include <cstdlib>

std::vector<ScriptGlobal> CurvedSlideGlobals(const CurvedSlideShape& shape) {
    const int64_t length = shape.length;
    const int64_t xMove = shape.xMove;
    // A negative xMove mirrors the offset across 16 columns: for x 2 and width 3 it is 16-2-3=11.
    const int64_t xOffset = xMove >= 0 ? int64_t{shape.x} : 16 - int64_t{shape.x} - shape.width;
    return {
        {"length", std::llabs(length)},         {"width", shape.width},
        {"xMove", std::llabs(xMove)},           {"xOffset", xOffset},
        {"symmetryH", shape.symmetryH ? 1 : 0}, {"symmetryV", shape.symmetryV ? 1 : 0},
        {"flipH", xMove < 0 ? 1 : 0},           {"flipV", length < 0 ? 1 : 0},
    };
}

double CurvedSlideBaseTick(const CurvedSlideShape& shape) {
    // A negative length counts ticks from start+length: start 480 and length -120 give 360.
    if (shape.length <= 0) {
        return static_cast<double>(int64_t{shape.start} + shape.length);
    }
    return shape.start;
}

CurvedSlideScript::CurvedSlideScript(const SlideScriptCatalogue& catalogue, const ScriptBudget& budget)
    : catalogue_(catalogue), runner_(budget) {}

void CurvedSlideScript::EnsureLuaState() {
    if (runner_.IsLoaded()) {
        return;
    }
    const auto it = catalogue_.find(kCurveScriptKey);
    lastResult_ = runner_.Load(it != catalogue_.end() ? &it->second : nullptr);
}

void CurvedSlideScript::RunScript(const CurvedSlideShape& shape) {
    if (upToDate_) {
        return;
    }
    EnsureLuaState();
    upToDate_ = true;
    elements_.clear();
    lastResult_ = runner_.Run(CurvedSlideGlobals(shape), CurvedSlideBaseTick(shape), elements_);
}
