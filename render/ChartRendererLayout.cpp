// Geometry of the chart view: layout, coordinate mappings, object rectangles and bounds, scroll bar.
// Nothing here paints.

#include "render/CChartRenderer.h"

#include "base/SafeMath.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Index is the zoom level and the value divides the tick span, so visibleTicks is height × 10 /
// divisor. With a height of 600, level 0 shows 6000 ticks and level 5 shows 600, so a higher level
// zooms in.
constexpr int32_t kZoomDivisors[10] = {1, 2, 3, 4, 5, 10, 20, 40, 80, 160};

// Saturates the level so table lookups stay in range, e.g. -3 reads as 0 and 12 as 9.
int32_t ClampZoom(int32_t level) {
    return std::clamp(level, 0, 9);
}

// A rectangle from 64-bit edges, each saturated into the int32 range.
ChartRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

// The tick a drag preview shows for a tick.
int32_t DragTick(const CTovalundViewState& s, int32_t tick) {
    // The offset is taken to single precision, as the scale is a float.
    const float scaled =
        static_cast<float>(static_cast<int64_t>(tick) - s.dragPreviewPivotTick) * s.dragPreviewScale;
    // Scales the distance from the pivot, truncates it, then adds the offset and the pivot back in
    // 64 bits. Example: tick 960, pivot 480, scale 2, offset 100 gives 960 + 100 + 480 = 1540.
    const int64_t result =
        static_cast<int64_t>(TruncateToInt32(scaled)) + s.dragPreviewTickOffset + s.dragPreviewPivotTick;
    return ClampToInt32(result);
}
} // namespace

int32_t ZoomDivisor(int32_t zoomLevel) {
    return kZoomDivisors[ClampZoom(zoomLevel)];
}

// The margin shrinks with the divisor exactly as the visible span does (480 against 10 per unit of
// height). It therefore keeps about 48 rows of height below the scroll tick at every level, e.g.
// 480 ticks at level 0 and 3 at level 9.
int32_t ZoomBottomMargin(int32_t zoomLevel) {
    return 480 / ZoomDivisor(zoomLevel);
}

// The note index is marked invalid, so nothing built for an earlier document is used with this
// one.
void CChartRenderer::Attach(const CTovalundViewStatePtr& state, CTovalundView* view, CTovalundDoc* document) {
    viewState_ = state;
    view_ = view;
    document_ = document;
    noteIndexValid_ = false;
}

// Besides the pointers, the note index and frame roots are emptied, so no per-document data
// outlives the detach.
void CChartRenderer::Detach() {
    viewState_.reset();
    view_ = nullptr;
    document_ = nullptr;
    noteIndex_.Clear();
    frameRoots_.clear();
    noteIndexValid_ = false;
}

// Null when there is no document or the document holds no chart. Ready() and the methods guarded
// by it depend on this.
ChuniChart* CChartRenderer::Chart() const {
    return document_ != nullptr ? document_->chart.get() : nullptr;
}

bool CChartRenderer::Ready() const {
    return viewState_ != nullptr && Chart() != nullptr;
}

// Reads 0 until both view state and chart are present.
int32_t CChartRenderer::AttachedZoomLevel() const {
    return Ready() ? ClampZoom(viewState_->zoomLevel) : 0;
}

// The view state holds the timeline by pointer; either being missing gives timeline 0.
int32_t CChartRenderer::CurrentTimeline() const {
    return viewState_ && viewState_->currentTimeline != nullptr ? *viewState_->currentTimeline : 0;
}

// The lane area is centred for medium widths, starts 4 pixels left of centre from width 664 up,
// and shrinks for narrow views. For example, width 500 gives lanes 114..386, and width 300 gives a
// 172-wide area at 64..236. The zoom comes from the attached state, not from the passed one. The
// result is always true.
bool CChartRenderer::ComputeLayout(const CTovalundViewState& state, ChartViewLayout& layout) const {
    const int64_t w = state.width;
    const int64_t h = state.height;
    int64_t areaWidth = 0;
    int64_t left = 0;
    if (w >= 664) {
        areaWidth = 272;
        left = w / 2 - 4;
    } else if (w >= 400) {
        areaWidth = 272;
        left = w / 2 - 136;
    } else if (w >= 229) {
        areaWidth = w - 128;
        left = w / 2 - (w - 128) / 2;
    } else {
        areaWidth = 100;
        left = w / 2 - 50;
    }
    layout.laneLeft = ClampToInt32(left);
    layout.laneRight = ClampToInt32(left + areaWidth);
    layout.laneTop = 0;
    layout.laneBottom = state.height;
    // The side panel is 240 wide and ends 88 pixels left of the lanes. For narrow views it reaches
    // negative x, e.g. width 500 gives -214..26.
    layout.sideLeft = ClampToInt32(left - 328);
    layout.sideRight = ClampToInt32(left - 88);
    layout.sideTop = 0;
    layout.sideBottom = state.height;

    const int32_t zoom = AttachedZoomLevel();
    const int64_t divisor = ZoomDivisor(zoom);
    // The floor of 10 keeps the span usable for zero or tiny heights.
    const int64_t visible = std::max<int64_t>(h * 10 / divisor, 10);
    layout.visibleTicks = ClampToInt32(visible);
    // A negative scroll tick counts as 0, so at level 0 the first tick can be as low as -480,
    // leaving room below tick 0.
    const int64_t first = static_cast<int64_t>(std::max(state.scrollTick, 0)) - ZoomBottomMargin(zoom);
    layout.firstTick = ClampToInt32(first);
    // Built from the already clamped first tick, so last minus first equals visibleTicks unless
    // the sum saturates.
    layout.lastTick = ClampToInt32(static_cast<int64_t>(layout.firstTick) + layout.visibleTicks);
    return true;
}

ChartScrollBarGeometry CChartRenderer::GetScrollBarGeometry(const ChartViewLayout& layout) const {
    ChartScrollBarGeometry g;
    // Without a view state, width, extent and scroll read as 0 and the height falls back to the
    // layout's lane bottom.
    const int64_t w = viewState_ ? viewState_->width : 0;
    const int64_t h = viewState_ ? viewState_->height : layout.laneBottom;
    const int64_t scrollExtent = viewState_ ? viewState_->scrollExtent : 0;
    const int64_t scrollTick = viewState_ ? std::max(viewState_->scrollTick, 0) : 0;
    g.upButton = MakeRect(w - 18, 0, w, 16);
    g.downButton = MakeRect(w - 18, h - 16, w, h);
    g.track = MakeRect(w - 18, 20, w, h - 20);
    g.strip = MakeRect(w - 18, 0, w, h);
    const int64_t page = layout.visibleTicks;
    // Padding the extent to at least 1.5 pages keeps the scroll span from collapsing when the
    // chart is short.
    const double extent = std::max(static_cast<double>(scrollExtent), 1.5 * static_cast<double>(page));
    const int64_t range = TruncateToInt32(static_cast<double>(page) + extent);
    g.page = ClampToInt32(page);
    g.range = ClampToInt32(range);
    const int64_t trackHeight = static_cast<int64_t>(g.track.bottom) - g.track.top;
    const int64_t thumbHeight = std::max<int64_t>(15, range > 0 ? trackHeight * page / range : 15);
    // Position runs opposite to the scroll tick, so tick 0 puts the thumb at the bottom. Example:
    // height 600, page 6000, extent 0 gives range 15000 and span 9000. Position 9000 makes the
    // thumb 224 tall with its top at 20 + 336 = 356.
    const int64_t position = range - page - scrollTick;
    g.position = ClampToInt32(position);
    const int64_t span = range - page; // at least half a page, never 0
    const int64_t thumbTop =
        g.track.top + (span > 0 ? (trackHeight - thumbHeight) * static_cast<int64_t>(g.position) / span : 0);
    // The thumb is 10 pixels wide, centred in the 18-pixel strip.
    const int64_t cx = (static_cast<int64_t>(g.track.left) + g.track.right) / 2;
    g.thumb = MakeRect(cx - 5, thumbTop, cx + 5, thumbTop + thumbHeight);
    return g;
}

ChartPointPosition CChartRenderer::PointToChartPosition(int32_t x, int32_t y) const {
    ChartPointPosition p;
    if (!Ready()) {
        return p;
    }
    ChartViewLayout layout;
    ComputeLayout(*viewState_, layout);

    // Tick: the point's height between the bottom and the top edge.
    const double t = (static_cast<double>(y) - layout.laneBottom) /
                     (static_cast<double>(layout.laneTop) - layout.laneBottom);
    const double raw = (1.0 - t) * layout.firstTick + t * layout.lastTick;
    const int32_t rounded = ChartViewLayout::Round(raw);
    // Anything that rounds below 1, including the margin under tick 0, snaps to tick 0.
    p.tick = rounded < 1 ? 0 : rounded;

    const double laneWidth = static_cast<double>(layout.laneRight) - layout.laneLeft;
    // The 16 lanes span the lane area. With lanes 396..668, x = 464 gives 68 / 272 × 16 = 4.0.
    // Floor and ceil are taken after clamping to 0..15.
    p.exactLane = static_cast<float>((static_cast<double>(x) - layout.laneLeft) / laneWidth * 16.0);
    const float clamped = std::clamp(p.exactLane, 0.0f, 15.0f);
    p.lane = static_cast<int32_t>(std::floor(clamped));
    p.laneFloor = p.lane;
    p.laneCeil = static_cast<int32_t>(std::ceil(clamped));

    // Measured leftward from the side panel's right edge, 0..360 across its width, then cut down
    // to a multiple of 10. Halfway across gives 180.
    const float side = static_cast<float>((static_cast<double>(x) - layout.sideRight) /
                                          (static_cast<double>(layout.sideLeft) - layout.sideRight) * 360.0);
    const int32_t height = static_cast<int32_t>(std::floor(std::clamp(side, 0.0f, 360.0f)));
    p.height = height - height % 10;

    // Start of the measure holding the tick. Signatures that cannot describe a measure (a numerator
    // or denominator that is not positive) are passed over, as the chart's own timing does.
    const ChuniChart& chart = *Chart();
    int64_t start = 0;
    int64_t previousMeasure = 0;
    double ratio = 1.0;
    // Events are taken in stored order. Each start is the previous start plus whole measures at
    // the previous signature's length, floor(ratio × 1920). Example: 3/4 at measure 4 after the
    // default 4/4 starts at 7680. The loop stops at the first event not before the tick.
    for (const auto& e : chart.beatEvents) {
        if (!e || e->numerator <= 0 || e->denominator <= 0) {
            continue;
        }
        const double eventStart =
            std::floor(ratio * 1920.0) *
                static_cast<double>(static_cast<int64_t>(e->measure) - previousMeasure) +
            static_cast<double>(start);
        const int64_t eventTick = TruncateToInt32(eventStart);
        if (eventTick >= p.tick) {
            break;
        }
        start = eventTick;
        previousMeasure = e->measure;
        ratio = static_cast<double>(e->numerator) / e->denominator;
    }
    // A measure shorter than one tick counts as one tick long.
    const int64_t length = std::max<int64_t>(TruncateToInt32(std::floor(ratio * 1920.0)), 1);
    const int64_t offset = p.tick - start;
    // Rounds down to a measure boundary. After the 3/4 example, tick 9000 lies 1320 past 7680;
    // with measures of 1440 the start stays 7680.
    const int64_t measureStart =
        (offset >= 0 ? offset / length : -((-offset + length - 1) / length)) * length + start;

    // A missing or non-positive snap leaves the tick as is.
    const int64_t snap = viewState_->snapTick != nullptr ? *viewState_->snapTick : 0;
    if (snap <= 0) {
        p.snappedTick = p.tick;
    } else {
        // Rounds to the nearest snap multiple counted from the measure start, halves away from
        // zero. Snap 240 with tick 8000 and start 7680 gives 320 / 240, which rounds to 1, so the
        // result is 7920.
        const double steps =
            std::round(static_cast<double>(p.tick - measureStart) / static_cast<double>(snap));
        p.snappedTick = ClampToInt32(measureStart + static_cast<int64_t>(steps) * snap);
    }
    return p;
}

// The layout is computed from the attached state when none is passed; with neither, the rect is
// empty. Notes are 6 pixels tall around their tick's y. BPM, timeline and speed events sit in
// three 50-pixel columns right of the lanes, ending at the tick's y. Unknown object types give an
// empty rect.
ChartRect CChartRenderer::GetObjectRect(const std::shared_ptr<ChuniChartObject>& object,
                                        const ChartViewLayout* layoutIn, bool applyDragTransform) const {
    if (!object) {
        return {};
    }
    ChartViewLayout computed;
    const ChartViewLayout* layout = layoutIn;
    if (layout == nullptr) {
        if (!viewState_) {
            return {};
        }
        ComputeLayout(*viewState_, computed);
        layout = &computed;
    }
    const bool drag = applyDragTransform && viewState_ && viewState_->dragPreviewActive;
    auto tickOf = [&](int32_t tick) { return drag ? DragTick(*viewState_, tick) : tick; };
    const int64_t left = layout->laneLeft;
    const int64_t right = layout->laneRight;

    if (auto* note = dynamic_cast<const ChuniNote*>(object.get())) {
        const int64_t y = layout->TickToY(tickOf(note->tick));
        // A CLICK note spans the whole lane area regardless of its own lanes.
        if (note->kind == NoteKind::CLICK) {
            return MakeRect(left, y - 3, right, y + 3);
        }
        const double lane = static_cast<double>(note->x) +
                            (drag ? static_cast<double>(viewState_->dragPreviewLaneOffset) : 0.0);
        return MakeRect(layout->LaneToX(lane), y - 3, layout->LaneToX(lane + note->width), y + 3);
    }
    if (auto* bpm = dynamic_cast<const ChuniChartEventBPMChange*>(object.get())) {
        const int64_t y = layout->TickToY(tickOf(bpm->tick));
        return MakeRect(right, y - 20, right + 50, y);
    }
    if (auto* timeline = dynamic_cast<const ChuniChartEventTimeline*>(object.get())) {
        const int64_t y = layout->TickToY(tickOf(timeline->tick));
        return MakeRect(right + 50, y - 20, right + 100, y);
    }
    if (auto* speed = dynamic_cast<const ChuniChartEventNoteSpeedModifier*>(object.get())) {
        const int64_t y = layout->TickToY(tickOf(speed->tick));
        return MakeRect(right + 100, y - 20, right + 150, y);
    }
    // Beat changes are placed by measure left of the lanes, and the drag preview does not move
    // them.
    if (auto* beat = dynamic_cast<const ChuniChartEventBeatChange*>(object.get())) {
        const ChuniChart* chart = Chart();
        if (chart == nullptr) {
            return {};
        }
        const int64_t y = layout->TickToY(chart->MeasureToTick(beat->measure));
        return MakeRect(left - 86, y - 20, left - 32, y);
    }
    return {};
}

// Bounds are in lanes and ticks, not pixels. A CLICK covers lanes 0 to 16, and the events sit at
// lane 16 with no width. Null and unknown objects return the default bounds.
ChartObjectBounds CChartRenderer::GetObjectBounds(const std::shared_ptr<ChuniChartObject>& object) const {
    ChartObjectBounds b;
    if (!object) {
        return b;
    }
    if (auto* note = dynamic_cast<const ChuniNote*>(object.get())) {
        if (note->kind == NoteKind::CLICK) {
            return {0.0f, note->tick, 16.0f, note->tick};
        }
        return {static_cast<float>(note->x), note->tick,
                static_cast<float>(static_cast<double>(note->x) + note->width), note->tick};
    }
    if (auto* bpm = dynamic_cast<const ChuniChartEventBPMChange*>(object.get())) {
        return {16.0f, bpm->tick, 16.0f, bpm->tick};
    }
    if (auto* timeline = dynamic_cast<const ChuniChartEventTimeline*>(object.get())) {
        return {16.0f, timeline->tick, 16.0f, timeline->tick};
    }
    if (auto* speed = dynamic_cast<const ChuniChartEventNoteSpeedModifier*>(object.get())) {
        return {16.0f, speed->tick, 16.0f, speed->tick};
    }
    if (auto* beat = dynamic_cast<const ChuniChartEventBeatChange*>(object.get())) {
        const ChuniChart* chart = Chart();
        // Without a chart, a beat change reads as tick 0.
        const int32_t tick = chart != nullptr ? chart->MeasureToTick(beat->measure) : 0;
        return {16.0f, tick, 16.0f, tick};
    }
    return b;
}

// Objects whose bounds equal the default are skipped. Zero-width entries such as events add only
// their ticks, so a set holding only events reports lanes 0 to 0.
ChartObjectBounds
CChartRenderer::GetObjectsBounds(const std::vector<std::shared_ptr<ChuniChartObject>>& objects) const {
    if (objects.empty()) {
        return {};
    }
    ChartObjectBounds total;
    total.tickLow = std::numeric_limits<int32_t>::max();
    total.tickHigh = std::numeric_limits<int32_t>::min();
    bool lanesWidened = false;
    for (const auto& object : objects) {
        const ChartObjectBounds b = GetObjectBounds(object);
        if (b == ChartObjectBounds{}) {
            continue;
        }
        if (b.laneLow != b.laneHigh) {
            if (!lanesWidened) {
                total.laneLow = b.laneLow;
                total.laneHigh = b.laneHigh;
                lanesWidened = true;
            } else {
                total.laneLow = std::min(total.laneLow, b.laneLow);
                total.laneHigh = std::max(total.laneHigh, b.laneHigh);
            }
        }
        total.tickLow = std::min(total.tickLow, b.tickLow);
        total.tickHigh = std::max(total.tickHigh, b.tickHigh);
    }
    if (!lanesWidened) {
        total.laneLow = 0.0f;
        total.laneHigh = 0.0f;
    }
    return total;
}

// With merge false, the box is reset to the root before the walk; with merge true, it only grows.
// Every edge is saturated to int32.
void CChartRenderer::GetNoteTreeBounds(const ChuniNote& root, int32_t box[4], bool merge) {
    // Lane low, tick low, lane high, tick high.
    auto widen = [box](int64_t laneLow, int64_t tickLow, int64_t laneHigh, int64_t tickHigh) {
        box[0] = ClampToInt32(std::min<int64_t>(box[0], laneLow));
        box[1] = ClampToInt32(std::min<int64_t>(box[1], tickLow));
        box[2] = ClampToInt32(std::max<int64_t>(box[2], laneHigh));
        box[3] = ClampToInt32(std::max<int64_t>(box[3], tickHigh));
    };
    const int64_t ownRight = static_cast<int64_t>(root.x) + root.width;
    if (merge) {
        widen(root.x, root.tick, ownRight, root.tick);
    } else {
        box[0] = root.x;
        box[1] = root.tick;
        box[2] = ClampToInt32(ownRight);
        box[3] = root.tick;
    }
    // Walk without recursion; AIR-CRUSH begins widen by their relays' interpolated lanes.
    std::vector<const ChuniNote*> stack{&root};
    while (!stack.empty()) {
        const ChuniNote& note = *stack.back();
        stack.pop_back();
        // The root was already counted before the walk.
        if (&note != &root) {
            widen(note.x, note.tick, static_cast<int64_t>(note.x) + note.width, note.tick);
        }
        // The children of an AIR-CRUSH begin are read in order rather than pushed, so notes below
        // them are not visited. ST children wait as relays for the next non-ST child, which then
        // becomes the anchor for the relays after it.
        if (IsBeginOf(note, NoteKind::AIRCRUSH)) {
            const ChuniNote* anchor = &note;
            std::vector<const ChuniNote*> relays;
            for (const auto& child : note.children) {
                if (!child) {
                    continue;
                }
                if (child->longAttribute == LongAttribute::ST) {
                    relays.push_back(child.get());
                    continue;
                }
                const double span = static_cast<double>(child->tick) - anchor->tick;
                for (const ChuniNote* relay : relays) {
                    // A child at the anchor's own tick gives no proportion: the relay takes the anchor's
                    // lanes.
                    const double g =
                        span != 0.0 ? (static_cast<double>(relay->tick) - anchor->tick) / span : 0.0;
                    const double centre =
                        (1.0 - g) * (anchor->x + anchor->width / 2.0) + g * (child->x + child->width / 2.0);
                    const double half = ((1.0 - g) * anchor->width + g * child->width) / 2.0;
                    widen(TruncateToInt32(std::floor(centre - half)), box[1],
                          TruncateToInt32(std::ceil(centre + half)), relay->tick);
                }
                relays.clear();
                widen(child->x, child->tick, static_cast<int64_t>(child->x) + child->width, child->tick);
                anchor = child.get();
            }
            continue;
        }
        for (const auto& child : note.children) {
            if (child) {
                stack.push_back(child.get());
            }
        }
    }
}

// Depth-first over the tree, skipping null children. It returns false as soon as any note's kind
// is hidden, and true otherwise.
bool NoteTreePassesFilter(const ChuniNote& note, const NoteKindFilter& filter) {
    std::vector<const ChuniNote*> stack{&note};
    while (!stack.empty()) {
        const ChuniNote* n = stack.back();
        stack.pop_back();
        if (!filter.KindVisible(n->kind)) {
            return false;
        }
        for (const auto& child : n->children) {
            if (child) {
                stack.push_back(child.get());
            }
        }
    }
    return true;
}
