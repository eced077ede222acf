// Event markers and reference images: dragging, stretching and erasing them.

#include "tests/view/GestureFixture.h"

namespace {

// A chart with two tempo changes, one note-speed marker and one reference image, so each test has
// a neighbour of the same kind to collide with or a second item that must survive an erase.
class EventGestureTest : public GestureTest {
protected:
    EventGestureTest() {
        // The chart's first tempo change; the tests press its marker on tick 0's row and expect it
        // to stay at 120 BPM.
        bpm = Chart().bpmEvents.front();
        other = ChuniChartObject::create<ChuniChartEventBPMChange>();
        other->tick = 1920;
        other->bpm = 180.0;
        other->objectId = Chart().DrawId();
        // Each event takes a fresh id from DrawId before it is added.
        Chart().AddBPMChange(other);
        speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        speed->tick = 960;
        speed->speed = 0.5;
        speed->objectId = Chart().DrawId();
        Chart().AddNoteSpeedModifier(speed);
        image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        image->tick = 2400;
        image->length = 1920;
        image->path = u"missing.png";
        image->objectId = Chart().DrawId();
        Chart().referenceImages.push_back(image);
        // Marked after every addition, so IsModified starts false and only a gesture's own change
        // can make it true.
        doc.undoBuffer->MarkSavedPosition(); // the chart as saved
    }

    // A marker of the column that starts `column` DIPs right of the lanes, at a tick.
    ClientPoint Marker(int32_t column, int32_t tick) {
        const ChartViewLayout l = Layout();
        // The point 10 DIPs above the tick's row; the tests pass column 25 for tempo markers and
        // 125 for note-speed markers.
        return {l.laneRight + column, l.TickToY(tick) - 10};
    }
    // The image's upper edge is the row of its last tick: with tick 2400 and length 1920, that is
    // tick 4320.
    int32_t ImageTop() { return Layout().TickToY(image->tick + image->length); }
    int32_t ImageBottom() { return Layout().TickToY(image->tick); }
    int32_t ImageColumn() { return Layout().laneRight + 15; }
    // The pixel distance between two ticks' rows, added to a press point to drag it by that many
    // ticks.
    int32_t Dy(int32_t fromTick, int32_t toTick) {
        return Layout().TickToY(toTick) - Layout().TickToY(fromTick);
    }

    ChuniChartEventBPMChangePtr bpm;
    ChuniChartEventBPMChangePtr other;
    ChuniChartEventNoteSpeedModifierPtr speed;
    ChuniChartEventReferenceImagePtr image;
};

// ---- Markers ----

TEST_F(EventGestureTest, AMarkerIsDraggedInTimeAndStopsShortOfItsKind) {
    const ClientPoint from = Marker(25, 0);
    Press(from);
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveEvent);
    Move(Offset(from, 0, Dy(0, 960)));
    EXPECT_EQ(bpm->tick, 960);
    // Tick 1920 already holds the other tempo change, so the marker stays at 960 rather than share
    // a tick with one of its kind.
    Move(Offset(from, 0, Dy(0, 1920))); // onto the other tempo change: refused
    EXPECT_EQ(bpm->tick, 960);
    EXPECT_DOUBLE_EQ(bpm->bpm, 120.0);
    EXPECT_EQ(host.cursors.back(), CursorId::SizeNS);
    Release(Offset(from, 0, Dy(0, 1920)));
    EXPECT_EQ(Chart().bpmEvents.size(), 2u);
    // The whole drag, from press to release, makes a single undo step.
    ExpectOneStep(0);

    // A note-speed marker moves the same way.
    const ClientPoint speedAt = Marker(125, 960);
    Drag(speedAt, {Offset(speedAt, 0, Dy(960, 1440))});
    EXPECT_EQ(speed->tick, 1440);
    EXPECT_DOUBLE_EQ(speed->speed, 0.5);
    ExpectOneStep(1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(speed->tick, 960);
}

TEST_F(EventGestureTest, TheEraserDeletesAMarkerReleasedOnIt) {
    GetAppState().Tool = CommandId::ToolEraser;
    // Released away from the marker: nothing.
    const ClientPoint at = Marker(25, 1920);
    // The press starts on the marker but the release lands 60 DIPs above it, so the eraser deletes
    // nothing.
    Drag(at, {Offset(at, 0, -60)});
    EXPECT_EQ(Chart().bpmEvents.size(), 2u);
    ExpectNoStep(0);

    Click(at);
    ASSERT_EQ(Chart().bpmEvents.size(), 1u);
    EXPECT_EQ(Chart().bpmEvents.front(), bpm);
    ExpectOneStep(0);

    // A time signature too.
    const ChartViewLayout l = Layout();
    // The time-signature marker is pressed 60 DIPs left of the lanes, on tick 0's row.
    Click({l.laneLeft - 60, l.TickToY(0) - 10});
    EXPECT_TRUE(Chart().beatEvents.empty());
    ExpectOneStep(1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    // Two undos, one per erase, bring back both the tempo change and the time signature.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Chart().bpmEvents.size(), 2u);
    EXPECT_EQ(Chart().beatEvents.size(), 1u);
}

// ---- Reference images ----

// Images keep no undo records, but moving, stretching or removing one still makes the chart one to
// save.
TEST_F(EventGestureTest, MovingAnImageMarksTheChartModifiedWithoutAnUndoStep) {
    ASSERT_FALSE(doc.IsModified());
    // The middle of the image's span, away from both ends, so the press moves the image rather
    // than stretching it.
    const ClientPoint middle = {ImageColumn(), (ImageTop() + ImageBottom()) / 2};
    Press(middle);
    ASSERT_EQ(S().currentActionType, MouseActionType::ReferenceImageMove);
    Move(Offset(middle, 0, Dy(2400, 3360)));
    EXPECT_EQ(image->tick, 3360);
    EXPECT_EQ(image->length, 1920);
    EXPECT_GT(host.repaintsNow, 0);
    Release(Offset(middle, 0, Dy(2400, 3360)));
    EXPECT_TRUE(doc.IsModified());
    ExpectNoStep(0);
}

TEST_F(EventGestureTest, EscapePutsAnImageBack) {
    const ClientPoint middle = {ImageColumn(), (ImageTop() + ImageBottom()) / 2};
    Press(middle);
    Move(Offset(middle, 0, Dy(2400, 4800)));
    EXPECT_EQ(image->tick, 4800);
    // Cancelling restores the tick the image had at the press, and the length is untouched.
    view->CancelMouseAction();
    EXPECT_EQ(image->tick, 2400);
    EXPECT_EQ(image->length, 1920);
}

TEST_F(EventGestureTest, StretchingAnImageKeepsItAtLeast120TicksLong) {
    struct Case {
        bool upperEnd;
        int32_t toTick;
        int32_t tick;
        int32_t length;
        const char* what;
    };
    // The minimum holds from either end: the upper end dragged below the start keeps the tick and
    // sets length 120, while the lower end dragged past 4320 to 4800 moves the tick there and also
    // sets length 120.
    const Case cases[] = {
        {true, 4800, 2400, 2400, "upper end up"},
        {true, 1440, 2400, 120, "upper end below the start"},
        {false, 1920, 1920, 2400, "lower end down"},
        {false, 4800, 4800, 120, "lower end above the upper end"},
    };
    for (const Case& c : cases) {
        image->tick = 2400;
        image->length = 1920;
        // Each case resets the image and the saved position, so IsModified reflects only that
        // case's stretch.
        doc.undoBuffer->MarkSavedPosition();
        // Five DIPs inside an end grabs that end; the upper end sits at tick 4320 and the lower
        // end at 2400.
        const ClientPoint end = {ImageColumn(), c.upperEnd ? ImageTop() + 5 : ImageBottom() - 5};
        const int32_t endTick = c.upperEnd ? 4320 : 2400;
        Press(end);
        ASSERT_EQ(S().currentActionType, MouseActionType::ReferenceImageResize) << c.what;
        Move(Offset(end, 0, Dy(endTick, c.toTick)));
        Release(Offset(end, 0, Dy(endTick, c.toTick)));
        EXPECT_EQ(image->tick, c.tick) << c.what;
        EXPECT_EQ(image->length, c.length) << c.what;
        EXPECT_TRUE(doc.IsModified()) << c.what;
    }
    // None of the four stretches records an undo step.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(EventGestureTest, TheEraserRemovesAnImageReleasedOnIt) {
    GetAppState().Tool = CommandId::ToolEraser;
    // A second image at tick 6000 shows that the erase removes only the image under the release.
    auto second = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    second->tick = 6000;
    second->length = 960;
    second->objectId = Chart().DrawId();
    Chart().referenceImages.push_back(second);
    const ClientPoint middle = {ImageColumn(), (ImageTop() + ImageBottom()) / 2};

    // Released 40 DIPs left of the column and off the image, so it survives and the chart stays
    // unmodified.
    Drag(middle, {{middle.x - 40, middle.y}});
    EXPECT_EQ(Chart().referenceImages.size(), 2u);
    EXPECT_FALSE(doc.IsModified());

    Click(middle);
    ASSERT_EQ(Chart().referenceImages.size(), 1u);
    EXPECT_EQ(Chart().referenceImages.front(), second);
    EXPECT_TRUE(doc.IsModified());
    ExpectNoStep(0);
}

} // namespace
