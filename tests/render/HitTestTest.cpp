// Hit tests in their fixed order, with their tolerances; the rubber band and the range selection.
// Points are computed from the layout; nothing is painted.

#include "editor/FloatingObjectBase.h"
#include "tests/render/RenderFixture.h"

#include <string>
#include <vector>

namespace {

// 800 x 600 DIPs at zoom level 5: one DIP a tick, ticks -48..552 on screen, lanes 17 DIPs wide from
// x 396, the side view 68..308.
class HitTest : public RendererFixture {
protected:
    // Probes the chart renderer's HitTest at points computed from its layout: which kind and
    // object answer, the tolerance around each zone, and the order among note heads, AIR arrows,
    // long bodies, the side view, event markers, reference images, the scroll bar, the selection
    // frame and floating objects. SetUp sets zoom level 5 and caches the layout in l, so X, Y and
    // S turn lanes, ticks and heights into DIPs; a test that changes width, zoom or scroll must
    // refresh l itself. Check runs a table of cases and also requires each hit to carry the
    // point's x and the position PointToChartPosition gives. The rubber band, the selected range
    // and NoteTreePassesFilter are checked separately.
    void SetUp() override {
        RendererFixture::SetUp();
        state->zoomLevel = 5;
        l = Layout();
    }

    int32_t X(double lane) const { return l.LaneToX(lane); }
    int32_t Y(double tick) const { return l.TickToY(tick); }
    int32_t S(double height) const { return l.HeightToSideX(height); }

    // By default the mode is 0, all kinds are shown, and the selection frame takes part.
    ChartHitInfo At(int32_t x, int32_t y, int32_t mode = 0, const NoteKindFilter& filter = NoteKindFilter(),
                    bool ignoreSelection = false) {
        return renderer.HitTest(x, y, filter, mode, ignoreSelection);
    }

    // Returns the child, so a case can name it while only the parent goes into the chart.
    ChuniNotePtr Child(const ChuniNotePtr& parent, const ChuniNotePtr& child) {
        parent->AddChild(child);
        return child;
    }

    struct Case {
        std::string what;
        int32_t x;
        int32_t y;
        int32_t mode;
        ChartHitKind kind;
        std::shared_ptr<ChuniChartObject> object;
        NoteKindFilter filter = NoteKindFilter();
    };

    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const ChartHitInfo hit = At(c.x, c.y, c.mode, c.filter);
            EXPECT_EQ(hit.kind, c.kind) << c.what;
            EXPECT_EQ(hit.hit, c.kind != CHART_HIT_NONE) << c.what;
            EXPECT_EQ(hit.object, c.object) << c.what;
            EXPECT_EQ(hit.pointX, c.x) << c.what;
            // The position is compared on misses too, so every answer carries the chart position
            // of its point.
            EXPECT_EQ(hit.position, renderer.PointToChartPosition(c.x, c.y)) << c.what;
        }
    }

    // The filter shows every kind but the given one.
    static NoteKindFilter Hiding(int32_t kind) {
        NoteKindFilter f;
        f.visible[static_cast<size_t>(kind)] = 0;
        return f;
    }

    // Set in SetUp; it goes stale when width, zoom or scroll change, until a test assigns it
    // again.
    ChartViewLayout l;
};

TEST_F(HitTest, NotesTheirZonesAndTheOrderOfEachHitMode) {
    // Both TAPs sit at tick 100, the wide one on lanes 0..4 and the narrow one on lanes 1..3.
    auto tapWide = Add(MakeNote(NoteKind::TAP, 0, 100, 0, 4));
    auto tapNarrow = Add(MakeNote(NoteKind::TAP, 0, 100, 1, 2));

    auto airHost = Add(MakeNote(NoteKind::TAP, 0, 300, 8, 4));
    auto air = Child(airHost, MakeNote(NoteKind::AIR, 0, 300, 8, 4));
    air->direction = NoteDirection::U;

    // An AIR-SLIDE, an AIR-HOLD and an AIR-CRUSH, each over a TAP in its middle.
    auto airSlideHost = Add(MakeNote(NoteKind::TAP, 0, 200, 12, 4));
    auto airSlide =
        Child(airSlideHost, MakeLong(NoteKind::AIRSLIDE, 200, 12, 4, {{LongAttribute::EN, 300, 12, 4, 240}}));
    auto tapUnderAirSlide = Add(MakeNote(NoteKind::TAP, 0, 250, 12, 4));
    auto airHoldHost = Add(MakeNote(NoteKind::TAP, 0, 380, 10, 4));
    auto airHold =
        Child(airHoldHost, MakeLong(NoteKind::AIRHOLD, 380, 10, 4, {{LongAttribute::EN, 430, 10, 4}}));
    auto tapUnderAirHold = Add(MakeNote(NoteKind::TAP, 0, 405, 11, 2));
    auto crush = Add(MakeLong(NoteKind::AIRCRUSH, 500, 0, 4, {{LongAttribute::EN, 540, 4, 4, 240}}, 160));
    auto crushEnd = crush->children.front();
    auto tapUnderCrush = Add(MakeNote(NoteKind::TAP, 0, 520, 3, 2));

    auto hold = Add(MakeLong(NoteKind::HOLD, 350, 4, 4, {{LongAttribute::EN, 450, 4, 4}}));
    auto slide = Add(MakeLong(NoteKind::SLIDE, 350, 0, 4, {{LongAttribute::EN, 450, 0, 4}}));

    // arrowCentre is the middle of the AIR on lanes 8..12. Its arrow answers from 6 to 42 DIPs
    // above the note's line and within 23 DIPs on either side of the centre.
    const int32_t arrowCentre = static_cast<int32_t>(l.LaneToXf(10.0)); // half width trunc(46.92) / 2 = 23
    // Heads answer 4 DIPs either side of their line. In mode 0 ground notes answer before air
    // bodies, while modes 8, 9 and 10 put AIR-HOLD, AIR-SLIDE and AIR-CRUSH bodies first. In the
    // side view the AIR-CRUSH climbs from 160 at 500 to 240 at 540, so tick 520 sits at 200; the
    // AIR-SLIDE is at 160 at tick 250, halfway from its begin's 80 to its end's 240.
    const std::vector<Case> cases = {
        {"overlapping heads: the narrowest wins", X(1.5), Y(100), 0, CHART_HIT_NOTE, tapNarrow},
        {"4 DIPs above the line", X(3.5), Y(100) - 4, 0, CHART_HIT_NOTE, tapWide},
        {"5 DIPs above the line", X(3.5), Y(100) - 5, 0, CHART_HIT_NONE, nullptr},
        {"4 DIPs below the line", X(3.5), Y(100) + 4, 0, CHART_HIT_NOTE, tapWide},
        {"5 DIPs below the line", X(3.5), Y(100) + 5, 0, CHART_HIT_NONE, nullptr},
        {"left of the lanes", X(0) - 1, Y(100), 0, CHART_HIT_NONE, nullptr},

        {"an AIR arrow 20 DIPs above its note", arrowCentre, Y(300) - 20, 0, CHART_HIT_NOTE, air},
        {"the arrow reaches 42 DIPs up", arrowCentre, Y(300) - 42, 0, CHART_HIT_NOTE, air},
        {"but not 43", arrowCentre, Y(300) - 43, 0, CHART_HIT_NONE, nullptr},
        {"the arrow starts 6 DIPs up", arrowCentre + 23, Y(300) - 6, 0, CHART_HIT_NOTE, air},
        {"and not 5", arrowCentre, Y(300) - 5, 0, CHART_HIT_NONE, nullptr},
        {"beyond its half width", arrowCentre + 24, Y(300) - 20, 0, CHART_HIT_NONE, nullptr},
        {"on the line the note under the arrow", arrowCentre, Y(300), 0, CHART_HIT_NOTE, airHost},
        {"AIR hidden: no arrow", arrowCentre, Y(300) - 20, 0, CHART_HIT_NONE, nullptr, Hiding(NoteKind::AIR)},

        // The hit mode puts one air family's bodies before the ground notes.
        {"default mode: the TAP before the AIR-SLIDE body", X(14), Y(250), 0, CHART_HIT_NOTE,
         tapUnderAirSlide},
        {"AIR-SLIDE mode: the body first", X(14), Y(250), 9, CHART_HIT_LONG_BODY, airSlide},
        {"AIR-HOLD mode keeps the TAP there", X(14), Y(250), 8, CHART_HIT_NOTE, tapUnderAirSlide},
        {"AIR-CRUSH mode keeps the TAP there", X(14), Y(250), 10, CHART_HIT_NOTE, tapUnderAirSlide},
        {"default mode: the TAP before the AIR-HOLD bar", X(12), Y(405), 0, CHART_HIT_NOTE, tapUnderAirHold},
        {"AIR-HOLD mode: the bar first", X(12), Y(405), 8, CHART_HIT_LONG_BODY, airHold},
        {"the bar alone", X(12) - 10, Y(420), 0, CHART_HIT_LONG_BODY, airHold},
        {"beside the bar", X(12) - 11, Y(420), 0, CHART_HIT_NONE, nullptr},
        {"default mode: the TAP before the AIR-CRUSH body", X(4), Y(520), 0, CHART_HIT_NOTE, tapUnderCrush},
        {"AIR-CRUSH mode: the body first", X(4), Y(520), 10, CHART_HIT_LONG_BODY, crush},

        // Side view.
        {"AIR-CRUSH begin in the side view", S(160), Y(500), 0, CHART_HIT_SIDE_NOTE, crush},
        {"AIR-CRUSH body in the side view", S(200), Y(520), 0, CHART_HIT_SIDE_BODY, crush},
        {"AIR-CRUSH end head", X(6), Y(540), 0, CHART_HIT_NOTE, crushEnd},
        {"AIR-SLIDE begin in the side view", S(80), Y(200), 0, CHART_HIT_SIDE_NOTE, airSlide},
        {"AIR-SLIDE body in the side view", S(160), Y(250), 0, CHART_HIT_SIDE_BODY, airSlide},
        {"AIR-SLIDE hidden: nothing there", S(160), Y(250), 0, CHART_HIT_NONE, nullptr,
         Hiding(NoteKind::AIRSLIDE)},

        // Long-note bodies come last; the HOLD body answers whatever the filter says.
        {"HOLD body", X(6), Y(400), 0, CHART_HIT_LONG_BODY, hold},
        {"HOLD body with HOLD hidden", X(6), Y(400), 0, CHART_HIT_LONG_BODY, hold, Hiding(NoteKind::HOLD)},
        {"HOLD begin head", X(6), Y(350), 0, CHART_HIT_NOTE, hold},
        {"SLIDE body", X(2), Y(400), 0, CHART_HIT_LONG_BODY, slide},
        {"SLIDE body with SLIDE hidden", X(2), Y(400), 0, CHART_HIT_NONE, nullptr, Hiding(NoteKind::SLIDE)},
        {"SLIDE end head", X(2), Y(450), 0, CHART_HIT_NOTE, slide->children.front()},
    };
    Check(cases);

    // The zone's reference corner and fractions.
    const ChartHitInfo head = At(X(0) + 60, Y(100) - 2); // lane 60 / 17 of the wide TAP's 4
    EXPECT_EQ(head.object, tapWide);
    EXPECT_NEAR(head.relativeX, 60.0 / 17.0 / 4.0, 1e-6);
    EXPECT_FLOAT_EQ(head.relativeY, 0.5f);
    EXPECT_EQ(head.offsetX, 60);
    EXPECT_EQ(head.offsetY, -2);
    // The arrow's left edge, 23 DIPs left of its centre, gives relativeX 0; offsetY is measured
    // from the note's line.
    const ChartHitInfo arrow = At(arrowCentre - 23, Y(300) - 30);
    EXPECT_EQ(arrow.object, air);
    EXPECT_FLOAT_EQ(arrow.relativeX, 0.0f);
    EXPECT_EQ(arrow.offsetY, -30);
}

// The extra width leaves the BPM, timeline and note-speed columns room between the lanes and the
// scroll bar.
TEST_F(HitTest, EventMarkersAndReferenceImages) {
    state->width = 1000; // room for all three event columns left of the scroll bar
    l = Layout();
    const int32_t R = l.laneRight;
    const int32_t L = l.laneLeft;
    auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
    bpm->tick = 150;
    Chart().bpmEvents.push_back(bpm);
    auto otherTimeline = ChuniChartObject::create<ChuniChartEventTimeline>();
    otherTimeline->tick = 200;
    otherTimeline->timeline = 1;
    auto timeline = ChuniChartObject::create<ChuniChartEventTimeline>();
    timeline->tick = 250;
    Chart().timelineEvents = {otherTimeline, timeline};
    auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    speed->tick = 450;
    Chart().noteSpeedEvents.push_back(speed);
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 0;
    beat->numerator = 4;
    beat->denominator = 4;
    Chart().beatEvents.push_back(beat);
    auto shortImage = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    shortImage->tick = 20;
    shortImage->length = 40; // 40 DIPs: only its two edge zones
    auto tallImage = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    tallImage->tick = 300;
    tallImage->length = 100;
    Chart().referenceImages = {shortImage, tallImage};
    Changed();

    // Hiding the events byte does not change the hit test, as the second case shows, though the
    // rubber band honours it.
    NoteKindFilter noEvents;
    noEvents.visible[NoteKindFilter::kEventsIndex] = 0;
    // Markers fill the 20 rows just above their tick's line. The BPM column ends before R + 50,
    // the timeline label lies at R + 60 and the note-speed label at R + 120, and both also answer
    // at R + 10. The time signature sits left of the lanes. Images answer in the handle column R +
    // 15..R + 19: a 40-tick image is all edge zone, while a 100-tick image has a body in its
    // middle.
    const std::vector<Case> cases = {
        {"BPM marker", R + 10, Y(150) - 10, 0, CHART_HIT_BPM, bpm},
        {"the events byte takes no part", R + 10, Y(150) - 10, 0, CHART_HIT_BPM, bpm, noEvents},
        {"BPM marker top row", R, Y(150) - 20, 0, CHART_HIT_BPM, bpm},
        {"above the marker", R + 10, Y(150) - 21, 0, CHART_HIT_NONE, nullptr},
        {"on the event's line", R + 10, Y(150), 0, CHART_HIT_NONE, nullptr},
        {"right of the BPM marker", R + 50, Y(150) - 10, 0, CHART_HIT_NONE, nullptr},
        {"timeline of another timeline", R + 60, Y(200) - 10, 0, CHART_HIT_NONE, nullptr},
        {"timeline marker", R + 60, Y(250) - 10, 0, CHART_HIT_TIMELINE, timeline},
        {"timeline answers left of its label", R + 10, Y(250) - 10, 0, CHART_HIT_TIMELINE, timeline},
        {"note-speed marker", R + 120, Y(450) - 10, 0, CHART_HIT_NOTE_SPEED, speed},
        {"note speed answers left of its label", R + 10, Y(450) - 10, 0, CHART_HIT_NOTE_SPEED, speed},
        {"time-signature marker", L - 50, Y(0) - 10, 0, CHART_HIT_BEAT, beat},
        {"right of the time-signature marker", L - 32, Y(0) - 10, 0, CHART_HIT_NONE, nullptr},
        {"short image, top edge", R + 15, Y(60) + 10, 0, CHART_HIT_REFERENCE_IMAGE_EDGE, shortImage},
        {"short image, its middle is edge too", R + 15, Y(40), 0, CHART_HIT_REFERENCE_IMAGE_EDGE, shortImage},
        {"tall image, middle", R + 15, Y(350), 0, CHART_HIT_REFERENCE_IMAGE, tallImage},
        {"tall image, bottom edge", R + 19, Y(300) - 1, 0, CHART_HIT_REFERENCE_IMAGE_EDGE, tallImage},
        {"right of the handle column", R + 20, Y(350), 0, CHART_HIT_NONE, nullptr},
    };
    Check(cases);

    // offsetY is measured from the line of the grabbed edge: 5 below the top at Y(60), and 5 above
    // the bottom at Y(20). relativeY below 0.5 marks the top zone, and 0.5 or more marks the
    // bottom one.
    const ChartHitInfo top = At(R + 15, Y(60) + 5);
    EXPECT_LT(top.relativeY, 0.5f);
    EXPECT_EQ(top.offsetY, 5);
    const ChartHitInfo bottom = At(R + 15, Y(20) - 5);
    EXPECT_GE(bottom.relativeY, 0.5f);
    EXPECT_EQ(bottom.offsetY, -5);
}

TEST_F(HitTest, ScrollBarParts) {
    state->zoomLevel = 0;
    // The offsets show where each part starts: the bar at x 782 and the thumb at 786, both page
    // areas at the track's start y 20, and the down arrow at 584. The strips count from y 0, and
    // the thumb's offsetY counts from its top, 188.
    state->scrollTick = 4500; // thumb in the middle of the track: 188..412
    l = Layout();
    struct Part {
        int32_t y;
        ChartHitKind kind;
        int32_t offsetX, offsetY;
    };
    const Part parts[] = {
        {5, CHART_HIT_SCROLL_LINE_UP, 8, 5},    {18, CHART_HIT_SCROLL_STRIP, 8, 18},
        {100, CHART_HIT_SCROLL_PAGE_UP, 8, 80}, {188, CHART_HIT_SCROLL_THUMB, 4, 0},
        {411, CHART_HIT_SCROLL_THUMB, 4, 223},  {412, CHART_HIT_SCROLL_PAGE_DOWN, 8, 392},
        {582, CHART_HIT_SCROLL_STRIP, 8, 582},  {599, CHART_HIT_SCROLL_LINE_DOWN, 8, 15},
    };
    for (const Part& part : parts) {
        const ChartHitInfo hit = At(790, part.y);
        EXPECT_EQ(hit.kind, part.kind) << part.y;
        EXPECT_EQ(hit.offsetX, part.offsetX) << part.y;
        EXPECT_EQ(hit.offsetY, part.offsetY) << part.y;
        EXPECT_EQ(hit.object, nullptr);
    }
    EXPECT_EQ(At(781, 100).kind, CHART_HIT_NONE);
}

// While playing, notes give no hit but the position is still computed, and the scroll bar answers.
TEST_F(HitTest, DuringPlaybackOnlyTheScrollBarAnswers) {
    auto tap = Add(MakeNote(NoteKind::TAP, 0, 100, 0, 4));
    state->playing = true;
    const ChartHitInfo hit = At(X(2), Y(100));
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.position.tick, 100);
    EXPECT_EQ(At(790, 5).kind, CHART_HIT_SCROLL_LINE_UP);
    state->playing = false;
    EXPECT_EQ(At(X(2), Y(100)).object, tap);
}

// Counts its draws, commits nothing, and answers anywhere inside zone as a curved-slide start
// pointing at itself.
class FakeFloating : public FloatingObjectBase {
public:
    using FloatingObjectBase::FloatingObjectBase;
    ChartRect zone;
    int draws = 0;
    void Draw(CChartRenderer&, const ChartViewLayout&) override { ++draws; }
    bool HitTest(const ChartViewLayout&, ChartHitInfo& hit, float x, float y) override {
        // The point is truncated to integers before the zone test.
        if (!zone.Contains(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
            return false;
        }
        hit.hit = true;
        hit.kind = CHART_HIT_CURVED_SLIDE_START;
        // shared_from_this requires the object to be held by a shared_ptr already when HitTest
        // runs.
        hit.object = shared_from_this();
        return true;
    }
    void Commit(CTovalundDoc*, IDocumentView*) override {}
};

// The order checked is the selection frame first, then floating objects, then notes.
TEST_F(HitTest, SelectionFrameThenFloatingObjectsThenNotes) {
    auto tap = Add(MakeNote(NoteKind::TAP, 0, 100, 0, 4));
    auto other = Add(MakeNote(NoteKind::TAP, 0, 300, 8, 2));
    auto floating = ChuniChartObject::create<FakeFloating>();
    floating->zone = {0, 0, 780, 600};
    doc.floatingObjects.push_back(floating);

    // The floating object covers the view: it answers before any note.
    EXPECT_EQ(At(X(9), Y(300)).object, floating);
    EXPECT_EQ(At(X(9), Y(300)).kind, CHART_HIT_CURVED_SLIDE_START);

    // The selection frame answers before it.
    state->selection.push_back(tap);
    // The frame runs from X(0) to X(4) and from 3 DIPs above the TAP's line to 3 below. x == right
    // is outside it, so the floating object answers there. The top handle answers within 4 DIPs of
    // the centre, and the bottom handle down to bottom + 3.
    const int32_t left = X(0);
    const int32_t right = X(4);
    const int32_t top = Y(100) - 3;
    const int32_t bottom = Y(100) + 3;
    const int32_t cx = (left + right) / 2;
    struct Point {
        int32_t x, y;
        ChartHitKind kind;
    };
    const Point points[] = {
        {cx, top, CHART_HIT_SELECTION_TOP},          {cx - 4, top - 4, CHART_HIT_SELECTION_TOP},
        {cx + 4, top, CHART_HIT_SELECTION},          {cx, bottom + 3, CHART_HIT_SELECTION_BOTTOM},
        {left, bottom - 1, CHART_HIT_SELECTION},     {right, Y(100), CHART_HIT_CURVED_SLIDE_START},
        {cx, top - 5, CHART_HIT_CURVED_SLIDE_START},
    };
    for (const Point& point : points) {
        EXPECT_EQ(At(point.x, point.y).kind, point.kind) << point.x << "," << point.y;
    }
    // relativeX = 17 / (right - left) = 17 / 68 = 0.25, and relativeY = 3 / 6 from the top. The
    // frame is no chart object, so the object is null.
    const ChartHitInfo inside = At(left + 17, top + 3);
    EXPECT_FLOAT_EQ(inside.relativeX, 17.0f / static_cast<float>(right - left));
    EXPECT_FLOAT_EQ(inside.relativeY, 0.5f);
    EXPECT_EQ(inside.offsetX, 17);
    EXPECT_EQ(inside.offsetY, 3);
    EXPECT_EQ(inside.object, nullptr);

    // Skipping the selection (Ctrl held) reaches the floating object; without it, the note.
    EXPECT_EQ(At(cx, top, 0, NoteKindFilter(), true).object, floating);
    // With the floating object gone, the point inside the frame reaches the TAP when the selection
    // is ignored; outside the frame the other TAP answers normally.
    doc.floatingObjects.clear();
    EXPECT_EQ(At(cx, Y(100), 0, NoteKindFilter(), true).object, tap);
    EXPECT_EQ(At(X(9), Y(300)).object, other);
}

// A selection that reaches the ends of the pixel range must not overflow while the frame and its
// handles are computed.
TEST_F(HitTest, SelectionFrameOfFarObjects) {
    // At zoom 9 the tick at the int32 maximum and the very wide note put the frame's edges far off
    // screen; relativeX must still fall in 0..1.
    state->zoomLevel = 9;
    auto high = Add(MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max(), 0, 4));
    auto wide = Add(MakeNote(NoteKind::TAP, 0, 0, -2000000000, std::numeric_limits<int32_t>::max()));
    state->selection = {high, wide};
    const ChartHitInfo hit = At(400, 300);
    EXPECT_EQ(hit.kind, CHART_HIT_SELECTION);
    EXPECT_GE(hit.relativeX, 0.0f);
    EXPECT_LE(hit.relativeX, 1.0f);
}

TEST_F(HitTest, RangeSelectionHover) {
    // The lanes are given in reverse. The rectangle spans from lane 2 to lane 6, the right edge of
    // lane 5, and from Y(200) at the top to Y(100) at the bottom, since later ticks lie higher up.
    // The offsets count from its left and top.
    state->rangeLaneA = 5;
    state->rangeLaneB = 2;
    state->rangeTickA = 100;
    state->rangeTickB = 200;
    const ChartRect expected{static_cast<int32_t>(l.LaneToXd(2)), Y(200), static_cast<int32_t>(l.LaneToXd(6)),
                             Y(100)};
    const ChartHitInfo inside = renderer.HitTestSelectedRange(X(3), Y(150));
    EXPECT_TRUE(inside.hit);
    EXPECT_EQ(inside.kind, CHART_HIT_SELECTION);
    EXPECT_EQ(inside.objectRect, expected);
    EXPECT_EQ(inside.offsetX, X(3) - expected.left);
    EXPECT_EQ(inside.offsetY, Y(150) - expected.top);
    EXPECT_FLOAT_EQ(inside.relativeY, 0.5f);
    EXPECT_TRUE(renderer.HitTestSelectedRange(expected.right, expected.bottom).hit); // inclusive edges
    // One DIP right of the rectangle, or one tick above its top, misses.
    EXPECT_FALSE(renderer.HitTestSelectedRange(expected.right + 1, Y(150)).hit);
    EXPECT_FALSE(renderer.HitTestSelectedRange(X(3), Y(201)).hit);
}

TEST_F(HitTest, RubberBandCollection) {
    auto slide = Add(MakeLong(NoteKind::SLIDE, 100, 2, 4, {{LongAttribute::EN, 300, 2, 4}}));
    auto click = Add(MakeNote(NoteKind::CLICK, 0, 150, 0, 1));
    auto tap = Add(MakeNote(NoteKind::TAP, 0, 120, 3, 2));
    auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
    bpm->tick = 150;
    Chart().bpmEvents.push_back(bpm);
    auto otherTimeline = ChuniChartObject::create<ChuniChartEventTimeline>();
    otherTimeline->tick = 150;
    otherTimeline->timeline = 3;
    Chart().timelineEvents.push_back(otherTimeline);

    std::vector<std::shared_ptr<ChuniChartObject>> list;
    // Sets the band, collects, checks that the returned count equals the list size, and returns a
    // copy of the list.
    auto band = [&](float laneA, float laneB, int32_t tickA, int32_t tickB, bool single,
                    const NoteKindFilter& filter = NoteKindFilter()) {
        state->bandVisible = true;
        state->bandStartLane = laneA;
        state->bandEndLane = laneB;
        state->bandStartTick = tickA;
        state->bandEndTick = tickB;
        const int32_t count = renderer.CollectNotesInRect(list, nullptr, filter, single);
        EXPECT_EQ(count, static_cast<int32_t>(list.size()));
        return list;
    };
    using List = std::vector<std::shared_ptr<ChuniChartObject>>;
    // The SLIDE's end lies outside: whole trees only, unless single notes are picked.
    EXPECT_EQ(band(1.5f, 7.2f, 50, 200, false), (List{tap}));
    // Reversed ticks still cover 50..200. Picking single notes takes the SLIDE's begin at 100
    // without its end at 300.
    EXPECT_EQ(band(1.5f, 7.2f, 200, 50, true), (List{slide, tap}));
    EXPECT_EQ(band(1.5f, 7.2f, 50, 320, false), (List{slide, slide->children.front(), tap}));
    // Picked one by one, a CLICK note only when the band covers all lanes.
    EXPECT_EQ(band(0.5f, 15.9f, 140, 160, true), (List{click}));
    EXPECT_EQ(band(1.2f, 15.9f, 140, 160, true), List{});
    // A BPM marker needs the band 50 DIPs right of the lanes (x(18.94)); other timelines never.
    EXPECT_EQ(band(0.0f, 19.0f, 140, 175, false), (List{click, bpm}));
    EXPECT_EQ(band(0.0f, 18.5f, 140, 175, false), (List{click}));
    NoteKindFilter noEvents;
    noEvents.visible[NoteKindFilter::kEventsIndex] = 0;
    EXPECT_EQ(band(0.0f, 19.0f, 140, 175, false, noEvents), (List{click}));
    // Hidden kinds are not collected, also as part of a tree.
    EXPECT_EQ(band(1.5f, 7.2f, 50, 320, false, Hiding(NoteKind::SLIDE)), (List{tap}));

    // Only the children of a given parent.
    state->bandStartLane = 0.0f;
    state->bandEndLane = 16.0f;
    state->bandStartTick = 0;
    state->bandEndTick = 500;
    // Given a parent, only its children are collected, so the TAP and the CLICK inside the band
    // are left out.
    EXPECT_EQ(renderer.CollectNotesInRect(list, slide, NoteKindFilter(), true), 1);
    EXPECT_EQ(list.front(), slide->children.front());

    // With the band hidden, nothing is collected and the list, which held the previous result, is
    // emptied.
    state->bandVisible = false;
    EXPECT_EQ(renderer.CollectNotesInRect(list, nullptr, NoteKindFilter(), true), 0);
    EXPECT_TRUE(list.empty());
}

// A tree passes only if every node does: a TAP whose AIR-SLIDE child is hidden fails, while a lone
// TAP still passes.
TEST(NoteTreePassesFilter, EveryDescendantMustBeShown) {
    auto tap = MakeNote(NoteKind::TAP, 0, 0, 0, 4);
    auto airSlide = MakeLong(NoteKind::AIRSLIDE, 0, 0, 4, {{LongAttribute::EN, 480, 0, 4}});
    tap->AddChild(airSlide);
    NoteKindFilter filter;
    EXPECT_TRUE(NoteTreePassesFilter(*tap, filter));
    filter.visible[NoteKind::AIRSLIDE] = 0;
    EXPECT_FALSE(NoteTreePassesFilter(*tap, filter));
    EXPECT_TRUE(NoteTreePassesFilter(*MakeNote(NoteKind::TAP, 0, 0, 0, 4), filter));
    // Kinds without a row of their own go with "all kinds", so that a note of any kind can be picked.
    for (int32_t kind : {0, NoteKind::AIRCRUSH_WITHOUT_AT, 13, 99, 255, -1}) {
        SCOPED_TRACE(kind);
        auto odd = MakeNote(kind, 0, 0, 0, 4);
        filter.visible[NoteKindFilter::kAllKindsIndex] = 1;
        EXPECT_TRUE(NoteTreePassesFilter(*odd, filter));
        filter.visible[NoteKindFilter::kAllKindsIndex] = 0;
        EXPECT_FALSE(NoteTreePassesFilter(*odd, filter));
    }
    // A TAP keeps its own row, whatever "all kinds" says.
    EXPECT_TRUE(NoteTreePassesFilter(*MakeNote(NoteKind::TAP, 0, 0, 0, 4), filter));
}

} // namespace
