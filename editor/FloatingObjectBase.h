#pragma once

#include "chart/ChuniChartObject.h"

#include <memory>

class CChartRenderer;
struct ChartViewLayout;
struct ChartHitInfo;

// An object drawn over the chart until it is committed (such as a curved slide being shaped). The
// document keeps them; the renderer draws and hit-tests them after the notes.
class FloatingObjectBase : public ChuniChartObject {
public:
    using ChuniChartObject::ChuniChartObject;

    // Draws the object with the renderer's own brushes for the frame's layout.
    virtual void Draw(CChartRenderer& renderer, const ChartViewLayout& layout) = 0;
    // True after filling the hit record (hit flag, object, kind); false leaves the record as it was.
    virtual bool HitTest(const ChartViewLayout& layout, ChartHitInfo& hit, float x, float y) = 0;
};

using FloatingObjectPtr = std::shared_ptr<FloatingObjectBase>;
