#pragma once

#include "editor/ChartHitInfo.h"
#include "editor/CurvedSlideShape.h"
#include "editor/FloatingObjectBase.h"
#include "editor/SlideElement.h"

#include <cstdint>
#include <memory>
#include <vector>

class ICurvedSlideScripts;
class ICurvedSlideShaper;

// A SLIDE being shaped over the chart before it becomes part of it. Three handles (start, width at the
// start, end) and two toggles (horizontal and vertical symmetry) below the start decide its shape; the
// curve between the ends comes from the "curve" script, run through the document's curved-slide
// service whenever the handles changed and the slide is drawn or committed. Committing inserts the
// points as one SLIDE on the timeline current at that moment.
class FloatingObjectCurvedSlide : public FloatingObjectBase {
public:
    using FloatingObjectBase::FloatingObjectBase;
    ~FloatingObjectCurvedSlide() override;

    // Sizes of the handles in view DIPs.
    static constexpr int32_t kHandleSize = 10;
    static constexpr int32_t kToggleSize = 24;

    void Draw(CChartRenderer& renderer, const ChartViewLayout& layout) override;
    bool HitTest(const ChartViewLayout& layout, ChartHitInfo& hit, float x, float y) override;
    void Commit(CTovalundDoc* document, IDocumentView* view) override;

    // The rectangle of a handle (hit kinds 22..26) in view DIPs, for the current fields.
    ChartRect HandleRect(const ChartViewLayout& layout, int32_t kind) const;
    // Makes a shaper when there is none yet.
    void EnsureLuaState(ICurvedSlideScripts* scripts);
    // Runs the script unless the points are up to date. They count as up to date from before the run on,
    // so a failing script is run again only after the next change.
    void RunScript(ICurvedSlideScripts* scripts);
    // After a change of a field: the next draw or commit runs the script again.
    void Invalidate() { upToDate = false; }
    CurvedSlideShape Shape() const { return {start, length, width, xMove, x, symmetryH, symmetryV}; }

    int32_t start = 0;    // tick of the start handle
    int32_t length = 480; // signed ticks from the start to the end handle; never 0 after a drag
    int32_t width = 4;    // lanes at the start, at least 1
    int32_t xMove = 12;   // signed lanes from the start lane to the end handle
    int32_t x = 0;        // start lane
    bool symmetryH = false;
    bool symmetryV = false;
    bool upToDate = false;
    std::vector<SlideElement> elements; // the script's points in absolute ticks

private:
    std::unique_ptr<ICurvedSlideShaper> shaper_;
};

using FloatingObjectCurvedSlidePtr = std::shared_ptr<FloatingObjectCurvedSlide>;
