// The front view's renderer: layout, height zoom, point mapping, the hit test of the notes at the cursor
// and the painting of one frame.

#include "render/CChartRendererFrontView.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/NoteKinds.h"
#include "editor/CTovalundDoc.h"
#include "render/ChartRendererResources.h"
#include "render/GuardedPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Height scale by zoom level: the view shows a height band 360 / scale tall, so level 0 shows the
// full 0..360 and higher levels show a narrower band.
constexpr int32_t kHeightScales[5] = {1, 2, 4, 8, 16};
// Height snap step by zoom level; picked heights are rounded down to a multiple of it, and the
// grid draws a line every fourth step.
constexpr int32_t kHeightSnaps[5] = {10, 10, 5, 1, 1};

int32_t ClampLevel(int32_t level) {
    return std::clamp(level, 0, CChartRendererFrontView::kMaxZoomLevel);
}

// The notes to look at near a tick span begin no later than `high` and end no earlier than `low`.
bool BeginSpanMeets(const ChuniNote& begin, int64_t low, int64_t high) {
    return begin.tick <= high && LastChildTick(begin) >= low;
}
} // namespace

int32_t CChartRendererFrontView::HeightScale(int32_t level) {
    return kHeightScales[ClampLevel(level)];
}

int32_t CChartRendererFrontView::HeightSnap(int32_t level) {
    return kHeightSnaps[ClampLevel(level)];
}

// The most negative offset, at which the band's top reaches 360: at scale 4 it is 90 - 360 = -270,
// so the band is 270..360; at scale 16 the integer division gives 22 - 360 = -338.
int32_t CChartRendererFrontView::LowestOffset(int32_t level) {
    return 360 / HeightScale(level) - 360;
}

// Clamps the level first, since the lowest offset depends on it, then writes the clamped offset
// back to the caller; e.g. level 1 with offset -250 gives -180.
void CChartRendererFrontView::SetZoom(int32_t& offset, int32_t level) {
    heightZoomLevel_ = ClampLevel(level);
    offset = std::clamp(offset, LowestOffset(heightZoomLevel_), 0);
    heightOffset_ = offset;
}

// Resets the layout first so a caller sees a default layout on failure. The lane area is the width
// less 128 but at least 100, centred: a width of 400 gives lanes from 64 to 336.
bool CChartRendererFrontView::ComputeFrontLayout(FrontViewLayout& layout) const {
    layout = FrontViewLayout();
    const CTovalundViewStatePtr& state = GetViewState();
    if (!state) {
        return false;
    }
    const int64_t w = state->width;
    const int64_t h = state->height;
    const int64_t areaWidth = std::max<int64_t>(w - 128, 100);
    layout.laneLeft = ClampToInt32(w / 2 - areaWidth / 2);
    layout.laneRight = ClampToInt32(w / 2 + areaWidth / 2);
    layout.top = 24;
    layout.bottom = ClampToInt32(std::max<int64_t>(h - 24, 40));
    layout.heightOffset = heightOffset_;
    layout.heightScale = HeightScale(heightZoomLevel_);
    return true;
}

// Maps a point to a lane and a height; the front view has no tick axis, so the tick is the
// cursor's.
ChartPointPosition CChartRendererFrontView::PointToChartPosition(int32_t x, int32_t y) const {
    ChartPointPosition p;
    FrontViewLayout layout;
    if (!Ready() || !ComputeFrontLayout(layout)) {
        return p;
    }
    const double span = static_cast<double>(layout.laneRight) - layout.laneLeft;
    // Sixteen lanes span laneLeft..laneRight; exactLane is left unclamped, so it can lie outside
    // 0..16, while the whole lanes are clamped to 0..15.
    p.exactLane = static_cast<float>((static_cast<double>(x) - layout.laneLeft) / span * 16.0);
    const float lane = std::clamp(p.exactLane, 0.0f, 15.0f);
    p.lane = static_cast<int32_t>(std::floor(lane));
    p.laneFloor = p.lane;
    p.laneCeil = static_cast<int32_t>(std::ceil(lane));

    // o is 0 at the bottom edge and 1 at the top; the height runs from -offset there to 360 /
    // scale - offset at the top.
    const double o =
        (static_cast<double>(y) - layout.bottom) / (static_cast<double>(layout.top) - layout.bottom);
    const double topHeight = 360.0 / layout.heightScale - layout.heightOffset;
    const double value = topHeight * o + (1.0 - o) * -static_cast<double>(layout.heightOffset);
    const int32_t height = std::clamp(ChartViewLayout::Round(value), 0, 360);
    const int32_t snap = HeightSnap(heightZoomLevel_);
    // Rounded down to the snap step: at level 2 (snap 5) a height of 93 becomes 90.
    p.height = height / snap * snap;

    p.tick = GetViewState()->cursorTick;
    p.snappedTick = p.tick;
    return p;
}

// Fills the three lists from scratch, so the index must be current before the query.
void CChartRendererFrontView::CollectBegins(int64_t low, int64_t high) {
    roots_.clear();
    airSlides_.clear();
    airCrushes_.clear();
    EnsureNoteIndex();
    NoteIndex().Query(low, high, roots_);
    // AIR-SLIDE begins stand on other notes anywhere in a tree: every note that is not one has its
    // children searched, depth first in child order.
    std::vector<const ChuniNotePtr*> stack;
    // An AIR-CRUSH root goes to its own list and its tree is not searched; every other root is
    // walked, and the walk stops below each AIR-SLIDE begin it finds.
    for (const NoteSpanIndex::Entry* e : roots_) {
        if (IsBeginOf(*e->note, NoteKind::AIRCRUSH)) {
            if (BeginSpanMeets(*e->note, low, high)) {
                airCrushes_.push_back(e->note);
            }
            continue;
        }
        stack.push_back(&e->note);
        while (!stack.empty()) {
            const ChuniNotePtr& note = *stack.back();
            stack.pop_back();
            if (IsBeginOf(*note, NoteKind::AIRSLIDE)) {
                if (BeginSpanMeets(*note, low, high)) {
                    airSlides_.push_back(note);
                }
                continue;
            }
            // Children are pushed in reverse so they pop in child order; null children are
            // skipped.
            for (auto it = note->children.rbegin(); it != note->children.rend(); ++it) {
                if (*it) {
                    stack.push_back(&*it);
                }
            }
        }
    }
}

bool CChartRendererFrontView::Shown(const ChuniNote& note) const {
    return note.timeline == CurrentTimeline() && !(IsControlPoint(note) && ControlPointsHidden());
}

// The lane test is inclusive at both edges and the height test allows kHitTolerance pixels either
// side of the note's line.
bool CChartRendererFrontView::HitNote(const FrontViewLayout& layout, const ChuniNotePtr& note, int32_t x,
                                      int32_t y, float exactLane, ChartHitInfo& hit) const {
    // Only what the frame shows can be picked: a note of another timeline or a hidden control point
    // is not drawn here.
    if (!note || !Shown(*note) || note->width <= 0) {
        return false;
    }
    const int32_t lineY = layout.HeightToY(note->height);
    if (exactLane < static_cast<float>(note->x) || exactLane > static_cast<float>(note->x + note->width) ||
        std::llabs(static_cast<int64_t>(y) - lineY) > kHitTolerance) {
        return false;
    }
    hit.hit = true;
    hit.kind = CHART_HIT_FRONT_NOTE;
    hit.object = note;
    // Fraction of the width at the pointer: a note at lane 4 of width 4 hit at exactLane 5 gives
    // 0.25.
    hit.relativeX = (exactLane - static_cast<float>(note->x)) / static_cast<float>(note->width);
    hit.relativeY = 0.0f;
    hit.offsetX = ClampToInt32(static_cast<int64_t>(x) - layout.LaneToX(note->x));
    hit.offsetY = ClampToInt32(static_cast<int64_t>(y) - lineY);
    return true;
}

// When nothing is hit, the result still carries the pointer and its chart position.
ChartHitInfo CChartRendererFrontView::HitTest(int32_t x, int32_t y) {
    ChartHitInfo hit;
    hit.pointX = x;
    hit.pointY = y;
    FrontViewLayout layout;
    if (!Ready() || !ComputeFrontLayout(layout)) {
        return hit;
    }
    hit.position = PointToChartPosition(x, y);
    const float lane = hit.position.exactLane;
    const int32_t cursor = GetViewState()->cursorTick;
    // A one-tick span keeps only begins whose lines reach the cursor tick.
    CollectBegins(cursor, cursor);

    // AIR-CRUSH first, newest line first: its begin at the cursor, else its pieces there (a relay is
    // only a bend of the line and cannot be picked).
    for (auto it = airCrushes_.rbegin(); it != airCrushes_.rend(); ++it) {
        const ChuniNotePtr& begin = *it;
        // A crush begin at the cursor hides its children from the test even when the pointer
        // misses the begin.
        if (begin->tick == cursor) {
            if (HitNote(layout, begin, x, y, lane, hit)) {
                return hit;
            }
            continue;
        }
        for (const ChuniNotePtr& child : begin->children) {
            if (child && child->longAttribute != LongAttribute::ST && child->tick == cursor &&
                HitNote(layout, child, x, y, lane, hit)) {
                return hit;
            }
        }
    }
    // AIR-SLIDE relays, unlike crush relays, can be picked.
    for (auto it = airSlides_.rbegin(); it != airSlides_.rend(); ++it) {
        const ChuniNotePtr& begin = *it;
        if (begin->tick == cursor && HitNote(layout, begin, x, y, lane, hit)) {
            return hit;
        }
        for (const ChuniNotePtr& child : begin->children) {
            if (child && child->tick == cursor && HitNote(layout, child, x, y, lane, hit)) {
                return hit;
            }
        }
    }
    return hit;
}

void CChartRendererFrontView::Draw() {
    QPainter* painter = GetRenderTarget();
    FrontViewLayout layout;
    if (!Ready() || painter == nullptr || !ComputeFrontLayout(layout)) {
        return;
    }
    // Called on each frame, before any brush of the resources is used.
    CreateDeviceResources();
    const CTovalundViewState& state = *GetViewState();
    QPainter& p = *painter;
    // The save and restore keep the render hints set here from reaching the painter's later users.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, Antialias());
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, std::max(state.width, 0), std::max(state.height, 0)), Qt::black);
    DrawGrid(layout);

    const int64_t cursor = state.cursorTick;
    // Begins are collected one tick short of the fade range each way; DrawMark drops anything at
    // the full range or beyond.
    CollectBegins(cursor - (kMarkTickRange - 1), cursor + (kMarkTickRange - 1));
    // Slides are drawn before crushes, so a crush mark lies over a slide mark at the same place.
    for (const auto* list : {&airSlides_, &airCrushes_}) {
        const bool crush = list == &airCrushes_;
        for (const ChuniNotePtr& begin : *list) {
            DrawMark(layout, *begin, crush);
            for (const ChuniNotePtr& child : begin->children) {
                if (child) {
                    DrawMark(layout, *child, crush);
                }
            }
        }
    }
    p.restore();
}

void CChartRendererFrontView::DrawGrid(const FrontViewLayout& layout) {
    ChartRendererResources& r = *GetResources();
    const CTovalundViewState& state = *GetViewState();
    GuardedPainter g(*GetRenderTarget(), state.width, state.height);
    const double left = layout.laneLeft;
    const double right = layout.laneRight;

    // Seventeen lines bound the sixteen lanes; even-numbered lines use the strong colour.
    for (int i = 0; i <= 16; ++i) {
        const double x = layout.LaneToX(i);
        g.Line(x, layout.bottom, x, layout.top, (i % 2 == 0 ? r.strongGrid : r.weakGrid).Pen(1.0));
    }
    // A label every fourth snap step, with a line above height 0. The labels stand right-aligned in a
    // 64-pixel box ending 4 pixels left of the lanes; a pane too narrow for the widest of them whole
    // shows none (they would otherwise be cut at its edge or lie on the lanes).
    const int32_t step = 4 * HeightSnap(heightZoomLevel_);
    // The step is 40, 20 or 4, each a divisor of 80, so the line at height 80 is always drawn
    // strong when on screen; lines outside the pane's top and bottom are skipped.
    for (int32_t c = step; c <= 360; c += step) {
        const int32_t y = layout.HeightToY(c);
        if (y >= layout.top && y <= layout.bottom) {
            g.Line(right, y, left, y, (c == 80 ? r.strongGrid : r.weakGrid).Pen(1.0));
        }
    }
    const int32_t zeroY = layout.HeightToY(0);
    // The zero line is drawn in the cursor colour without the on-screen check the other lines
    // have.
    g.Line(right, zeroY, left, zeroY, r.cursor.Pen(1.0));
    const QFontMetricsF labelMetrics(r.labelFont);
    double widest = 0.0;
    // The widest label is measured over every height, not only the visible ones, so whether labels
    // show does not change as the view scrolls.
    for (int32_t c = 0; c <= 360; c += step) {
        widest = std::max(
            widest, labelMetrics.horizontalAdvance(QString::fromStdU16String(FormatFixedW(c / 10.0, 1))));
    }
    if (left - 4.0 - std::ceil(widest) < 0.0) {
        return;
    }
    for (int32_t c = 0; c <= 360; c += step) {
        const int32_t y = layout.HeightToY(c);
        if (y < layout.top || y > layout.bottom) {
            continue;
        }
        // Heights are shown in tenths: 80 reads as 8.0. The box runs from left - 68 to left - 4,
        // and its top 6 pixels above the line.
        DrawLabel(false, r.airUp.Colour().rgba(), left - 68, y - 6, 64, true, FormatFixedW(c / 10.0, 1));
    }
}

void CChartRendererFrontView::DrawMark(const FrontViewLayout& layout, const ChuniNote& note, bool crush) {
    const CTovalundViewState& state = *GetViewState();
    const int64_t distance = std::llabs(static_cast<int64_t>(note.tick) - state.cursorTick);
    if (distance >= kMarkTickRange || !Shown(note)) {
        return;
    }
    const int32_t y = layout.HeightToY(note.height);
    if (y < layout.top || y > layout.bottom) {
        return;
    }
    // The mark at the cursor tick is opaque; others fade linearly from 0.375 toward 0, e.g. 0.1875
    // halfway to kMarkTickRange.
    const float opacity =
        distance == 0 ? 1.0f : (1.0f - static_cast<float>(distance) / kMarkTickRange) * 0.375f;
    ChartRendererResources& r = *GetResources();
    GuardedPainter g(*GetRenderTarget(), state.width, state.height);
    // A rectangle 4 pixels tall centred on the height line, inset one pixel from each lane edge.
    const double left = layout.LaneToX(note.x) + 1.0;
    const double right = layout.LaneToX(static_cast<double>(note.x) + note.width) - 1.0;
    const double top = y - 2.0;
    const double bottom = y + 2.0;

    RendererBrush& outline = r.text;
    RendererBrush& fill = crush ? r.crushHead : r.airStep;
    RendererBrush& atOutline = r.crushBegin;
    outline.SetOpacity(opacity);
    fill.SetOpacity(opacity);
    atOutline.SetOpacity(opacity);
    const bool marked = note.extraFlag == NoteExtraFlag::AT;
    // A crush mark is filled for relays and AT-marked notes; a slide mark is filled for relays and
    // ends.
    const bool filled =
        crush ? note.longAttribute == LongAttribute::ST || marked
              : note.longAttribute == LongAttribute::ST || note.longAttribute == LongAttribute::EN;
    if (filled) {
        g.FillRect(left, top, right, bottom, fill.Brush());
    }
    // An AT-marked crush begin gets a second outline one pixel outside the first.
    if (crush && marked && note.longAttribute == LongAttribute::BG) {
        g.StrokeRect(left, top, right, bottom, atOutline.Pen(1.0));
        g.StrokeRect(left - 1.0, top - 1.0, right + 1.0, bottom + 1.0, outline.Pen(1.0));
    } else {
        g.StrokeRect(left, top, right, bottom, outline.Pen(1.0));
    }
    // The brushes belong to the shared resources, so their opacity is set back to full for the
    // passes that use them later.
    outline.SetOpacity(1.0f);
    fill.SetOpacity(1.0f);
    atOutline.SetOpacity(1.0f);
}
