/*
 * Draws, hit-tests and commits a curved SLIDE while it is being shaped. Every handle's rectangle
 * comes from `HandleRect`, which turns the tick and lane fields into view DIPs through `LaneX` and
 * `RowY`, so `Draw` paints each handle where `HitTest` finds it. `Draw` and `Commit` both call
 * `RunScript` first, and it refills `elements` from the shaper only after `Invalidate`. `Draw`
 * turns those points into an outline and a centre band painted through `GuardedPainter`; `Commit`
 * inserts them in one undo group.
 */
#include "render/FloatingObjectCurvedSlide.h"

#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "editor/EditorServices.h"
#include "render/CChartRenderer.h"
#include "render/ChartRendererResources.h"
#include "render/ChartViewLayout.h"
#include "render/GuardedPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// The x of a lane boundary, in whole DIPs.
int32_t LaneX(const ChartViewLayout& layout, int64_t lane) {
    // The lane area is split into 16 equal lanes, with the product taken in 64 bits and the
    // division truncating toward zero: with laneLeft 100 and laneRight 420 the span is 320, so
    // lane 4 gives 180 and lane -1 gives 80.
    const int64_t span = int64_t{layout.laneRight} - layout.laneLeft;
    return static_cast<int32_t>(layout.laneLeft + (span * lane) / 16);
}

// The y of a tick, rounded.
int32_t RowY(const ChartViewLayout& layout, int64_t tick) {
    return layout.TickToY(static_cast<double>(tick));
}

// A double-headed arrow across the box from (x0, y0) to (x1, y1), with heads 3 DIPs long.
void Arrow(QPainter& p, QPointF a, QPointF b) {
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0.0) {
        return;
    }
    // `u` is a 3-DIP step along the line and `n` the same step turned a quarter, so for an arrow
    // from (0,0) to (14,0) the head strokes end at (3,±3) and (11,±3).
    const QPointF u = d / len * 3.0;
    const QPointF n(-u.y(), u.x());
    p.drawLine(a, a + u + n);
    p.drawLine(a, a + u - n);
    p.drawLine(b, b - u + n);
    p.drawLine(b, b - u - n);
}

} // namespace

FloatingObjectCurvedSlide::~FloatingObjectCurvedSlide() = default;

// Start, width and end handles are kHandleSize squares centred on their point; the toggles are
// kToggleSize squares 9 DIPs below the start row. With the start lane at x 180 and the start row
// at y 300, the first toggle is (175,309)-(199,333) and the second (205,309)-(229,333), so they
// never overlap. Unknown kinds give a default ChartRect.
ChartRect FloatingObjectCurvedSlide::HandleRect(const ChartViewLayout& layout, int32_t kind) const {
    const int32_t startY = RowY(layout, start);
    int32_t left = 0;
    int32_t top = 0;
    int32_t size = kHandleSize;
    switch (kind) {
    case CHART_HIT_CURVED_SLIDE_START:
        left = LaneX(layout, x) - kHandleSize / 2;
        top = startY - kHandleSize / 2;
        break;
    case CHART_HIT_CURVED_SLIDE_WIDTH:
        left = LaneX(layout, int64_t{x} + width) - kHandleSize / 2;
        top = startY - kHandleSize / 2;
        break;
    case CHART_HIT_CURVED_SLIDE_END:
        left = LaneX(layout, int64_t{x} + xMove) - kHandleSize / 2;
        top = RowY(layout, int64_t{start} + length) - kHandleSize / 2;
        break;
    case CHART_HIT_CURVED_SLIDE_BUTTON1:
        left = LaneX(layout, x) - kHandleSize / 2;
        top = startY + 9;
        size = kToggleSize;
        break;
    case CHART_HIT_CURVED_SLIDE_BUTTON2:
        left = LaneX(layout, x) + 25;
        top = startY + 9;
        size = kToggleSize;
        break;
    default:
        return {};
    }
    return {left, top, left + size, top + size};
}

bool FloatingObjectCurvedSlide::HitTest(const ChartViewLayout& layout, ChartHitInfo& hit, float px,
                                        float py) {
    // Invisible handles answer too: a slide whose script gave nothing can still be reshaped.
    for (int32_t kind = CHART_HIT_CURVED_SLIDE_START; kind <= CHART_HIT_CURVED_SLIDE_BUTTON2; ++kind) {
        // Kinds are tried from START upward, so where rectangles overlap the earlier kind wins;
        // the left and top edges count as inside, the right and bottom ones do not.
        const ChartRect r = HandleRect(layout, kind);
        if (!(px >= static_cast<float>(r.left) && px < static_cast<float>(r.right) &&
              py >= static_cast<float>(r.top) && py < static_cast<float>(r.bottom))) {
            continue;
        }
        const float w = static_cast<float>(r.right - r.left);
        const float h = static_cast<float>(r.bottom - r.top);
        hit.hit = true;
        hit.object = shared_from_this();
        hit.kind = static_cast<ChartHitKind>(kind);
        // Offsets are truncated distances from the corner; relative values run from 0 up to but
        // not including 1, and every kind in the loop has a nonzero size to divide by.
        hit.offsetX = static_cast<int32_t>(px - static_cast<float>(r.left));
        hit.offsetY = static_cast<int32_t>(py - static_cast<float>(r.top));
        hit.relativeX = (px - static_cast<float>(r.left)) / w;
        hit.relativeY = (py - static_cast<float>(r.top)) / h;
        return true;
    }
    return false;
}

void FloatingObjectCurvedSlide::EnsureLuaState(ICurvedSlideScripts* scripts) {
    // The shaper is made once and kept; a call without scripts leaves none, and a later call with
    // scripts still makes one.
    if (!shaper_ && scripts != nullptr) {
        shaper_ = scripts->CreateShaper();
    }
}

void FloatingObjectCurvedSlide::RunScript(ICurvedSlideScripts* scripts) {
    if (upToDate) {
        return;
    }
    EnsureLuaState(scripts);
    // The flag is set and the old points dropped before the run, so without a shaper `elements`
    // stays empty and `Draw` paints nothing.
    upToDate = true;
    elements.clear();
    if (shaper_) {
        shaper_->Shape(Shape(), elements);
    }
}

void FloatingObjectCurvedSlide::Commit(CTovalundDoc* document, IDocumentView* view) {
    if (document == nullptr || view == nullptr) {
        return;
    }
    // The handles may have moved since the last frame was painted: the points follow them first.
    RunScript(document->Services().curvedSlides);
    // The view's current timeline is used when its state has one, otherwise the application-wide
    // index.
    int32_t timeline = GetAppState().TimelineIndex;
    if (const CTovalundViewState* state = view->GetViewState();
        state != nullptr && state->currentTimeline != nullptr) {
        timeline = *state->currentTimeline;
    }
    // The group makes the insertion undo as a single step.
    document->undoBuffer->BeginGroup();
    document->InsertSlide(elements, timeline, 0);
    document->CommitUndoGroup();
}

void FloatingObjectCurvedSlide::Draw(CChartRenderer& renderer, const ChartViewLayout& layout) {
    CTovalundDoc* document = renderer.GetDocument();
    // With no document only an already existing shaper can run.
    RunScript(document != nullptr ? document->Services().curvedSlides : nullptr);
    QPainter* painter = renderer.GetRenderTarget();
    ChartRendererResources* resources = renderer.GetResources();
    const CTovalundViewStatePtr& state = renderer.GetViewState();
    if (elements.empty() || painter == nullptr || resources == nullptr || !state) {
        return;
    }
    ChartRendererResources& r = *resources;
    QPainter& p = *painter;
    GuardedPainter g(p, state->width, state->height);

    // Body edges inset by 1.5 DIPs and the 4-DIP centre band, one point per element.
    const float left = static_cast<float>(layout.laneLeft);
    const int64_t span = int64_t{layout.laneRight} - layout.laneLeft;
    QPolygonF rightEdge;
    QPolygonF leftEdge;
    QPolygonF centreMinus;
    QPolygonF centrePlus;
    for (const SlideElement& e : elements) {
        const float y = layout.TickToYf(e.tick);
        // The same 16-lane scale as `LaneX`, but in floats without truncation; `xc` is the middle
        // of the element's lanes.
        const float xl = left + static_cast<float>(span * e.lane) / 16.0f + 1.5f;
        const float xr = left + static_cast<float>(span * (int64_t{e.lane} + e.width)) / 16.0f - 1.5f;
        const float xc = left + (static_cast<float>(e.lane) + static_cast<float>(e.width) / 2.0f) *
                                    static_cast<float>(span) / 16.0f;
        rightEdge << QPointF(xr, y);
        leftEdge << QPointF(xl, y);
        centreMinus << QPointF(xc - 2.0f, y);
        centrePlus << QPointF(xc + 2.0f, y);
    }
    QPolygonF body = rightEdge;
    for (auto it = leftEdge.rbegin(); it != leftEdge.rend(); ++it) {
        body << *it;
    }
    QPolygonF band = centreMinus;
    for (auto it = centrePlus.rbegin(); it != centrePlus.rend(); ++it) {
        band << *it;
    }
    // The gradient spans the slide from its start to its end handle.
    const float y0 = layout.TickToYf(static_cast<double>(start));
    const float y1 = layout.TickToYf(static_cast<double>(int64_t{start} + length));
    // The smaller y and the absolute distance keep the gradient running downward when `length` is
    // negative.
    const float top = std::min(y0, y1);
    const float height = std::abs(y0 - y1);
    g.FillPolygon(body, r.slideBody.Make(top, top + height));
    g.StrokePolygon(body, r.selection.Pen(1.0));
    g.FillPolygon(band, r.slideCentre.Brush());

    // The handles.
    const QPen handlePen = r.text.Pen(1.0);
    const QBrush black(Qt::black);
    for (int32_t kind : {CHART_HIT_CURVED_SLIDE_START, CHART_HIT_CURVED_SLIDE_END}) {
        const ChartRect h = HandleRect(layout, kind);
        g.FillRect(h.left, h.top, h.right, h.bottom, black);
        g.StrokeRect(h.left, h.top, h.right, h.bottom, handlePen);
    }
    {
        const ChartRect h = HandleRect(layout, CHART_HIT_CURVED_SLIDE_WIDTH);
        const QPointF centre((h.left + h.right) / 2, (h.top + h.bottom) / 2);
        // The circle goes to the raw painter, which `GuardedPainter` does not clip, so it is drawn
        // only when its box meets the view; save and restore keep the pen and brush set here from
        // outliving it.
        if (g.Meets(h.left, h.top, h.right, h.bottom, 1.0)) {
            p.save();
            p.setPen(handlePen);
            p.setBrush(black);
            p.drawEllipse(centre, kHandleSize / 2, kHandleSize / 2);
            p.restore();
        }
    }

    // The two toggles, each with an arrow showing its direction: across for the horizontal symmetry,
    // along the time axis for the vertical one.
    for (int32_t kind : {CHART_HIT_CURVED_SLIDE_BUTTON1, CHART_HIT_CURVED_SLIDE_BUTTON2}) {
        // The first toggle shows horizontal symmetry, the second vertical; an active one gets the
        // selection fill over its background and a selection outline.
        const bool on = kind == CHART_HIT_CURVED_SLIDE_BUTTON1 ? symmetryH : symmetryV;
        const ChartRect b = HandleRect(layout, kind);
        g.FillRect(b.left, b.top, b.right, b.bottom, r.scrollColumn.Brush());
        if (on) {
            g.FillRect(b.left, b.top, b.right, b.bottom, r.selectionFill.Brush());
        }
        g.StrokeRect(b.left, b.top, b.right, b.bottom, on ? r.selection.Pen(1.0) : r.measure.Pen(1.0));
        // The arrows also use the raw painter, so they are skipped for a toggle outside the view.
        if (!g.Meets(b.left, b.top, b.right, b.bottom, 1.0)) {
            continue;
        }
        const double cx = (b.left + b.right) / 2;
        const double cy = (b.top + b.bottom) / 2;
        p.save();
        p.setPen(r.text.Pen(1.5));
        if (kind == CHART_HIT_CURVED_SLIDE_BUTTON1) {
            Arrow(p, QPointF(cx - 7, cy), QPointF(cx + 7, cy));
        } else {
            Arrow(p, QPointF(cx, cy - 7), QPointF(cx, cy + 7));
        }
        p.restore();
    }
}
