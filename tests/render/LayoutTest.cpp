// Layout, coordinate mappings, object rectangles and bounds, and the scroll bar: no painting involved.

#include "tests/render/RenderFixture.h"

#include <cmath>
#include <limits>

namespace {

using ViewLayout = RendererFixture;

TEST_F(ViewLayout, LaneAreaAndSideViewByViewWidth) {
    struct Case {
        int32_t width;
        int32_t laneLeft, laneRight, sideLeft, sideRight;
    };
    const Case cases[] = {
        {800, 396, 668, 68, 308}, // wide views start the lanes just left of the centre
        {664, 328, 600, 0, 240},   {663, 195, 467, -133, 107}, {400, 64, 336, -264, -24},
        {399, 64, 335, -264, -24}, // W - 128 lanes from here down
        {300, 64, 236, -264, -24}, {229, 64, 165, -264, -24},  {228, 64, 164, -264, -24},
        {200, 50, 150, -278, -38}, {0, -50, 50, -378, -138},
    };
    for (const Case& c : cases) {
        state->width = c.width;
        const ChartViewLayout l = Layout();
        EXPECT_EQ(l.laneLeft, c.laneLeft) << c.width;
        EXPECT_EQ(l.laneRight, c.laneRight) << c.width;
        EXPECT_EQ(l.sideLeft, c.sideLeft) << c.width;
        EXPECT_EQ(l.sideRight, c.sideRight) << c.width;
        EXPECT_EQ(l.laneTop, 0);
        EXPECT_EQ(l.laneBottom, state->height);
    }
    state->width = 800;
    const ChartViewLayout l = Layout();
    EXPECT_EQ(l.LaneToX(1) - l.LaneToX(0), 17); // 17 DIPs a lane from a width of 400 on
    EXPECT_EQ(l.LaneToX(16), 668);
}

TEST_F(ViewLayout, EveryZoomLevelKeepsTickZeroOneMarginAboveTheBottom) {
    struct Case {
        int32_t zoom;
        int32_t visible, first;
        int32_t yOfTickZero;
    };
    // H = 600: visible ticks 6000 / divisor, first tick minus the bottom margin 480 / divisor.
    const Case cases[] = {
        {0, 6000, -480, 552},  {1, 3000, -240, 552}, {2, 2000, -160, 552}, {3, 1500, -120, 552},
        {4, 1200, -96, 552},   {5, 600, -48, 552},   {6, 300, -24, 552},   {7, 150, -12, 552},
        {8, 75, -6, 552},      {9, 37, -3, 551},  // 6000 / 160 truncates to 37
        {-3, 6000, -480, 552}, {12, 37, -3, 551}, // levels outside 0..9 act as the nearest end
    };
    for (const Case& c : cases) {
        state->zoomLevel = c.zoom;
        const ChartViewLayout l = Layout();
        EXPECT_EQ(l.visibleTicks, c.visible) << "zoom " << c.zoom;
        EXPECT_EQ(l.firstTick, c.first) << "zoom " << c.zoom;
        EXPECT_EQ(l.lastTick, c.first + c.visible) << "zoom " << c.zoom;
        EXPECT_EQ(l.TickToY(0), c.yOfTickZero) << "zoom " << c.zoom;
        EXPECT_EQ(l.TickToY(l.lastTick), 0);
        EXPECT_EQ(l.TickToY(l.firstTick), 600);
    }
}

TEST_F(ViewLayout, SizeAndScrollComeFromTheGivenStateTheZoomFromTheAttachedOne) {
    state->zoomLevel = 3;
    CTovalundViewState copy(*state);
    copy.zoomLevel = 0;
    copy.height = 400;
    copy.scrollTick = -500; // scrolled below the start counts as the start
    ChartViewLayout l;
    renderer.ComputeLayout(copy, l);
    EXPECT_EQ(l.visibleTicks, 1000); // 400 * 10 / 4
    EXPECT_EQ(l.firstTick, -120);

    copy.height = 0; // an empty view still spans ten ticks
    renderer.ComputeLayout(copy, l);
    EXPECT_EQ(l.visibleTicks, 10);

    CChartRenderer unattached;
    copy.height = 600;
    unattached.ComputeLayout(copy, l);
    EXPECT_EQ(l.visibleTicks, 6000); // level 0 without an attached state
    EXPECT_EQ(unattached.PointToChartPosition(400, 300), ChartPointPosition());
}

// At every zoom level a point maps to a tick whose line lies at that point, within what the scale
// allows, and a tick's line maps back to that tick wherever a tick is at least a pixel tall.
TEST_F(ViewLayout, PointsAndTicksRoundTripAtEveryZoomLevel) {
    state->width = 1920;
    state->height = 1080;
    state->scrollTick = 5000;
    for (int32_t zoom = 0; zoom <= 9; ++zoom) {
        state->zoomLevel = zoom;
        const ChartViewLayout l = Layout();
        const double pixelsPerTick = 1080.0 / l.visibleTicks;
        for (int32_t y = 0; y <= 1080; y += 7) {
            const ChartPointPosition p = renderer.PointToChartPosition(1000, y);
            EXPECT_LE(std::abs(l.TickToY(p.tick) - y), 0.5 * pixelsPerTick + 1.0)
                << "zoom " << zoom << " y " << y;
        }
        for (int32_t tick = l.firstTick; tick <= l.lastTick; tick += std::max(1, l.visibleTicks / 97)) {
            const ChartPointPosition p = renderer.PointToChartPosition(1000, l.TickToY(tick));
            if (pixelsPerTick >= 1.0) {
                EXPECT_EQ(p.tick, tick) << "zoom " << zoom;
            } else {
                EXPECT_LE(std::abs(p.tick - tick), 0.5 / pixelsPerTick + 1.0) << "zoom " << zoom;
            }
        }
        for (int lane = 0; lane <= 16; ++lane) {
            const ChartPointPosition p = renderer.PointToChartPosition(l.LaneToX(lane), 500);
            EXPECT_NEAR(p.exactLane, lane, 16.0 / 272.0) << "zoom " << zoom;
            EXPECT_EQ(p.lane, std::clamp(lane, 0, 15)) << "zoom " << zoom;
        }
    }
}

TEST_F(ViewLayout, PointPositionEdges) {
    const ChartViewLayout l = Layout();
    ChartPointPosition p = renderer.PointToChartPosition(l.laneLeft - 30, 300);
    EXPECT_EQ(p.lane, 0);
    EXPECT_EQ(p.laneCeil, 0);
    EXPECT_LT(p.exactLane, 0.0f);

    p = renderer.PointToChartPosition(l.laneRight + 30, 300);
    EXPECT_EQ(p.lane, 15);
    EXPECT_EQ(p.laneFloor, 15);
    EXPECT_EQ(p.laneCeil, 15);
    EXPECT_GT(p.exactLane, 16.0f);

    p = renderer.PointToChartPosition(l.LaneToX(4.5), 300);
    EXPECT_EQ(p.lane, 4);
    EXPECT_EQ(p.laneCeil, 5);

    p = renderer.PointToChartPosition(400, 599); // below tick 0
    EXPECT_EQ(p.tick, 0);
    EXPECT_EQ(p.snappedTick, 0);

    // The side view: 360 at its left edge, 0 at its right edge, multiples of 10 between.
    EXPECT_EQ(renderer.PointToChartPosition(l.sideLeft - 50, 300).height, 360);
    EXPECT_EQ(renderer.PointToChartPosition(l.sideRight + 50, 300).height, 0);
    EXPECT_EQ(renderer.PointToChartPosition(l.sideRight - 120, 300).height, 180);
    EXPECT_EQ(renderer.PointToChartPosition(l.sideRight - 127, 300).height, 190); // 190.5 cut to 190
}

// Snapping counts the grid from the start of the measure holding the tick.
TEST_F(ViewLayout, SnapsFromTheStartOfTheMeasure) {
    auto beat = [&](int32_t measure, int32_t numerator, int32_t denominator) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = measure;
        e->numerator = numerator;
        e->denominator = denominator;
        Chart().beatEvents.push_back(e);
    };
    state->zoomLevel = 9; // 16 DIPs a tick: every tick can be pointed at
    int32_t snap = 480;
    state->snapTick = &snap;
    auto snapped = [&](int32_t tick) {
        state->scrollTick = tick;
        const ChartViewLayout l = Layout();
        const ChartPointPosition p = renderer.PointToChartPosition(400, l.TickToY(tick));
        EXPECT_EQ(p.tick, tick);
        return p.snappedTick;
    };

    beat(0, 4, 4);
    beat(1, 3, 4);                                            // measure 1 starts at 1920 and lasts 1440 ticks
    EXPECT_EQ(snapped(3000), 2880);                           // 1080 / 480 = 2.25 steps from 1920
    EXPECT_EQ(snapped(1920 + 1440 + 250), 1920 + 1440 + 480); // measure 2 starts at 3360

    snap = 240;
    Chart().beatEvents.clear();
    EXPECT_EQ(snapped(1920 + 120), 1920 + 240); // a half step goes up
    EXPECT_EQ(snapped(1920 + 119), 1920);

    // Signatures that describe no measure are passed over; a measure shorter than a tick counts as one.
    Chart().beatEvents.clear();
    beat(1, 0, 4);
    beat(2, 4, 0);
    beat(3, -3, 4);
    EXPECT_EQ(snapped(1920 * 3 + 130), 1920 * 3 + 240);
    Chart().beatEvents.clear();
    beat(0, 1, 4096);
    EXPECT_EQ(snapped(777), 777);

    snap = 0; // no grid: the tick itself
    EXPECT_EQ(snapped(1234), 1234);
}

TEST_F(ViewLayout, ObjectRectanglesAndTheDragPreview) {
    const ChartViewLayout l = Layout();
    const int32_t L = l.laneLeft;
    const int32_t R = l.laneRight;
    auto y = [&](int32_t tick) { return l.TickToY(tick); };

    auto tap = MakeNote(NoteKind::TAP, 0, 480, 2, 4);
    auto click = MakeNote(NoteKind::CLICK, 0, 960, 5, 1);
    auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
    bpm->tick = 480;
    auto timeline = ChuniChartObject::create<ChuniChartEventTimeline>();
    timeline->tick = 480;
    auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    speed->tick = 480;
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 1;
    beat->numerator = 3;
    beat->denominator = 4;
    Chart().beatEvents.push_back(beat);
    auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();

    struct Case {
        std::shared_ptr<ChuniChartObject> object;
        ChartRect plain;
        ChartRect dragged; // lanes +2, ticks scaled by 2 about 480 and moved by 96
    };
    const int32_t t2 = 2 * (960 - 480) + 96 + 480;
    const Case cases[] = {
        {tap,
         {l.LaneToX(2), y(480) - 3, l.LaneToX(6), y(480) + 3},
         {l.LaneToX(4), y(576) - 3, l.LaneToX(8), y(576) + 3}},
        {click, {L, y(960) - 3, R, y(960) + 3}, {L, y(t2) - 3, R, y(t2) + 3}},
        {bpm, {R, y(480) - 20, R + 50, y(480)}, {R, y(576) - 20, R + 50, y(576)}},
        {timeline, {R + 50, y(480) - 20, R + 100, y(480)}, {R + 50, y(576) - 20, R + 100, y(576)}},
        {speed, {R + 100, y(480) - 20, R + 150, y(480)}, {R + 100, y(576) - 20, R + 150, y(576)}},
        // Time signatures stand at their measure's start and never follow the drag.
        {beat, {L - 86, y(1920) - 20, L - 32, y(1920)}, {L - 86, y(1920) - 20, L - 32, y(1920)}},
        {breaker, {}, {}},
        {nullptr, {}, {}},
    };
    state->dragPreviewPivotTick = 480;
    state->dragPreviewScale = 2.0f;
    state->dragPreviewTickOffset = 96;
    state->dragPreviewLaneOffset = 2;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        state->dragPreviewActive = false;
        EXPECT_EQ(renderer.GetObjectRect(c.object, &l, true), c.plain) << "case " << i;
        state->dragPreviewActive = true;
        EXPECT_EQ(renderer.GetObjectRect(c.object, &l, true), c.dragged) << "case " << i;
        EXPECT_EQ(renderer.GetObjectRect(c.object, &l, false), c.plain) << "case " << i;
        EXPECT_EQ(renderer.GetObjectRect(c.object, nullptr, false), c.plain) << "case " << i;
    }
    CChartRenderer unattached;
    EXPECT_EQ(unattached.GetObjectRect(tap, nullptr, false), ChartRect());
}

TEST_F(ViewLayout, RectanglesOfObjectsFarAwaySaturate) {
    state->zoomLevel = 9; // 16 DIPs a tick: the ends of the tick range lie beyond the int32 range of pixels
    const ChartViewLayout l = Layout();
    auto far = MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max(),
                        std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
    const ChartRect r = renderer.GetObjectRect(far, &l, false);
    EXPECT_EQ(r.top, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.bottom, std::numeric_limits<int32_t>::min() + 3);
    EXPECT_EQ(r.left, std::numeric_limits<int32_t>::max());
    auto low = MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::min(), 0, 4);
    EXPECT_EQ(renderer.GetObjectRect(low, &l, false).bottom, std::numeric_limits<int32_t>::max());
}

TEST_F(ViewLayout, BoundsOfObjectSets) {
    auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
    bpm->tick = 960;
    auto tap = MakeNote(NoteKind::TAP, 0, 100, 2, 4);
    auto click = MakeNote(NoteKind::CLICK, 0, 2000, 7, 1);
    auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();

    EXPECT_EQ(renderer.GetObjectsBounds({}), ChartObjectBounds());
    EXPECT_EQ(renderer.GetObjectsBounds({bpm}),
              (ChartObjectBounds{0.0f, 960, 0.0f, 960})); // events: lanes 0..0
    EXPECT_EQ(renderer.GetObjectsBounds({bpm, tap}), (ChartObjectBounds{2.0f, 100, 6.0f, 960}));
    EXPECT_EQ(renderer.GetObjectsBounds({tap, click, breaker}), (ChartObjectBounds{0.0f, 100, 16.0f, 2000}));
    EXPECT_EQ(renderer.GetObjectBounds(click), (ChartObjectBounds{0.0f, 2000, 16.0f, 2000}));
}

TEST_F(ViewLayout, ScrollBarGeometry) {
    // 800 x 600 at zoom 0: a page is 6000 ticks; an extent under one and a half pages counts as that.
    ChartScrollBarGeometry g = renderer.GetScrollBarGeometry(Layout());
    EXPECT_EQ(g.upButton, (ChartRect{782, 0, 800, 16}));
    EXPECT_EQ(g.downButton, (ChartRect{782, 584, 800, 600}));
    EXPECT_EQ(g.track, (ChartRect{782, 20, 800, 580}));
    EXPECT_EQ(g.strip, (ChartRect{782, 0, 800, 600}));
    EXPECT_EQ(g.page, 6000);
    EXPECT_EQ(g.range, 15000);
    EXPECT_EQ(g.position, 9000);
    EXPECT_EQ(g.thumb, (ChartRect{786, 356, 796, 580})); // 560 * 6000 / 15000 = 224 tall, at the start

    state->scrollTick = 9000; // the top of the range
    g = renderer.GetScrollBarGeometry(Layout());
    EXPECT_EQ(g.position, 0);
    EXPECT_EQ(g.thumb.top, 20);

    state->scrollExtent = 2000000000; // a long chart: the thumb keeps 15 DIPs
    state->scrollTick = 0;
    g = renderer.GetScrollBarGeometry(Layout());
    EXPECT_EQ(g.thumb.bottom - g.thumb.top, 15);
    EXPECT_EQ(g.thumb.bottom, 580);
}

TEST_F(ViewLayout, TreeBoundsFollowAirCrushRelays) {
    auto crush = MakeLong(NoteKind::AIRCRUSH, 0, 0, 4,
                          {{LongAttribute::ST, 480, 15, 1}, {LongAttribute::EN, 960, 8, 4}});
    int32_t box[4] = {};
    CChartRenderer::GetNoteTreeBounds(*crush, box, false);
    // The relay lies half way: centre 6, half width 2; its own lanes do not count.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 12);
    EXPECT_EQ(box[3], 960);

    // Pieces all at one tick give the relay no proportion; it takes the anchor's lanes.
    auto flat = MakeLong(NoteKind::AIRCRUSH, 100, 3, 2,
                         {{LongAttribute::ST, 100, 14, 2}, {LongAttribute::EN, 100, 5, 2}});
    CChartRenderer::GetNoteTreeBounds(*flat, box, false);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[2], 7);
    EXPECT_EQ(box[1], 100);
    EXPECT_EQ(box[3], 100);

    // Other notes merge their child trees; with merging the box only grows.
    auto tap = MakeNote(NoteKind::TAP, 0, 2000, 10, 2);
    auto airHold = MakeLong(NoteKind::AIRHOLD, 2000, 10, 2, {{LongAttribute::EN, 2400, 12, 4}});
    tap->AddChild(airHold);
    CChartRenderer::GetNoteTreeBounds(*tap, box, true);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[1], 100);
    EXPECT_EQ(box[2], 16);
    EXPECT_EQ(box[3], 2400);
}

} // namespace
