// Picking, the rubber band, moving and scaling the selection, the eraser and the scroll bar.

#include "tests/view/GestureFixture.h"

#include <set>

namespace {

class SelectionGestureTest : public GestureTest {
protected:
    // Raw pointers in a set let selections be compared without regard to their order.
    std::set<ChuniChartObject*> Selected() {
        std::set<ChuniChartObject*> out;
        for (const auto& o : S().selection) {
            out.insert(o.get());
        }
        return out;
    }
    ChuniChartEventBPMChangePtr AddBpm(int32_t tick, double bpm) {
        // Each helper gives the new event a fresh draw id before adding it to the chart.
        auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
        e->tick = tick;
        e->bpm = bpm;
        e->objectId = Chart().DrawId();
        Chart().AddBPMChange(e);
        return e;
    }
    ChuniChartEventTimelinePtr AddTimeline(int32_t tick, int32_t timeline, double speed) {
        auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
        e->tick = tick;
        e->timeline = timeline;
        e->speed = speed;
        e->objectId = Chart().DrawId();
        Chart().AddTimelineEvent(e);
        return e;
    }
    ChuniChartEventNoteSpeedModifierPtr AddNoteSpeed(int32_t tick, double speed) {
        auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        e->tick = tick;
        e->speed = speed;
        e->objectId = Chart().DrawId();
        Chart().AddNoteSpeedModifier(e);
        return e;
    }
    // A point inside the selection frame, away from its handles: over the given object.
    ClientPoint InFrame(const std::shared_ptr<ChuniChartObject>& object) { return On(object, 0.2); }
};

// ---- Pick ----

TEST_F(SelectionGestureTest, CtrlClickPicksTheStackAtTheNotesTickAndTakesItOutAgain) {
    // `AddTapWithAir` returns the AIR; its parent is the TAP that carries it.
    const ChuniNotePtr air = AddTapWithAir(960, 2, 4);
    const ChuniNotePtr tap = air->parent.lock();
    // The chart's first tempo change, which the marker column click below picks.
    const auto bpm = Chart().bpmEvents.front();
    const size_t before = Steps();

    // A Ctrl-click on the TAP picks the TAP and the AIR standing on it.
    Click(On(tap), MouseKeyFlags::Control);
    EXPECT_EQ(Selected(), (std::set<ChuniChartObject*>{tap.get(), air.get()}));
    EXPECT_TRUE(S().pickedSelection);
    // The pick repaints once right away and finishes on the click, so it neither records a step
    // nor keeps the mouse captured.
    EXPECT_EQ(host.repaintsNow, 1);
    ExpectNoStep(before);
    EXPECT_FALSE(host.captured);

    const ChartViewLayout l = Layout();
    // Ten DIPs above tick 0 in the first marker column right of the lanes, where the first tempo
    // change is drawn; Ctrl adds it to the pick.
    Click({l.laneRight + 25, l.TickToY(0) - 10}, MouseKeyFlags::Control);
    EXPECT_EQ(Selected().count(bpm.get()), 1u);

    // Ctrl-clicking the same stack again removes the TAP and the AIR and keeps the tempo change.
    Click(On(tap), MouseKeyFlags::Control);
    EXPECT_EQ(Selected(), (std::set<ChuniChartObject*>{bpm.get()}));
    ExpectNoStep(before);
}

// ---- Rubber band ----

TEST_F(SelectionGestureTest, TheBandSelectsWholeTreesInsideItAndMovesTheCursor) {
    GetAppState().Tool = CommandId::ToolRangeSelect;
    const ChuniNotePtr inside = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 2, 4));
    const ChuniNotePtr air = AddTapWithAir(1440, 6, 2);
    // A SLIDE whose end lies beyond the band.
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 960, 10, 2, {{LongAttribute::ST, 1440, 10, 2}, {LongAttribute::EN, 4800, 10, 2}}));
    const ChuniNotePtr old = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 6000, 0, 4));
    S().selection = {old};
    const size_t before = Steps();

    const ClientPoint from = At(0.5, 720);
    // The band runs from lane 0.5 at tick 720 to lane 13.5 at tick 1920, through an intermediate
    // point that does not change the result.
    Drag(from, {At(8.0, 1200), At(13.5, 1920)});
    // The TAP at 960 and the AIR stack at 1440 lie inside; the SLIDE is left out whole because its
    // end at 4800 lies outside, and the old selection is replaced.
    EXPECT_EQ(Selected(), (std::set<ChuniChartObject*>{inside.get(), air.get(), air->parent.lock().get()}));
    EXPECT_FALSE(S().bandVisible);
    EXPECT_FALSE(S().pickedSelection);
    // The cursor moves to the band's starting tick, 720, and the shell is told its time in seconds
    // once.
    EXPECT_EQ(S().cursorTick, 720);
    ASSERT_EQ(shell.gestureSync.cursorSeconds.size(), 1u);
    EXPECT_DOUBLE_EQ(shell.gestureSync.cursorSeconds[0], Chart().TickToSeconds(720));
    ExpectNoStep(before);

    // With Shift the band takes single notes: the SLIDE's begin and relay, not its end.
    Drag(from, {At(13.5, 1920)}, MouseKeyFlags::Shift);
    EXPECT_EQ(Selected().count(slide.get()), 1u);
    EXPECT_EQ(Selected().count(slide->children[0].get()), 1u);
    EXPECT_EQ(Selected().count(slide->children[1].get()), 0u);

    // With Ctrl the band adds to the selection.
    S().selection = {old};
    // The band up to lane 6.5 at tick 1000 reaches only the TAP at 960 in lanes 2 to 6; the AIR
    // stack at 1440 stays out.
    Drag(from, {At(6.5, 1000)}, MouseKeyFlags::Control);
    EXPECT_EQ(Selected(), (std::set<ChuniChartObject*>{old.get(), inside.get()}));
    ExpectNoStep(before);
}

TEST_F(SelectionGestureTest, ABandWithoutExtentSelectsNothingAndAClickOnlyMovesTheCursor) {
    GetAppState().Tool = CommandId::ToolRangeSelect;
    Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 2, 4));
    const ChuniNotePtr old = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 6000, 0, 4));
    struct Case {
        ClientPoint to;
        const char* what;
    };
    // The cases are a purely sideways move, a purely vertical move and a press released on the
    // spot.
    for (const Case& c : {Case{At(14.0, 960), "sideways only"}, Case{At(0.5, 2400), "along one lane"},
                          Case{At(0.5, 960), "a click"}}) {
        // A selection is set each time to show that even a band without extent clears it.
        S().selection = {old};
        Press(At(0.5, 960));
        Move(c.to);
        EXPECT_FALSE(S().bandVisible) << c.what;
        Release(c.to);
        EXPECT_TRUE(S().selection.empty()) << c.what;
        // In every case the cursor goes to the press tick, 960.
        EXPECT_EQ(S().cursorTick, 960) << c.what;
    }
    EXPECT_EQ(Steps(), 0u);
}

// ---- Move the selection ----

TEST_F(SelectionGestureTest, DraggingInsideTheFrameMovesNotesAndSpeedEventsAsOneStep) {
    const ChuniNotePtr air = AddTapWithAir(960, 4, 4);
    const ChuniNotePtr tap = air->parent.lock();
    const auto bpm = AddBpm(1440, 180.0);
    const auto beat = Chart().beatEvents.front();
    // The selection holds notes, a tempo change and the chart's first time signature.
    S().selection = {tap, air, bpm, beat};
    const std::string before = DumpChart(Chart());
    const size_t steps = Steps();

    // 2.7 lanes to the right and two beats later: two whole lanes.
    const ClientPoint from = InFrame(tap);
    // 2.7 lanes at 17 DIPs each, which the preview turns into an offset of 2 whole lanes.
    const ClientPoint to = Offset(from, static_cast<int32_t>(2.7 * 17), 0);
    // Keeps the press point's offset within the frame while moving from tick 960 to tick 1920, a
    // tick offset of 960.
    const ClientPoint later = {to.x, Layout().TickToY(1920) + (from.y - Layout().TickToY(960))};
    Press(from);
    // A press inside the frame starts the move gesture rather than a band or a pick.
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveSelection2);
    Move(later);
    EXPECT_TRUE(S().dragPreviewActive);
    EXPECT_EQ(S().dragPreviewLaneOffset, 2);
    EXPECT_EQ(S().dragPreviewTickOffset, 960);
    EXPECT_EQ(tap->tick, 960); // only previewed while dragging
    Release(later);

    EXPECT_FALSE(S().dragPreviewActive);
    // The TAP in lane 4 lands in lane 6 at tick 1920, and its AIR moves with it.
    EXPECT_EQ(tap->x, 6);
    EXPECT_EQ(tap->tick, 1920);
    EXPECT_EQ(air->x, 6);
    EXPECT_EQ(air->tick, 1920);
    // The tempo change moves by the same 960 ticks, from 1440 to 2400.
    EXPECT_EQ(bpm->tick, 2400);
    EXPECT_EQ(beat->measure, 0); // time signatures stay
    EXPECT_EQ(S().selection.size(), 4u);
    ExpectOneStep(steps);
    EXPECT_EQ(host.beeps, 0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    // One undo brings the whole chart back to its dump from before the move.
    EXPECT_EQ(DumpChart(Chart()), before);
}

TEST_F(SelectionGestureTest, TheSelectionStaysInsideTheLanesAndAboveTickZero) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 3, 4));
    S().selection = {tap};
    const ClientPoint from = InFrame(tap);
    // Dragging 20 lanes left and past tick 0 clamps the TAP to lane 0 and tick 0.
    Drag(from, {At(-20.0, 0), Offset(At(-20.0, 0), 0, 400)});
    EXPECT_EQ(tap->x, 0);
    EXPECT_EQ(tap->tick, 0);
    Drag(InFrame(tap), {At(40.0, 480)});
    // Dragging to lane 40 stops the width-4 TAP at lane 12.
    EXPECT_EQ(tap->x, 12);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(SelectionGestureTest, ALongNotesPiecesKeepTheirLaneAndOrder) {
    const ChuniNotePtr hold = Add(MakeLong(NoteKind::HOLD, 960, 4, 4, {{LongAttribute::EN, 1920, 4, 4}}));
    const ChuniNotePtr end = hold->children.front();
    S().selection = {end};
    const size_t steps = Steps();

    // The end moved alone sideways and later stays in its HOLD's lane.
    const ClientPoint from = InFrame(end);
    // Three lanes right and from tick 1920 to 2400, keeping the press point's offset in the frame.
    Drag(from, {{from.x + 3 * 17, Layout().TickToY(2400) + (from.y - Layout().TickToY(1920))}});
    // The end stays in lane 4 with its HOLD while its tick changes.
    EXPECT_EQ(end->x, 4);
    EXPECT_EQ(end->tick, 2400);
    ExpectOneStep(steps);

    // The whole HOLD moved sideways takes its end along.
    S().selection = {hold};
    const ClientPoint begin = InFrame(hold);
    // Two lanes plus 5 DIPs, which moves the HOLD by two lanes.
    Drag(begin, {Offset(begin, 2 * 17 + 5, 0)});
    EXPECT_EQ(hold->x, 6);
    EXPECT_EQ(end->x, 6);
}

TEST_F(SelectionGestureTest, AMoveThatBreaksALongNoteIsRolledBackWithABeep) {
    const ChuniNotePtr hold = Add(MakeLong(NoteKind::HOLD, 960, 4, 4, {{LongAttribute::EN, 1920, 4, 4}}));
    const ChuniNotePtr end = hold->children.front();
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 2400, 8, 4, {{LongAttribute::ST, 2880, 8, 4}, {LongAttribute::EN, 3360, 8, 4}}));
    const ChuniNotePtr relay = slide->children[0];
    struct Case {
        std::shared_ptr<ChuniChartObject> moved;
        int32_t toTick;
        const char* what;
    };
    // Each case moves one piece so that it lands before or on a neighbouring piece of its own long
    // note.
    const Case cases[] = {
        {end, 480, "a HOLD's end before its begin"},
        {end, 960, "a HOLD's end onto its begin"},
        {relay, 3600, "a relay after its SLIDE's end"},
        {relay, 2400, "a relay onto its SLIDE's begin"},
    };
    // The beep count rises by one per refused move, so each case must beep exactly once.
    int beeps = 0;
    for (const Case& c : cases) {
        S().selection = {c.moved};
        const std::string before = DumpChart(Chart());
        const size_t steps = Steps();
        const ClientPoint from = InFrame(c.moved);
        const auto* note = static_cast<const ChuniNote*>(c.moved.get());
        // The vertical distance from the piece's tick to the target tick, with no sideways part.
        const int32_t dy = Layout().TickToY(c.toTick) - Layout().TickToY(note->tick);
        Drag(from, {Offset(from, 0, dy)});
        // A refused move leaves the chart as it was, records no step and ends the preview.
        EXPECT_EQ(DumpChart(Chart()), before) << c.what;
        EXPECT_EQ(host.beeps, ++beeps) << c.what;
        ExpectNoStep(steps);
        EXPECT_FALSE(S().dragPreviewActive);
    }
}

// Two events of one kind on one tick cannot both stay: undo would lose one.
TEST_F(SelectionGestureTest, MovingSpeedEventsOntoEventsOfTheirKindIsRolledBack) {
    const std::shared_ptr<ChuniChartObject> tempo = AddBpm(960, 150.0);
    AddBpm(1920, 200.0);
    const std::shared_ptr<ChuniChartObject> noteSpeed = AddNoteSpeed(960, 0.5);
    AddNoteSpeed(1920, 2.0);
    const auto line = AddTimeline(960, 0, 2.0);
    AddTimeline(1920, 1, 0.5); // another timeline
    // The drag distance from tick 960 to tick 1920, where another event of each kind stands.
    const int32_t dy = Layout().TickToY(1920) - Layout().TickToY(960);
    // Each marker column starts this many DIPs right of the lanes.
    const struct {
        std::shared_ptr<ChuniChartObject> moved;
        int32_t column;
        const char* what;
    } refused[] = {
        {tempo, 25, "a tempo change onto another"},
        {noteSpeed, 125, "a note-speed event onto another"},
    };
    int beeps = 0;
    for (const auto& c : refused) {
        S().selection = {c.moved};
        const std::string before = DumpChart(Chart());
        // Ten DIPs above tick 960 in the event's marker column.
        const ClientPoint at = {Layout().laneRight + c.column, Layout().TickToY(960) - 10};
        Drag(at, {Offset(at, 0, dy)});
        EXPECT_EQ(DumpChart(Chart()), before) << c.what;
        EXPECT_EQ(host.beeps, ++beeps) << c.what;
        EXPECT_EQ(Steps(), 0u) << c.what;
    }

    // A timeline-speed event may share its tick with one of another timeline.
    S().selection = {line};
    const ClientPoint lineAt = {Layout().laneRight + 75, Layout().TickToY(960) - 10};
    Drag(lineAt, {Offset(lineAt, 0, dy)});
    EXPECT_EQ(line->tick, 1920);
    EXPECT_EQ(host.beeps, beeps);
    // The timeline-speed move is the only step, since both refused moves recorded none.
    EXPECT_EQ(Steps(), 1u);
}

// ---- Scale the selection ----

TEST_F(SelectionGestureTest, TheTopHandleScalesAboutTheBottomEdge) {
    const ChuniNotePtr first = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 0, 4));
    const ChuniNotePtr second = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 0, 4));
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 1200, 4, 4, {{LongAttribute::ST, 1320, 4, 4}, {LongAttribute::EN, 1440, 4, 4}}));
    // The selection spans ticks 480 to 1440, where the SLIDE's end lies.
    S().selection = {first, second, slide, slide->children[0], slide->children[1]};
    const std::string before = DumpChart(Chart());
    const ChartViewLayout l = Layout();
    // A point midway across the frame, on the top edge of the SLIDE end's rectangle, which is the
    // top handle.
    const ClientPoint handle = {(l.LaneToX(0) + l.LaneToX(8)) / 2,
                                R().GetObjectRect(slide->children[1], &l, false).top};
    // Dragging the top from tick 1440 to 2400 about the bottom at 480 gives the scale (2400 - 480)
    // / (1440 - 480) = 2.
    const int32_t dy = l.TickToY(2400) - l.TickToY(1440);

    Press(handle);
    ASSERT_EQ(S().currentActionType, MouseActionType::ResizeSelection2);
    Move(Offset(handle, 0, dy));
    EXPECT_FLOAT_EQ(S().dragPreviewScale, 2.0f);
    EXPECT_EQ(S().dragPreviewPivotTick, 480);
    Release(Offset(handle, 0, dy));
    EXPECT_EQ(first->tick, 480);
    // Each tick becomes 480 + 2 × (tick - 480): 960 goes to 1440, 1200 to 1920, 1320 to 2160 and
    // 1440 to 2400.
    EXPECT_EQ(second->tick, 1440);
    EXPECT_EQ(slide->tick, 1920);
    EXPECT_EQ(slide->children[0]->tick, 2160);
    EXPECT_EQ(slide->children[1]->tick, 2400);
    EXPECT_FALSE(S().dragPreviewActive);
    ExpectOneStep(0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(DumpChart(Chart()), before);
}

TEST_F(SelectionGestureTest, AHandleDraggedPastTheOppositeEdgeKeepsTheScale) {
    const ChuniNotePtr first = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 0, 4));
    const ChuniNotePtr second = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 0, 4));
    S().selection = {first, second};
    const ChartViewLayout l = Layout();
    const ClientPoint bottom = {(l.LaneToX(0) + l.LaneToX(4)) / 2,
                                R().GetObjectRect(first, &l, false).bottom};
    // The bottom handle dragged to tick 2400, beyond the top edge at 960, which leaves the ticks
    // unchanged and records no step.
    Drag(bottom, {{bottom.x, l.TickToY(2400)}});
    EXPECT_EQ(first->tick, 480);
    EXPECT_EQ(second->tick, 960);
    EXPECT_EQ(Steps(), 0u);

    // A selection without tick span has nothing to scale.
    S().selection = {first};
    // With one note selected, a press on its top edge starts no drag.
    Press({bottom.x, R().GetObjectRect(first, &l, false).top});
    EXPECT_FALSE(S().actionDragging);
    Release(bottom);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(SelectionGestureTest, ScalingTempoChangesDeletesOnlyUnselectedEventsOnTheirTargets) {
    const ChuniNotePtr pivot = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 0, 4));
    // Twice as long about 960: 1440 lands where 1920 stands, which itself moves on to 2880; 2400 lands on
    // the unselected 3840, which goes.
    const auto a = AddBpm(1440, 150.0);
    const auto b = AddBpm(1920, 160.0);
    const auto c = AddBpm(2400, 170.0);
    const auto d = AddBpm(3840, 180.0);
    S().selection = {pivot, a, b, c};
    const std::string before = DumpChart(Chart());
    const ChartViewLayout l = Layout();
    // A point on the frame's top edge, which this selection puts at tick 2400, midway between the
    // lanes' left edge and 50 DIPs past their right edge.
    const ClientPoint handle = {(l.LaneToX(0) + l.laneRight + 50) / 2, l.TickToY(2400) - 20};
    Press(handle);
    ASSERT_EQ(S().currentActionType, MouseActionType::ResizeSelection2);
    // Moving the top from 2400 to 3840 about the pivot note at 960 gives (3840 - 960) / (2400 -
    // 960) = 2.
    Move({handle.x, l.TickToY(3840)});
    EXPECT_FLOAT_EQ(S().dragPreviewScale, 2.0f);
    Release({handle.x, l.TickToY(3840)});

    std::vector<std::pair<int32_t, double>> tempos;
    for (const auto& e : Chart().bpmEvents) {
        tempos.push_back({e->tick, e->bpm});
    }
    const std::vector<std::pair<int32_t, double>> expected = {
        {0, 120.0}, {1920, 150.0}, {2880, 160.0}, {3840, 170.0}};
    EXPECT_EQ(tempos, expected);
    ExpectOneStep(0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(DumpChart(Chart()), before);
    // Redo repeats the deletion: four tempo changes again, without the unselected one from 3840.
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Chart().bpmEvents.size(), 4u);
    EXPECT_EQ(std::count(Chart().bpmEvents.begin(), Chart().bpmEvents.end(), d), 0);
}

// ---- Eraser ----

TEST_F(SelectionGestureTest, AnEraserClickDeletesTheNoteUnderIt) {
    GetAppState().Tool = CommandId::ToolEraser;
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 0, 4));
    // An AIR-HOLD with only its end: erasing the end takes the whole AIR-HOLD, and leaves the AIR.
    const ChuniNotePtr air = AddTapWithAir(1440, 8, 4);
    auto airHold = MakeLong(NoteKind::AIRHOLD, 1440, 8, 4, {{LongAttribute::EN, 2400, 8, 4}});
    air->AddChild(airHold);
    Refresh();

    Click(On(tap));
    // Only the TAP that carries the AIR remains.
    EXPECT_EQ(Chart().notes.size(), 1u);
    ExpectOneStep(0);

    // Clicking the AIR-HOLD's end removes the whole AIR-HOLD from the AIR's children.
    Click(On(airHold->children.front()));
    EXPECT_TRUE(air->children.empty());
    ExpectOneStep(1);

    Click(At(2.0, 4800)); // nothing there
    ExpectNoStep(2);
    // A click on nothing posts no delete command either.
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(SelectionGestureTest, AnEraserBandSelectsWhatItEnclosesAndPostsTheDeleteCommand) {
    GetAppState().Tool = CommandId::ToolEraser;
    const ChuniNotePtr a = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 0, 4));
    const ChuniNotePtr b = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 4, 4));
    Add(MakeNote(NoteKind::TAP, LongAttribute::N, 2400, 4, 4));
    // The band from lane -0.5 at tick 240 to lane 9 at tick 1200 encloses the two first TAPs, but
    // not the one at 2400.
    Drag(At(-0.5, 240), {At(9.0, 1200)});
    EXPECT_EQ(Selected(), (std::set<ChuniChartObject*>{a.get(), b.get()}));
    // The deletion is the delete command's own step, run after the gesture.
    EXPECT_EQ(host.posted.size(), 1u);
    ExpectNoStep(0);
    // The posted command has not run yet, so all three notes are still in the chart.
    EXPECT_EQ(Chart().notes.size(), 3u);
}

// ---- Scroll bar ----

TEST_F(SelectionGestureTest, TheLineButtonsScrollAndRepeatWhileHeld) {
    const ClientPoint up = Middle(ScrollBar().upButton);
    S().scrollTick = 4800;
    // A zero extent makes the test independent of the chart's length.
    S().scrollExtent = 0;
    Press(up);
    ASSERT_EQ(S().currentActionType, MouseActionType::ScrollVert);
    // Pressing the button starts the repeat timer, and the scroll itself runs as posted work.
    EXPECT_EQ(host.timers.count(CTovalundView::kRepeatTimerId), 1u);
    host.RunPosted();
    // The up button scrolls toward later ticks by one line.
    EXPECT_EQ(S().scrollTick, 4800 + view->LineStep());
    for (int i = 0; i < 7; ++i) {
        view->OnTimer(CTovalundView::kRepeatTimerId);
    }
    host.RunPosted();
    // Seven repeat ticks followed by one run of posted work scroll by exactly one more line.
    EXPECT_EQ(S().scrollTick, 4800 + 2 * view->LineStep());
    // The scroll bar's gesture takes the edge auto-scroll ticks: no scrolling beyond the view's edge.
    Point({up.x, -400});
    view->OnTimer(CTovalundView::kAutoScrollTimerId);
    EXPECT_TRUE(host.posted.empty());
    Release(up);
    // Releasing the button stops every timer.
    EXPECT_TRUE(host.timers.empty());

    Click(Middle(ScrollBar().downButton));
    host.RunPosted();
    // The down button scrolls back by one line.
    EXPECT_EQ(S().scrollTick, 4800 + view->LineStep());
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(SelectionGestureTest, TheTrackPagesOnlyWhileThePointerStaysOverIt) {
    S().scrollTick = 0;
    S().scrollExtent = 100000;
    const ChartScrollBarGeometry g = ScrollBar();
    // Two DIPs below the top of the track, above the thumb at scroll tick 0.
    const ClientPoint aboveThumb = {(g.track.left + g.track.right) / 2, g.track.top + 2};
    Press(aboveThumb);
    host.RunPosted();
    const int32_t paged = S().scrollTick;
    // One page moves the view by its visible tick range.
    EXPECT_EQ(paged, Layout().visibleTicks);
    // The pointer moves onto the thumb: the repeat timer pages no more.
    Move(Middle(ScrollBar().thumb));
    for (int i = 0; i < 8; ++i) {
        view->OnTimer(CTovalundView::kRepeatTimerId);
    }
    host.RunPosted();
    EXPECT_EQ(S().scrollTick, paged);
    Release(Middle(ScrollBar().thumb));
}

TEST_F(SelectionGestureTest, TheThumbDragsTheViewAndSpringsBackFarSideways) {
    S().scrollTick = 0;
    S().scrollExtent = 100000;
    const ClientPoint thumb = Middle(ScrollBar().thumb);
    Press(thumb);
    Move(Offset(thumb, 0, -200));
    const int32_t dragged = S().scrollTick;
    // Dragging the thumb 200 DIPs up scrolls more than 20000 ticks into the 100000-tick extent.
    EXPECT_GT(dragged, 20000);
    Move(Offset(thumb, -150, -200));
    // Moving 150 DIPs sideways puts the view back at its start, and returning to 90 DIPs restores
    // the dragged position.
    EXPECT_EQ(S().scrollTick, 0);
    Move(Offset(thumb, -90, -200));
    EXPECT_EQ(S().scrollTick, dragged);
    Release(Offset(thumb, -90, -200));
    // Releasing at 90 DIPs sideways keeps the dragged position.
    EXPECT_EQ(S().scrollTick, dragged);

    // Escape puts the view back.
    Press(Middle(ScrollBar().thumb));
    Move(Offset(Middle(ScrollBar().thumb), 0, 100));
    EXPECT_NE(S().scrollTick, dragged);
    // Cancelling the gesture puts back the scroll position it started from.
    view->CancelMouseAction();
    EXPECT_EQ(S().scrollTick, dragged);
    EXPECT_EQ(Steps(), 0u);
}

// A view no taller than the thumb leaves the thumb no room: no drag (nothing divides by zero).
TEST_F(SelectionGestureTest, AViewTooShortForTheThumbHasNoThumbDrag) {
    for (int32_t height : {55, 50}) {
        host.height = height;
        view->OnSize(host.width, height);
        S().scrollTick = 0;
        S().scrollExtent = 100000;
        const ChartScrollBarGeometry g = ScrollBar();
        // At both heights the track is no longer than the thumb, so the thumb has no room to
        // travel.
        ASSERT_LE(g.track.bottom - g.track.top - (g.thumb.bottom - g.thumb.top), 0) << height;
        const ClientPoint thumb = Middle(g.thumb);
        // The thumb still belongs to the scroll bar's gesture, but a press does not start a drag,
        // so moving the pointer leaves the scroll at 0.
        ASSERT_EQ(GestureAt(thumb), MouseActionType::ScrollVert) << height;
        Press(thumb);
        EXPECT_FALSE(S().actionDragging) << height;
        Move(Offset(thumb, 0, 10));
        Release(Offset(thumb, 0, 10));
        EXPECT_EQ(S().scrollTick, 0) << height;
    }
}

} // namespace
