// The pen: placing notes and long notes, adding pieces, moving, resizing, the AIR direction drag, the
// side view, the AIR-CRUSH interval drag and the double-click.

#include "tests/view/GestureFixture.h"

namespace {

// Adds to the gesture fixture one helper for finding the note a click placed; each test starts
// from the fixture's new document scrolled to tick 0 and a reset AppState.
class NoteGestureTest : public GestureTest {
protected:
    // Treats the chart's last root as the one just placed. With no notes it yields nullptr instead
    // of calling back() on an empty vector, so ASSERT_NE stops the test cleanly.
    ChuniNotePtr LastRoot() { return Chart().notes.empty() ? nullptr : Chart().notes.back(); }
};

// ---- Placing ----

TEST_F(NoteGestureTest, EachNoteTypePlacesItsNoteOnEmptyLanes) {
    // With a snap of 120 the end of every long kind lands 120 ticks after its begin. NoteAirCrush
    // is also expected to take 120 as its interval.
    GetAppState().SnapTick = 120;
    // One pen type and the note it must produce: kind, long attribute, direction and AIR-CRUSH
    // interval.
    struct Case {
        int32_t type;
        int32_t kind;
        int32_t attribute;
        int32_t direction;
        int32_t interval;
    };
    // NoteSlideRelay on empty lanes still starts a SLIDE with a begin. The two AIR-CRUSH pens
    // differ only in the interval, 120 for NoteAirCrush and 0 for NoteAirCrushControl.
    const Case cases[] = {
        {CommandId::NoteTap, NoteKind::TAP, LongAttribute::N, NoteDirection::N, 0},
        {CommandId::NoteExTap, NoteKind::ExTAP, LongAttribute::N, NoteDirection::U, 0},
        {CommandId::NoteFlick, NoteKind::FLICK, LongAttribute::N, NoteDirection::A, 0},
        {CommandId::NoteDamage, NoteKind::DAMAGE, LongAttribute::N, NoteDirection::N, 0},
        {CommandId::NoteClick, NoteKind::CLICK, LongAttribute::N, NoteDirection::N, 0},
        {CommandId::NoteHold, NoteKind::HOLD, LongAttribute::BG, NoteDirection::N, 0},
        {CommandId::NoteSlide, NoteKind::SLIDE, LongAttribute::BG, NoteDirection::N, 0},
        {CommandId::NoteSlideRelay, NoteKind::SLIDE, LongAttribute::BG, NoteDirection::N, 0},
        {CommandId::NoteAirCrush, NoteKind::AIRCRUSH, LongAttribute::BG, NoteDirection::N, 120},
        {CommandId::NoteAirCrushControl, NoteKind::AIRCRUSH, LongAttribute::BG, NoteDirection::N, 0},
    };
    // Each case clicks 480 ticks after the previous one, so every note lands on empty lanes. The
    // ticks run 480..4800, inside the visible -480..7520.
    int32_t tick = 480;
    for (const Case& c : cases) {
        GetAppState().NoteType = c.type;
        const size_t before = Steps();
        Click(At(7.0, tick));
        // Each placing click must close exactly one undo group, long kinds with their end
        // included.
        ExpectOneStep(before);
        const ChuniNotePtr note = LastRoot();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->kind, c.kind) << c.type;
        EXPECT_EQ(note->longAttribute, c.attribute) << c.type;
        EXPECT_EQ(note->direction, c.direction) << c.type;
        EXPECT_EQ(note->crushInterval, c.interval) << c.type;
        EXPECT_EQ(note->tick, tick) << c.type;
        EXPECT_EQ(note->x, 5) << c.type; // centred on the pointer: round(7 - 4 / 2)
        EXPECT_EQ(note->width, 4) << c.type;
        // Only the long kinds, marked BG, carry an end child.
        if (c.attribute == LongAttribute::BG) {
            ASSERT_EQ(note->children.size(), 1u) << c.type;
            EXPECT_EQ(note->children.front()->tick, tick + 120) << c.type; // one snap long
        }
        tick += 480;
    }
}

// The hold is placed at the press and then stretched by dragging its end. The end never moves to
// before the begin.
TEST_F(NoteGestureTest, AHoldIsStretchedByItsEndAndNeverTurnedOver) {
    GetAppState().NoteType = CommandId::NoteHold;
    // The press alone places the hold, with its end 240 ticks after the begin. The release comes
    // later.
    Press(At(6.0, 960));
    const ChuniNotePtr hold = LastRoot();
    ASSERT_EQ(hold->children.size(), 1u);
    const ChuniNotePtr end = hold->children.front();
    EXPECT_EQ(hold->tick, 960);
    EXPECT_EQ(end->tick, 1200);
    // The press sets no cursor. The SizeNS cursor appears only once the end is dragged.
    EXPECT_EQ(host.cursors.size(), 0u);
    Move(At(6.0, 1680)); // the end follows the pointer's way: 720 ticks on
    EXPECT_EQ(end->tick, 1920);
    Move(At(6.0, 240)); // below the begin: the end keeps its last place after it
    EXPECT_EQ(end->tick, 1920);
    EXPECT_EQ(host.cursors.back(), CursorId::SizeNS);
    Release(At(6.0, 240));
    // Placing and stretching form a single undo group, so one undo removes the hold entirely.
    ExpectOneStep(0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_TRUE(Chart().notes.empty());
}

TEST_F(NoteGestureTest, AirKindsArePlacedOnTheNoteThatCarriesThem) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 4, 4));
    GetAppState().NoteType = CommandId::NoteAirDownLeft;
    // Clicking the bare TAP with an AIR pen attaches the AIR as the TAP's child. The AIR takes the
    // TAP's x and the pen's direction.
    Click(On(tap));
    ASSERT_EQ(tap->children.size(), 1u);
    const ChuniNotePtr air = tap->children.front();
    EXPECT_EQ(air->kind, NoteKind::AIR);
    EXPECT_EQ(air->direction, NoteDirection::DL);
    EXPECT_EQ(air->x, 4);
    // The placement is one undo step.
    EXPECT_EQ(Steps(), 1u);

    // The TAP carries an AIR now: a second click places nothing.
    Click(On(tap));
    EXPECT_EQ(tap->children.size(), 1u);
    EXPECT_EQ(Steps(), 1u);

    // An AIR-HOLD from the AIR: the AIR turns upward.
    GetAppState().NoteType = CommandId::NoteAirHold;
    // Twelve DIPs above the AIR's line hits its arrow. An AIR-HOLD pen there grows the hold from
    // the AIR.
    Click(Arrow(air, 12));
    ASSERT_EQ(air->children.size(), 1u);
    const ChuniNotePtr airHold = air->children.front();
    EXPECT_EQ(airHold->kind, NoteKind::AIRHOLD);
    EXPECT_EQ(airHold->tick, 960);
    EXPECT_EQ(air->direction, NoteDirection::U);
    // Adding the AIR-HOLD and turning the AIR upward are one step together.
    ExpectOneStep(1);

    // Without a note under the pen an AIR has nothing to stand on: nothing starts a drag.
    GetAppState().NoteType = CommandId::NoteAirUp;
    // Lane 10 at tick 3840 is empty, so the AIR pen finds no carrier there.
    Press(At(10.0, 3840));
    EXPECT_FALSE(S().actionDragging);
    Release(At(10.0, 3840));
    // The refused press leaves no empty undo group behind.
    ExpectNoStep(2);
}

TEST_F(NoteGestureTest, AnAirHoldOnABareNoteBringsItsAir) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 4, 4));
    // An AIR-SLIDE pen on a TAP without an AIR creates both: an upward AIR and the AIR-SLIDE under
    // it.
    GetAppState().NoteType = CommandId::NoteAirSlide;
    Click(On(tap));
    ASSERT_EQ(tap->children.size(), 1u);
    const ChuniNotePtr air = tap->children.front();
    EXPECT_EQ(air->direction, NoteDirection::U);
    ASSERT_EQ(air->children.size(), 1u);
    EXPECT_EQ(air->children.front()->kind, NoteKind::AIRSLIDE);
    ExpectOneStep(0);

    // The AIR already carries an AIR-SLIDE: the AIR-HOLD is refused, the AIR's turn upward stays, and
    // the click is still one step.
    air->direction = NoteDirection::DR;
    GetAppState().NoteType = CommandId::NoteAirHold;
    Click(Arrow(air, 12));
    EXPECT_EQ(air->children.size(), 1u);
    EXPECT_EQ(air->direction, NoteDirection::U);
    // The direction change alone makes up the step.
    ExpectOneStep(1);
}

TEST_F(NoteGestureTest, DraggingAnAirSetsItsDirectionBySector) {
    const ChuniNotePtr air = AddTapWithAir(1920, 4, 4, NoteDirection::DL);
    // The rectangle's top is the reference line. Each step's dy is measured upward from it.
    const ChartRect rect = R().GetObjectRect(air, nullptr, false);
    // The arrow's horizontal centre, from the note's middle lane.
    const int32_t cx = Arrow(air, 10).x;
    struct Step {
        int32_t dx;
        int32_t dy; // from the note's rectangle top, positive upward
        int32_t direction;
    };
    // A press on an AIR's arrow starts a MoveNote gesture, but the moves below only turn the AIR.
    Press(Arrow(air, 10));
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveNote);
    // Worked sectors: straight up (0,20) gives U, level right (20,0) gives UR, level left gives
    // UL, straight down gives D, and below-left or below-right give DL or DR. The first small step
    // expects the starting DL.
    for (const Step& s :
         {Step{10, 10, NoteDirection::DL}, Step{0, 20, NoteDirection::U}, Step{20, 0, NoteDirection::UR},
          Step{-20, 0, NoteDirection::UL}, Step{0, -20, NoteDirection::D}, Step{-20, -21, NoteDirection::DL},
          Step{20, -21, NoteDirection::DR}}) {
        // Screen y grows downward, so rect.top - dy puts a positive dy above the line.
        Move({cx + s.dx, rect.top - s.dy});
        EXPECT_EQ(air->direction, s.direction) << s.dx << "," << s.dy;
    }
    Release({cx, rect.top + 20});
    EXPECT_EQ(air->x, 4); // an AIR is turned, not moved
    EXPECT_EQ(air->tick, 1920);
    // The whole sequence of turns is one undo step.
    ExpectOneStep(0);

    // A press high on the arrow turns it upward at the first move.
    Press(Arrow(air, 30));
    Move(Arrow(air, 30));
    EXPECT_EQ(air->direction, NoteDirection::U);
    Release(Arrow(air, 30));
    ExpectOneStep(1);
}

TEST_F(NoteGestureTest, AnAirCarryingAnAirHoldKeepsItsDirection) {
    const ChuniNotePtr air = AddTapWithAir(1920, 4, 4, NoteDirection::U);
    // An AIR carrying an AIR-HOLD must stay upward.
    air->AddChild(MakeLong(NoteKind::AIRHOLD, 1920, 4, 4, {{LongAttribute::EN, 2400, 4, 4}}));
    Refresh();
    // The drag goes 60 DIPs downward, which would otherwise point toward D.
    Drag(Arrow(air, 10), {Offset(Arrow(air, 10), 0, 60)});
    EXPECT_EQ(air->direction, NoteDirection::U);
    // Nothing changed, so no step may be recorded.
    ExpectNoStep(0);
}

// ---- Moving and resizing ----

TEST_F(NoteGestureTest, ANoteIsDraggedByWhereItWasGrabbed) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 2, 4));
    // The grab is the note's middle. The drag keeps the offset between pointer and note.
    const ClientPoint grab = On(tap, 0.5);
    Press(grab);
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveNote);
    const ChartViewLayout l = Layout();
    // Each lane is 17 DIPs wide (lanes 496..768 hold 16 lanes), so 5 * 17 moves five lanes right:
    // x 2 -> 7. The y offset is the distance from tick 960 to tick 1920.
    Move({grab.x + 5 * 17, grab.y + l.TickToY(1920) - l.TickToY(960)});
    EXPECT_EQ(tap->x, 7);
    EXPECT_EQ(tap->tick, 1920);
    // A moved note shows the SizeAll cursor.
    EXPECT_EQ(host.cursors.back(), CursorId::SizeAll);
    Release({grab.x + 5 * 17, grab.y});
    ExpectOneStep(0);
}

TEST_F(NoteGestureTest, AnUnlinkedSlideStartMovesWithoutItsPieces) {
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 960, 4, 4, {{LongAttribute::ST, 1440, 4, 4}, {LongAttribute::EN, 1920, 4, 4}}));
    // The same drag is run with the slide start linked and unlinked.
    for (bool unlinked : {false, true}) {
        GetAppState().UnlinkSlideStart = unlinked;
        const std::string before = DumpChart(Chart());
        const ClientPoint grab = On(slide);
        // Two lanes right (34 DIPs) moves the begin from x 4 to 6. When linked, its pieces follow.
        Drag(grab, {Offset(grab, 2 * 17, 0)});
        EXPECT_EQ(slide->x, 6) << unlinked;
        EXPECT_EQ(slide->children[0]->x, unlinked ? 4 : 6);
        EXPECT_EQ(slide->children[1]->x, unlinked ? 4 : 6);
        // The undo brings the chart back to its dump, so the second pass starts from the same
        // slide.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(DumpChart(Chart()), before);
    }
}

TEST_F(NoteGestureTest, DraggingAnEdgeResizesTheNoteAndSetsThePenWidth) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 5, 4));
    // Nine tenths across the note is its right edge, which starts a resize and not a move.
    Press(On(tap, 0.9));
    ASSERT_EQ(S().currentActionType, MouseActionType::ResizeNote);
    EXPECT_EQ(host.cursors.size(), 0u);
    // The right end goes from 9 to 11 while x stays 5, so the width is 11 - 5 = 6. The pen takes
    // the same width.
    Move(At(10.5, 960));
    EXPECT_EQ(tap->x, 5);
    EXPECT_EQ(tap->width, 6);
    EXPECT_EQ(S().penWidth, 6);
    EXPECT_EQ(host.cursors.back(), CursorId::SizeWE);
    Release(At(10.5, 960));
    ExpectOneStep(0);

    // The left edge: the right end stays.
    Drag(On(tap, 0.05), {At(2.5, 960)});
    EXPECT_EQ(tap->x, 2);
    EXPECT_EQ(tap->width, 9);
    EXPECT_EQ(S().penWidth, 9);
    ExpectOneStep(1);
}

// An edge dragged across the other edge asks for no width at all: the note keeps its width, and so
// does the pen (never 0 or below).
TEST_F(NoteGestureTest, AnEdgeDraggedAcrossTheOtherKeepsThePenWidthInRange) {
    // The note spans lanes 4..7, width 3.
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 4, 3));
    struct Case {
        double across;
        double toLane;
    };
    // The left edge is dragged past the right end to 12.5, and the right edge past the left to
    // 0.5.
    for (const Case& c : {Case{0.05, 12.5}, Case{0.95, 0.5}}) {
        Drag(On(tap, c.across), {At(c.toLane, 960)});
        EXPECT_EQ(tap->width, 3) << c.across;
        EXPECT_GE(S().penWidth, 1) << c.across;
        EXPECT_LE(S().penWidth, 16) << c.across;
        // The pen keeps the note's width 3 rather than a clamped value.
        EXPECT_EQ(S().penWidth, 3) << c.across;
    }
    // The next note placed with the pen has that width.
    Click(At(8.0, 3840));
    EXPECT_EQ(LastRoot()->width, 3);
}

// Escape during an edge drag gives back the note's width and the pen's: the next TAP comes out as wide
// as before the drag.
TEST_F(NoteGestureTest, EscapeDuringAnEdgeDragGivesThePenItsWidthBack) {
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 960, 5, 4));
    struct Case {
        double across;
        double toLane;
    };
    // Each case places its test TAP 480 ticks after the previous case's.
    int32_t tick = 2880;
    // Three cases: widen at the right, widen at the left, and narrow from the right.
    for (const Case& c : {Case{0.9, 10.5}, Case{0.05, 1.5}, Case{0.9, 5.5}}) {
        SCOPED_TRACE(c.toLane);
        // The pen width is set to 2 before each case, so that restoring it is visible.
        S().penWidth = 2;
        const std::string before = DumpChart(Chart());
        const size_t steps = Steps();
        Press(On(tap, c.across));
        ASSERT_EQ(S().currentActionType, MouseActionType::ResizeNote);
        Move(At(c.toLane, 960));
        ASSERT_NE(S().penWidth, 2);
        // Escape comes before the release. The release that follows must not put the drag back, as
        // the unchanged dump checks.
        EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
        Release(At(c.toLane, 960));
        EXPECT_EQ(DumpChart(Chart()), before);
        EXPECT_EQ(S().penWidth, 2);
        ExpectNoStep(steps);

        Click(At(8.0, tick));
        // A new TAP must have been placed, not the resized one hit again.
        ASSERT_NE(LastRoot(), tap);
        EXPECT_EQ(LastRoot()->width, 2);
        // Undo removes that TAP, so each case starts with only the resized note.
        ASSERT_TRUE(doc.UndoAndRefresh());
        tick += 480;
    }
}

// ---- Long-note pieces ----

TEST_F(NoteGestureTest, APieceAddedOnABodyTakesThePreviousPiecesWidth) {
    // Begin at 960 (x 2, width 4), relay at 1440 (x 6, width 6), end at 2400 (x 6, width 2).
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 960, 2, 4, {{LongAttribute::ST, 1440, 6, 6}, {LongAttribute::EN, 2400, 6, 2}}));
    GetAppState().NoteType = CommandId::NoteSlideRelay;
    // The body between the relay (width 6) and the end.
    const ClientPoint body = At(8.0, 1920);
    // GestureAt presses and cancels again, so it only probes which gesture would start. The real
    // press follows.
    ASSERT_EQ(GestureAt(body), MouseActionType::InsertLongChild);
    Press(body);
    ASSERT_EQ(slide->children.size(), 3u);
    // Index 1 is in tick order, between the relay and the end.
    const ChuniNotePtr added = slide->children[1];
    EXPECT_EQ(added->longAttribute, LongAttribute::ST);
    EXPECT_EQ(added->tick, 1920);
    // The new piece takes the relay's width 6, not the end's 2.
    EXPECT_EQ(added->width, 6);
    EXPECT_EQ(added->x, 5); // round(8 - 6 / 2)
    Move(Offset(body, -17, 0));
    EXPECT_EQ(added->x, 4); // the new piece follows the pen
    Release(Offset(body, -17, 0));
    ExpectOneStep(0);
}

// A point that cannot go where the pen is (here onto the end's tick) leaves the drag to move the whole
// long note by its body.
TEST_F(NoteGestureTest, WithoutANewPieceTheBodyDragMovesTheWholeLongNote) {
    // A snap of 480 makes the press snap onto the end's tick, where no point may be inserted.
    GetAppState().SnapTick = 480;
    GetAppState().NoteType = CommandId::NoteAirCrush;
    const ChuniNotePtr crush =
        Add(MakeLong(NoteKind::AIRCRUSH, 960, 6, 4, {{LongAttribute::EN, 2400, 6, 4}}));
    const ClientPoint body = At(8.0, 2300); // snaps to 2400
    Press(body);
    // The gesture type is still InsertLongChild, though no piece is added.
    ASSERT_EQ(S().currentActionType, MouseActionType::InsertLongChild);
    EXPECT_EQ(crush->children.size(), 1u);
    // Two lanes right moves the begin and the end from x 6 to 8. The ticks stay as they were.
    Move(Offset(body, 2 * 17, 0));
    Release(Offset(body, 2 * 17, 0));
    EXPECT_EQ(crush->x, 8);
    EXPECT_EQ(crush->tick, 960);
    EXPECT_EQ(crush->children.front()->x, 8);
    EXPECT_EQ(crush->children.front()->tick, 2400);
    ExpectOneStep(0);
}

TEST_F(NoteGestureTest, ShiftDraggingAnAirCrushBodySetsItsInterval) {
    const ChuniNotePtr crush =
        Add(MakeLong(NoteKind::AIRCRUSH, 960, 6, 4, {{LongAttribute::EN, 3840, 6, 4}}));
    crush->crushInterval = 240;
    const ClientPoint body = At(8.0, 1440);
    // Shift on an AIR-CRUSH body sets the interval from the press tick: 1440 - 960 = 480.
    Press(body, MouseKeyFlags::Shift);
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveAirCrushInterval);
    EXPECT_EQ(crush->crushInterval, 480); // set at the press already
    // 1920 - 960 = 960.
    Move(At(8.0, 1920), MouseKeyFlags::Shift);
    EXPECT_EQ(crush->crushInterval, 960);
    Move(At(8.0, 480), MouseKeyFlags::Shift); // before the begin: no notes
    EXPECT_EQ(crush->crushInterval, 0);
    // The release carries no Shift, and the interval is kept.
    Release(At(8.0, 480));
    // The interval drag adds no piece to the AIR-CRUSH.
    EXPECT_EQ(crush->children.size(), 1u);
    ExpectOneStep(0);
    // The drag asked the host for at least one immediate repaint.
    EXPECT_GT(host.repaintsNow, 0);
}

// ---- Side view ----

TEST_F(NoteGestureTest, ASideViewDragMovesAnAirNoteInTimeAndHeight) {
    const ChuniNotePtr air = AddTapWithAir(960, 0, 4);
    // The AIR-SLIDE ends at tick 1920, lane 4, width 4 and height 240.
    const ChuniNotePtr airSlide =
        MakeLong(NoteKind::AIRSLIDE, 960, 0, 4, {{LongAttribute::EN, 1920, 4, 4, 240}}, 120);
    air->AddChild(airSlide);
    Refresh();
    const ChuniNotePtr end = airSlide->children.front();
    // In the side view the end is found by its height and tick.
    const ClientPoint from = Side(240, 1920);
    Press(from);
    ASSERT_EQ(S().currentActionType, MouseActionType::MoveNoteSideView);
    const ChartViewLayout l = Layout();
    // The target is computed from layout differences: height 240 -> 300 and tick 1920 -> 2400.
    const ClientPoint to = {from.x + l.HeightToSideX(300) - l.HeightToSideX(240),
                            from.y + l.TickToY(2400) - l.TickToY(1920)};
    Move(to);
    EXPECT_EQ(end->height, 300);
    EXPECT_EQ(end->tick, 2400);
    // A side-view drag leaves the lane position alone.
    EXPECT_EQ(end->x, 4);
    Release(to);
    ExpectOneStep(0);
}

TEST_F(NoteGestureTest, APointAddedInTheSideViewLiesOnTheLineBetweenItsNeighbours) {
    const ChuniNotePtr air = AddTapWithAir(960, 0, 4);
    // The end sits at x 8, width 8 and height 240.
    const ChuniNotePtr airSlide =
        MakeLong(NoteKind::AIRSLIDE, 960, 0, 4, {{LongAttribute::EN, 1920, 8, 8, 240}}, 120);
    air->AddChild(airSlide);
    Refresh();
    GetAppState().NoteType = CommandId::NoteAirSlide;
    // Tick 1440 is halfway between the begin at 960 and the end at 1920.
    const ClientPoint body = Side(180, 1440);
    Press(body);
    ASSERT_EQ(S().currentActionType, MouseActionType::InsertLongChildSideView);
    ASSERT_EQ(airSlide->children.size(), 2u);
    // The new point comes before the end, so it is the first child.
    const ChuniNotePtr added = airSlide->children.front();
    EXPECT_EQ(added->longAttribute, LongAttribute::ST);
    EXPECT_EQ(added->tick, 1440);
    // Halfway between the begin and the end: x (0 + 8) / 2 = 4 and width (4 + 8) / 2 = 6. The
    // height is where the pointer was.
    EXPECT_EQ(added->x, 4);
    EXPECT_EQ(added->width, 6);
    EXPECT_EQ(added->height, 180);
    Release(body);
    ExpectOneStep(0);

    // Note types that add no side-view point (ground pieces among them): nothing, and no drag.
    for (int32_t type :
         {CommandId::NoteTap, CommandId::NoteSlide, CommandId::NoteSlideRelay, CommandId::NoteAirHold}) {
        SCOPED_TRACE(type);
        GetAppState().NoteType = type;
        Press(Side(210, 1680));
        // The press still reports InsertLongChildSideView but starts no drag.
        EXPECT_EQ(S().currentActionType, MouseActionType::InsertLongChildSideView);
        EXPECT_FALSE(S().actionDragging);
        Release(Side(210, 1680));
        // Each refused press leaves the count at the one earlier step.
        ExpectNoStep(1);
        EXPECT_EQ(airSlide->children.size(), 2u);
    }
}

// ---- Double-click ----

TEST_F(NoteGestureTest, ADoubleClickTogglesTheNotesAttributeAsOneStep) {
    // A snap of 120 is the value the AIR-CRUSH toggles to.
    GetAppState().SnapTick = 120;
    const ChuniNotePtr crush =
        Add(MakeLong(NoteKind::AIRCRUSH, 960, 8, 4, {{LongAttribute::EN, 1920, 8, 4}}));
    crush->crushInterval = 240;
    const ChuniNotePtr crushEnd = crush->children.front();
    const ChuniNotePtr air = AddTapWithAir(2400, 0, 4);
    const ChuniNotePtr airHold = MakeLong(NoteKind::AIRHOLD, 2400, 0, 4, {{LongAttribute::EN, 3360, 0, 4}});
    // The AIR-HOLD is attached in place. The Refresh after the slide covers it too.
    air->AddChild(airHold);
    const ChuniNotePtr slide = Add(MakeLong(
        NoteKind::SLIDE, 3840, 4, 4, {{LongAttribute::ST, 4320, 4, 4}, {LongAttribute::EN, 4800, 4, 4}}));
    Refresh();
    struct Case {
        ChuniNotePtr clicked;
        std::function<int32_t()> value;
        int32_t expected;
        const char* what;
    };
    // The cases run in order, and each pair double-clicks the same target. Each case's expected
    // value follows from the state the previous one left, so the AIR-CRUSH begin goes 240 -> 0 ->
    // 120.
    const Case cases[] = {
        {crush, [&] { return crush->crushInterval; }, 0, "AIR-CRUSH begin: notes off"},
        {crush, [&] { return crush->crushInterval; }, 120, "AIR-CRUSH begin: notes at the snap"},
        {crushEnd, [&] { return crush->crushInterval; }, kCrushIntervalHeadOnly, "AIR-CRUSH end: head only"},
        {crushEnd, [&] { return crush->crushInterval; }, 120, "AIR-CRUSH end: at the snap"},
        {airHold->children.front(), [&] { return airHold->children.front()->longAttribute; },
         LongAttribute::EX, "AIR-HOLD end without a note"},
        {airHold->children.front(), [&] { return airHold->children.front()->longAttribute; },
         LongAttribute::EN, "AIR-HOLD end with a note"},
        {slide->children[0], [&] { return slide->children[0]->longAttribute; }, LongAttribute::LC,
         "relay to control point"},
    };
    for (const Case& c : cases) {
        const size_t before = Steps();
        // The double-click is a press and release followed by a press flagged as double and a
        // release.
        DoubleClick(On(c.clicked));
        EXPECT_EQ(c.value(), c.expected) << c.what;
        // The whole double-click, first press included, adds exactly one step.
        ExpectOneStep(before);
    }
    // A plain TAP has nothing to toggle; the double-click changes nothing.
    const ChuniNotePtr tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 5760, 4, 4));
    const std::string before = DumpChart(Chart());
    DoubleClick(On(tap));
    EXPECT_EQ(DumpChart(Chart()), before);
}

TEST_F(NoteGestureTest, ADoubleClickOnAMarkerAsksItsValueWithNoGroupOpen) {
    const ChartViewLayout l = Layout();
    // The markers are found relative to the lane edges, 10 DIPs above tick 0's line. BPM is 25
    // DIPs right of the lanes, the timeline speed 75 DIPs right, and the time signature 60 DIPs
    // left.
    const ClientPoint bpm = {l.laneRight + 25, l.TickToY(0) - 10};
    const ClientPoint timeline = {l.laneRight + 75, l.TickToY(0) - 10};
    const ClientPoint beat = {l.laneLeft - 60, l.TickToY(0) - 10};

    dialogs.bpm = 150.0f;
    DoubleClick(bpm);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"bpm"}));
    // The dialog starts at the new document's BPM of 120.
    EXPECT_DOUBLE_EQ(dialogs.starts.back(), 120.0);
    EXPECT_EQ(dialogs.depths.back(), 0); // the gesture ended before the dialog opened
    EXPECT_DOUBLE_EQ(Chart().bpmEvents.front()->bpm, 150.0);
    ExpectOneStep(0);
    // No mouse capture or timer is left once the dialog has run.
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(host.timers.empty());

    dialogs.timelineSpeed = 2.5f;
    DoubleClick(timeline);
    EXPECT_DOUBLE_EQ(Chart().timelineEvents.front()->speed, 2.5);
    ExpectOneStep(1);

    dialogs.beat = IValueDialogs::Beat{3, 4};
    DoubleClick(beat);
    EXPECT_EQ(Chart().beatEvents.front()->numerator, 3);
    ExpectOneStep(2);
    // All three dialogs ran with no undo group open.
    EXPECT_EQ(dialogs.depths, (std::vector<int32_t>{0, 0, 0}));

    // Cancelled: nothing changes and no step is left.
    dialogs.bpm.reset();
    const std::string before = DumpChart(Chart());
    DoubleClick(bpm);
    EXPECT_EQ(DumpChart(Chart()), before);
    ExpectNoStep(3);
}

// The time-signature dialog shows the signature of the marker double-clicked, so that OK without a
// change keeps it.
TEST_F(NoteGestureTest, ADoubleClickOnATimeSignatureStartsTheDialogAtThatSignature) {
    const ChartViewLayout l = Layout();
    const ClientPoint marker = {l.laneLeft - 60, l.TickToY(0) - 10};
    // Several signatures, ending with 4/4, so that each pass changes the marker.
    const IValueDialogs::Beat signatures[] = {{3, 4}, {7, 8}, {5, 16}, {4, 4}};
    // With this set, the dialog answers OK with the signature it was started at.
    dialogs.beatOkAsShown = true;
    for (const IValueDialogs::Beat& b : signatures) {
        SCOPED_TRACE(std::to_string(b.numerator) + "/" + std::to_string(b.denominator));
        ASSERT_EQ(Chart().beatEvents.size(), 1u);
        // The marker's event is edited directly before each double-click.
        ChuniChartEventBeatChange& event = *Chart().beatEvents.front();
        event.numerator = b.numerator;
        event.denominator = b.denominator;
        const std::string before = DumpChart(Chart());
        dialogs.beatStarts.clear();
        DoubleClick(marker);
        ASSERT_EQ(dialogs.beatStarts.size(), 1u);
        EXPECT_EQ(dialogs.beatStarts[0].numerator, b.numerator);
        EXPECT_EQ(dialogs.beatStarts[0].denominator, b.denominator);
        // OK with the shown signature leaves the chart as it was.
        EXPECT_EQ(DumpChart(Chart()), before);
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
    }
}

TEST_F(NoteGestureTest, WithoutValueDialogsAMarkerDoubleClickDoesNothing) {
    // A document whose services hold no value dialogs, with its own host and view.
    CTovalundDoc bare(EditorServices{&shell, nullptr, nullptr, nullptr, nullptr});
    FakeViewHost bareHost;
    // The same width gives the same layout, so the BPM marker sits at the same spot.
    bareHost.width = host.width;
    CTovalundView bareView(bare, bareHost);
    bare.NewDocument();
    bareView.GetState()->scrollTick = 0;
    ChartViewLayout l;
    bareView.ComputeLayout(l);
    const ClientPoint bpm = {l.laneRight + 25, l.TickToY(0) - 10};
    const std::string before = DumpChart(*bare.chart);
    bareHost.pointerX = bpm.x;
    bareHost.pointerY = bpm.y;
    // The mouse messages are dispatched by hand, because the fixture's helpers drive only the
    // fixture's view.
    bareView.DispatchMouseDown(0, bpm, false);
    bareView.OnLButtonUp(0, bpm);
    bareView.DispatchMouseDown(0, bpm, true);
    // No group is open between the double press and its release either.
    EXPECT_EQ(bare.undoBuffer->GroupDepth(), 0);
    bareView.OnLButtonUp(0, bpm);
    EXPECT_EQ(DumpChart(*bare.chart), before);
    EXPECT_TRUE(bare.undoBuffer->Groups().empty());
    // The fixture's dialogs belong to the other document and must not have been asked.
    EXPECT_TRUE(dialogs.asked.empty());
}

} // namespace
