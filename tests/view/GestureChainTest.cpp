// Which gesture a button-down starts, in which order the gestures are asked, what the pointer shows
// while hovering, and how a gesture ends when its button-up never comes.

#include "tests/view/GestureFixture.h"

#include "view/TovalundViewMouseActionMoveNote.h"

namespace {

// A chart with one of everything the gestures tell apart, and the points to press on each.
class GestureChainTest : public GestureTest {
protected:
    // Five top-level notes: a TAP at 480 on lanes 0 to 4, a HOLD from 960 to 1920 on lanes 4 to 8,
    // a SLIDE from 480 to 1440 on lanes 8 to 12, an AIR-CRUSH from 480 to 1920 on lanes 12 to 16
    // at height 200, and a TAP at 2400 that carries an AIR-SLIDE.
    GestureChainTest() {
        tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 480, 0, 4));
        hold = Add(MakeLong(NoteKind::HOLD, 960, 4, 4, {{LongAttribute::EN, 1920, 4, 4}}));
        slide = Add(MakeLong(NoteKind::SLIDE, 480, 8, 4, {{LongAttribute::EN, 1440, 8, 4}}));
        crush = Add(MakeLong(NoteKind::AIRCRUSH, 480, 12, 4, {{LongAttribute::EN, 1920, 12, 4, 200}}, 200));
        // An interval of 240 for the crush, which Shift with the pen drags as its own gesture.
        crush->crushInterval = 240;
        // An AIR-SLIDE on the AIR of a TAP, rising from height 120 to 240.
        carrierAir = AddTapWithAir(2400, 0, 4);
        airSlide = MakeLong(NoteKind::AIRSLIDE, 2400, 0, 4, {{LongAttribute::EN, 3360, 4, 4, 240}}, 120);
        carrierAir->AddChild(airSlide);
        noteSpeed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        noteSpeed->tick = 2880;
        noteSpeed->speed = 1.5;
        // Each event takes a fresh id from the chart, as the notes do.
        noteSpeed->objectId = Chart().DrawId();
        Chart().AddNoteSpeedModifier(noteSpeed);
        image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        image->tick = 3840;
        image->length = 1920;
        image->objectId = Chart().DrawId();
        Chart().referenceImages.push_back(image);
        // The chart was edited directly, so the view is refreshed before any layout or point is
        // computed from it.
        Refresh();

        const ChartViewLayout l = Layout();
        const int32_t right = l.laneRight;
        // Lane 2 at tick 4800 lies past every note and event, so the pen places a note there.
        empty = At(2.0, 4800);
        tapMiddle = On(tap);
        tapEdge = On(tap, 0.1);
        holdBody = At(6.0, 1440);
        slideBody = At(10.0, 960);
        crushBody = At(14.0, 1200);
        // The AIR-SLIDE's end sits at height 240 and tick 3360. Tick 2880 is halfway from 2400 to
        // 3360 and height 180 is halfway from 120 to 240, which puts sideBody on the slide between
        // its ends.
        sideEnd = Side(240, 3360);
        sideBody = Side(180, 2880);
        // The three event columns right of the lanes lie 25, 75 and 125 pixels out; the time
        // signature lies 60 left of them. Each point is 10 pixels above its tick's line.
        bpmMarker = {right + 25, l.TickToY(0) - 10};
        timelineMarker = {right + 75, l.TickToY(0) - 10};
        speedMarker = {right + 125, l.TickToY(2880) - 10};
        beatMarker = {l.laneLeft - 60, l.TickToY(0) - 10};
        // The image's top is the y of its last tick, 5760. A point 5 pixels inside it is its
        // resize edge, and the middle of its span is its move area.
        const int32_t top = l.TickToY(image->tick + image->length);
        const int32_t bottom = l.TickToY(image->tick);
        imageMiddle = {right + 15, (top + bottom) / 2};
        imageTopEdge = {right + 15, top + 5};
        thumb = Middle(ScrollBar().thumb);
        lineUp = Middle(ScrollBar().upButton);
    }

    ChuniNotePtr tap, hold, slide, crush, carrierAir, airSlide;
    ChuniChartEventNoteSpeedModifierPtr noteSpeed;
    ChuniChartEventReferenceImagePtr image;
    ClientPoint empty, tapMiddle, tapEdge, holdBody, slideBody, crushBody, sideEnd, sideBody, bpmMarker,
        timelineMarker, speedMarker, beatMarker, imageMiddle, imageTopEdge, thumb, lineUp;
};

TEST_F(GestureChainTest, TheChainsHoldEveryGestureOnceInPriorityOrder) {
    // The chain is asked in this order, so the scroll bar comes before the selection frame, which
    // comes before the floating handles and the tools.
    std::vector<int32_t> types;
    for (const auto& action : view->MainChain()) {
        types.push_back(action->GetActionType());
    }
    namespace T = MouseActionType;
    const std::vector<int32_t> expected = {T::ScrollVert,
                                           T::SelectNote2,
                                           T::MoveSelection2,
                                           T::FloatingCurvedSlideHandle,
                                           T::FloatingCommit,
                                           T::NoteDblClk,
                                           T::MoveAirCrushInterval,
                                           T::InsertNote,
                                           T::InsertLongChild,
                                           T::ResizeNote,
                                           T::MoveNote,
                                           T::InsertLongChildSideView,
                                           T::MoveNoteSideView,
                                           T::EraseEvent,
                                           T::ReferenceImageErase,
                                           T::Select2,
                                           T::EraseNotes2,
                                           T::ResizeSelection2,
                                           T::MoveEvent,
                                           T::ReferenceImageMove,
                                           T::ReferenceImageResize};
    EXPECT_EQ(types, expected);
    // While playing, the chain holds just the scroll-bar gesture, the same object that heads the
    // main chain.
    ASSERT_EQ(view->PlayingChain().size(), 1u);
    EXPECT_EQ(view->PlayingChain().front(), view->MainChain().front()); // one scroll-bar gesture

    // A gesture put in before the double-click.
    auto floating = std::make_shared<TovalundViewMouseAction>();
    // Inserting before NoteDblClk puts the new gesture at index 5, where the double-click was.
    view->InsertMouseAction(floating, T::NoteDblClk);
    EXPECT_EQ(view->MainChain()[5], floating);
}

TEST_F(GestureChainTest, TheFirstGestureThatAcceptsAPressTakesIt) {
    namespace T = MouseActionType;
    constexpr int32_t kPen = CommandId::ToolPen, kRange = CommandId::ToolRangeSelect,
                      kEraser = CommandId::ToolEraser;
    constexpr uint32_t kShift = MouseKeyFlags::Shift, kCtrl = MouseKeyFlags::Control;
    struct Case {
        const char* what;
        int32_t tool;
        int32_t noteType;
        uint32_t flags;
        ClientPoint at;
        int32_t expected;
    };
    // Ctrl makes SelectNote2 win over the tools and even over a marker. With Shift, a crush body
    // gives its interval. An AIR note type on a TAP places a note instead of moving the TAP. A
    // time signature under the pen starts nothing (0). An image's end takes the band eraser rather
    // than the image eraser. The thumb answers with any tool and any keys.
    const Case cases[] = {
        {"pen on empty lanes", kPen, CommandId::NoteTap, 0, empty, T::InsertNote},
        {"pen on a TAP", kPen, CommandId::NoteTap, 0, tapMiddle, T::MoveNote},
        {"pen on a TAP's edge", kPen, CommandId::NoteTap, 0, tapEdge, T::ResizeNote},
        {"AIR pen on a TAP", kPen, CommandId::NoteAirUp, 0, tapMiddle, T::InsertNote},
        {"Ctrl+pen on a TAP", kPen, CommandId::NoteTap, kCtrl, tapMiddle, T::SelectNote2},
        {"Ctrl+range on a TAP", kRange, CommandId::NoteTap, kCtrl, tapMiddle, T::SelectNote2},
        {"Ctrl+range on a BPM marker", kRange, CommandId::NoteTap, kCtrl, bpmMarker, T::SelectNote2},
        {"Shift+pen on an AIR-CRUSH body", kPen, CommandId::NoteTap, kShift, crushBody,
         T::MoveAirCrushInterval},
        {"AIR-CRUSH pen on its body", kPen, CommandId::NoteAirCrush, 0, crushBody, T::InsertLongChild},
        {"TAP pen on a HOLD body", kPen, CommandId::NoteTap, 0, holdBody, T::InsertNote},
        {"SLIDE pen on a SLIDE body", kPen, CommandId::NoteSlide, 0, slideBody, T::InsertLongChild},
        {"pen on a side-view note", kPen, CommandId::NoteTap, 0, sideEnd, T::MoveNoteSideView},
        {"pen on a side-view body", kPen, CommandId::NoteAirSlide, 0, sideBody, T::InsertLongChildSideView},
        {"pen on a BPM marker", kPen, CommandId::NoteTap, 0, bpmMarker, T::MoveEvent},
        {"pen on a timeline marker", kPen, CommandId::NoteTap, 0, timelineMarker, T::MoveEvent},
        {"pen on a note-speed marker", kPen, CommandId::NoteTap, 0, speedMarker, T::MoveEvent},
        {"pen on a time signature", kPen, CommandId::NoteTap, 0, beatMarker, 0},
        {"eraser on a BPM marker", kEraser, CommandId::NoteTap, 0, bpmMarker, T::EraseEvent},
        {"eraser on a time signature", kEraser, CommandId::NoteTap, 0, beatMarker, T::EraseEvent},
        {"eraser on a TAP", kEraser, CommandId::NoteTap, 0, tapMiddle, T::EraseNotes2},
        {"eraser on an image", kEraser, CommandId::NoteTap, 0, imageMiddle, T::ReferenceImageErase},
        {"eraser on an image's end", kEraser, CommandId::NoteTap, 0, imageTopEdge, T::EraseNotes2},
        {"range on empty lanes", kRange, CommandId::NoteTap, 0, empty, T::Select2},
        {"range on a TAP", kRange, CommandId::NoteTap, 0, tapMiddle, T::Select2},
        {"pen on an image", kPen, CommandId::NoteTap, 0, imageMiddle, T::ReferenceImageMove},
        {"pen on an image's end", kPen, CommandId::NoteTap, 0, imageTopEdge, T::ReferenceImageResize},
        {"pen on the thumb", kPen, CommandId::NoteTap, 0, thumb, T::ScrollVert},
        {"eraser on the line button", kEraser, CommandId::NoteTap, 0, lineUp, T::ScrollVert},
        {"Ctrl+pen on the thumb", kPen, CommandId::NoteTap, kCtrl, thumb, T::ScrollVert},
    };
    // GestureAt reports the gesture a press starts. The chart dump and group depth show that the
    // gesture was then cancelled without a trace, and no step is added anywhere.
    for (const Case& c : cases) {
        GetAppState().Tool = c.tool;
        GetAppState().NoteType = c.noteType;
        const std::string before = DumpChart(Chart());
        EXPECT_EQ(GestureAt(c.at, c.flags), c.expected) << c.what;
        EXPECT_EQ(DumpChart(Chart()), before) << c.what; // cancelled: nothing stays
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0) << c.what;
    }
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(GestureChainTest, TheSelectionFrameComesBeforeTheTools) {
    namespace T = MouseActionType;
    // A selection over two ticks has a frame with scale handles at its top and bottom middle.
    auto later = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 1440, 0, 4));
    // The TAPs at 480 and 1440, both on lanes 0 to 4, give a frame whose handles sit at the middle
    // of its top and bottom.
    S().selection = {tap, later};
    const ChartViewLayout l = Layout();
    // The handles' x is the middle of lanes 0 to 4, and their y is the later TAP's top and the
    // earlier TAP's bottom.
    const int32_t cx = (l.LaneToX(0) + l.LaneToX(4)) / 2;
    const ClientPoint inside = At(1.0, 960);
    const ClientPoint topHandle = {cx, R().GetObjectRect(later, &l, false).top};
    const ClientPoint bottomHandle = {cx, R().GetObjectRect(tap, &l, false).bottom};
    struct Case {
        int32_t tool;
        uint32_t flags;
        ClientPoint at;
        int32_t expected;
    };
    // Inside the frame every tool moves the selection, and on a handle any tool scales it; only
    // Ctrl reaches the range select beneath.
    const Case cases[] = {
        {CommandId::ToolRangeSelect, 0, inside, T::MoveSelection2},
        {CommandId::ToolEraser, 0, inside, T::MoveSelection2},
        {CommandId::ToolPen, 0, inside, T::MoveSelection2},
        {CommandId::ToolRangeSelect, 0, topHandle, T::ResizeSelection2},
        {CommandId::ToolPen, 0, bottomHandle, T::ResizeSelection2},
        // Ctrl looks through the frame.
        {CommandId::ToolRangeSelect, MouseKeyFlags::Control, inside, T::Select2},
    };
    for (const Case& c : cases) {
        GetAppState().Tool = c.tool;
        EXPECT_EQ(GestureAt(c.at, c.flags), c.expected) << c.tool << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(S().selection.size(), 2u) << "these gestures keep the selection";
    }
}

TEST_F(GestureChainTest, WhilePlayingOnlyTheScrollBarAnswers) {
    // The playing flag is set on the state directly.
    S().playing = true;
    struct Case {
        ClientPoint at;
        bool doubleClick;
        int32_t expected;
    };
    // Only the thumb and the line button start a gesture (ScrollVert). Notes, empty lanes and
    // markers start nothing, even on a double-click. The five notes stay and no step is added.
    for (const Case& c : {Case{tapMiddle, false, 0}, Case{empty, false, 0}, Case{bpmMarker, false, 0},
                          Case{thumb, false, MouseActionType::ScrollVert},
                          Case{lineUp, false, MouseActionType::ScrollVert}, Case{bpmMarker, true, 0}}) {
        Point(c.at);
        view->DispatchMouseDown(0, c.at, c.doubleClick);
        EXPECT_EQ(S().currentActionType, c.expected) << c.at.x << "," << c.at.y;
        view->OnLButtonUp(0, c.at);
    }
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(Chart().notes.size(), 5u);
}

TEST_F(GestureChainTest, HoverShowsTheCursorOfTheGestureThatWouldStart) {
    struct Case {
        int32_t tool;
        int32_t noteType;
        uint32_t flags;
        ClientPoint at;
        int32_t cursor;
    };
    const int32_t pen = CommandId::ToolPen;
    // With the pen, each point shows the cursor of the gesture that would start there: Pick under
    // Ctrl, SizeNS on a HOLD end, a crush interval or a marker, and SizeAll or SizeNS on an
    // image's middle or edge. The other tools show their own cursor even over a TAP.
    const Case cases[] = {
        {pen, CommandId::NoteTap, 0, tapMiddle, CursorId::SizeAll},
        {pen, CommandId::NoteTap, 0, tapEdge, CursorId::SizeWE},
        {pen, CommandId::NoteTap, MouseKeyFlags::Control, tapMiddle, CursorId::Pick},
        {pen, CommandId::NoteTap, 0, On(hold->children.back()), CursorId::SizeNS},
        {pen, CommandId::NoteTap, MouseKeyFlags::Shift, crushBody, CursorId::SizeNS},
        {pen, CommandId::NoteTap, 0, bpmMarker, CursorId::SizeNS},
        {pen, CommandId::NoteTap, 0, imageMiddle, CursorId::SizeAll},
        {pen, CommandId::NoteTap, 0, imageTopEdge, CursorId::SizeNS},
        {pen, CommandId::NoteTap, 0, sideEnd, CursorId::SizeAll},
        {pen, CommandId::NoteTap, 0, thumb, CursorId::Arrow},
        {pen, CommandId::NoteTap, 0, empty, CursorId::Arrow},
        {CommandId::ToolEraser, CommandId::NoteTap, 0, tapMiddle, CursorId::Eraser},
        {CommandId::ToolRangeSelect, CommandId::NoteTap, 0, tapMiddle, CursorId::RangeSelect},
        {CommandId::ToolAttributeEdit, CommandId::NoteTap, 0, tapMiddle, CursorId::AttributeEdit},
    };
    for (const Case& c : cases) {
        GetAppState().Tool = c.tool;
        GetAppState().NoteType = c.noteType;
        Move(c.at, c.flags);
        ASSERT_FALSE(host.cursors.empty());
        EXPECT_EQ(host.cursors.back(), c.cursor) << c.tool << " at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(GestureChainTest, ALostButtonUpEndsTheGestureWithItsStepClosed) {
    // A HOLD is placed, and the move 48 pixels up stretches its end while capture is held.
    GetAppState().NoteType = CommandId::NoteHold;
    const size_t before = Steps();
    Press(empty);
    Move(Offset(empty, 0, -48));
    ASSERT_EQ(S().currentActionType, MouseActionType::InsertNote);
    ASSERT_TRUE(host.captured);

    // A dialog took the mouse: the button-up will not come.
    view->OnMouseLost();
    ExpectOneStep(before);
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(host.timers.empty());
    ASSERT_EQ(Chart().notes.size(), 6u);
    const ChuniNotePtr placed = Chart().notes.back();
    EXPECT_EQ(placed->kind, NoteKind::HOLD);
    ASSERT_EQ(placed->children.size(), 1u);
    EXPECT_GT(placed->children.front()->tick, placed->tick + GetAppState().SnapTick);

    // A later edit is a step of its own, and undo reaches both.
    Click(At(2.0, 6720));
    ExpectOneStep(before + 1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Chart().notes.size(), 5u);

    // The release that finally comes changes nothing.
    Release(empty);
    EXPECT_EQ(Steps(), before + 2);
}

// A menu or a dialog that takes the mouse in the middle of an eraser gesture (a right-click during a
// band opens the context menu) must not let the gesture delete: its deletion belongs to a button-up
// that never came on what it aims at.
TEST_F(GestureChainTest, ALostMouseEndsAnEraserGestureWithoutDeleting) {
    // With the eraser, the band from lane -0.2 at tick 300 to lane 4.5 at tick 700 encloses the
    // TAP at 480 on lanes 0 to 4. The other cases are clicks, each with the gesture it starts.
    GetAppState().Tool = CommandId::ToolEraser;
    struct Case {
        const char* what;
        ClientPoint from;
        std::optional<ClientPoint> to; // a drag's last point
        int32_t type;
    };
    const Case cases[] = {
        {"band around the TAP", At(-0.2, 300), At(4.5, 700), MouseActionType::EraseNotes2},
        {"click on the TAP", tapMiddle, std::nullopt, MouseActionType::EraseNotes2},
        {"click on a HOLD", On(hold), std::nullopt, MouseActionType::EraseNotes2},
        {"click on the BPM marker", bpmMarker, std::nullopt, MouseActionType::EraseEvent},
        {"click on the note-speed marker", speedMarker, std::nullopt, MouseActionType::EraseEvent},
        {"click on the time-signature marker", beatMarker, std::nullopt, MouseActionType::EraseEvent},
        {"click on a reference image", imageMiddle, std::nullopt, MouseActionType::ReferenceImageErase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = DumpChart(Chart());
        const size_t images = Chart().referenceImages.size();
        const size_t steps = Steps();
        Press(c.from);
        ASSERT_EQ(S().currentActionType, c.type);
        if (c.to) {
            Move(*c.to);
            ASSERT_TRUE(S().bandVisible);
        }
        view->OnMouseLost();
        // Posted work is run, so a deletion left for later would show in the chart.
        host.RunPosted(); // whatever the gesture left for later
        EXPECT_EQ(DumpChart(Chart()), before);
        EXPECT_EQ(Chart().referenceImages.size(), images);
        EXPECT_FALSE(doc.IsModified());
        ExpectNoStep(steps);
        EXPECT_FALSE(host.captured);
        EXPECT_TRUE(host.timers.empty());
        // The band is hidden along with the gesture.
        EXPECT_FALSE(S().bandVisible);

        // The button-up that finally comes deletes nothing either.
        Release(c.to.value_or(c.from));
        host.RunPosted();
        EXPECT_EQ(DumpChart(Chart()), before);
        EXPECT_EQ(Chart().referenceImages.size(), images);
        ExpectNoStep(steps);
    }

    // The same gestures finished by their button-up do delete.
    Drag(At(-0.2, 300), {At(4.5, 700)});
    host.RunPosted();
    EXPECT_EQ(std::count(Chart().notes.begin(), Chart().notes.end(), tap), 0);
    Click(bpmMarker);
    EXPECT_TRUE(Chart().bpmEvents.empty());
    Click(imageMiddle);
    EXPECT_TRUE(Chart().referenceImages.empty());
}

// While another's undo group is open (a plug-in's, waiting in a nested event loop), each gesture is a
// level inside it: a button-up closes the gesture's own level, a press that starts no gesture closes
// nothing, and a gesture cancelled or rolled back takes back its own edits only. The other group keeps
// its edits and closes as one step with whatever the gestures kept.
TEST_F(GestureChainTest, InsideAnotherOpenGroupAGestureEndsOnlyItsOwnLevel) {
    GetAppState().NoteType = CommandId::NoteTap;
    const std::string before = DumpChart(Chart());
    const size_t steps = Steps();
    // The outer group holds a TAP inserted by the document. The gestures that follow must leave
    // depth 1, no running gesture and no new step.
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.InsertNote(NoteKind::TAP, 0, 0, 0, 12, 4, 6720, 0, 0, nullptr));
    const size_t notes = Chart().notes.size();
    auto expectOpen = [&](const char* what, size_t notesNow) {
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 1) << what;
        EXPECT_EQ(S().currentAction, nullptr) << what;
        EXPECT_EQ(Chart().notes.size(), notesNow) << what;
        EXPECT_EQ(Steps(), steps) << what;
    };

    // The time signature starts no gesture under the pen, so this press closes nothing.
    Click(beatMarker);
    expectOpen("a press that starts no gesture", notes);
    Press(empty);
    Move(Offset(empty, 40, 0));
    // The placement opens a level of its own, depth 2, inside the outer group.
    EXPECT_EQ(doc.undoBuffer->GroupDepth(), 2);
    EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
    // Escape has already cancelled the placement, so the release adds no note and closes only its
    // own level.
    Release(Offset(empty, 40, 0));
    expectOpen("a placement cancelled with Escape", notes);
    const ChuniNotePtr end = hold->children.front();
    S().selection = {end};
    const ClientPoint from = On(end, 0.2);
    // Moving the HOLD's end to tick 480, before its begin at 960, beeps once and leaves the end at
    // 1920.
    Drag(from, {Offset(from, 0, Layout().TickToY(480) - Layout().TickToY(end->tick))});
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(end->tick, 1920);
    expectOpen("a move the chart cannot take", notes);
    Click(empty);
    expectOpen("a placement", notes + 1);

    // Committing the outer group makes one step that holds the inserted TAP and the placed one.
    // One undo brings back the chart from before.
    EXPECT_TRUE(doc.CommitUndoGroup());
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(DumpChart(Chart()), before);
}

TEST_F(GestureChainTest, APressWhileAGestureRunsEndsThatGestureFirst) {
    GetAppState().NoteType = CommandId::NoteTap;
    const size_t before = Steps();
    Press(empty);
    Move(Offset(empty, 40, 0));
    // The second press commits the first placement as a step of its own before its own gesture
    // starts, so depth 1 now belongs to it.
    Press(At(2.0, 6720)); // no button-up in between
    ASSERT_EQ(S().currentActionType, MouseActionType::InsertNote);
    EXPECT_EQ(Steps(), before + 1); // the first placement is a step of its own
    EXPECT_EQ(doc.undoBuffer->GroupDepth(), 1);
    Release(At(2.0, 6720));
    ExpectOneStep(before + 1);
    // Five notes plus the two placed TAPs.
    EXPECT_EQ(Chart().notes.size(), 7u);
}

TEST_F(GestureChainTest, EscapeDuringADragPutsTheChartBackAsItWasAtThePress) {
    struct Case {
        int32_t tool;
        int32_t noteType;
        ClientPoint from;
        ClientPoint to;
    };
    // Cases: a TAP moved, a HOLD stretched, a TAP's right edge (0.9) dragged, a marker moved, and
    // the AIR-SLIDE's end dragged in the side view.
    const Case cases[] = {
        {CommandId::ToolPen, CommandId::NoteTap, tapMiddle, At(9.0, 3000)},              // a note moved
        {CommandId::ToolPen, CommandId::NoteHold, empty, Offset(empty, 30, -200)},       // a HOLD stretched
        {CommandId::ToolPen, CommandId::NoteTap, On(tap, 0.9), At(8.5, 480)},            // an edge dragged
        {CommandId::ToolPen, CommandId::NoteTap, bpmMarker, Offset(bpmMarker, 0, -300)}, // a marker moved
        {CommandId::ToolPen, CommandId::NoteTap, sideEnd, Side(100, 3000)},              // a side-view drag
    };
    for (const Case& c : cases) {
        GetAppState().Tool = c.tool;
        GetAppState().NoteType = c.noteType;
        const std::string before = DumpChart(Chart());
        Press(c.from);
        Move(c.to);
        // The move must have changed the chart; otherwise going back would prove nothing.
        EXPECT_NE(DumpChart(Chart()), before) << c.from.x << "," << c.from.y;
        EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
        EXPECT_EQ(DumpChart(Chart()), before) << c.from.x << "," << c.from.y;
        EXPECT_EQ(S().currentAction, nullptr);
        Release(c.to);
    }
    EXPECT_EQ(Steps(), 0u);
    // Each of the five Escapes sends the restored chart to the simulator.
    EXPECT_GE(shell.gestureSync.reloads, 5); // the simulator gets the chart back
}

TEST_F(GestureChainTest, CtrlWheelResizesTheNoteOfTheGestureAndZoomsOtherwise) {
    GetAppState().NoteType = CommandId::NoteTap;
    struct Case {
        const char* what;
        std::function<ClientPoint()> start; // presses and returns where
        int32_t delta;
        int32_t width;
        int32_t lane;
    };
    // A new TAP of width 4 at lane 12, the pen's width being 4.
    const ClientPoint nearRight = At(14.0, 4800);
    const ClientPoint laterNearRight = At(14.0, 5760);
    const Case cases[] = {
        {"wider while placing",
         [&] {
             Press(nearRight);
             return nearRight;
         },
         120, 5, 11},
        {"narrower while placing",
         [&] {
             Press(laterNearRight);
             return laterNearRight;
         },
         -120, 3, 12},
    };
    for (const Case& c : cases) {
        const size_t before = Steps();
        const ClientPoint at = c.start();
        ASSERT_EQ(S().currentActionType, MouseActionType::InsertNote) << c.what;
        // The note being placed is the last one in the chart.
        const ChuniNotePtr placed = Chart().notes.back();
        EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, c.delta));
        EXPECT_EQ(placed->width, c.width) << c.what;
        EXPECT_EQ(placed->x, c.lane) << c.what;
        EXPECT_EQ(S().zoomLevel, 0) << c.what;
        Release(at);
        ExpectOneStep(before);
    }
    // Moving a note: its width; no gesture: the zoom.
    Press(tapMiddle);
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, 120));
    EXPECT_EQ(tap->width, 5);
    Release(tapMiddle);
    Point(empty);
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, 120));
    EXPECT_EQ(S().zoomLevel, 1);
    EXPECT_EQ(tap->width, 5);
}

// One notch of the wheel in each mode, with and without a gesture running.
TEST_F(GestureChainTest, TheWheelsModes) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool tab;
        ClientPoint pressAt; // {-1, -1}: no gesture
        std::function<int32_t()> value;
        int32_t expected;
        bool handled;
    };
    const ClientPoint none = {-1, -1};
    // The note type is SLIDE relay at the press, so a press on the SLIDE body starts the gesture
    // that adds a relay. That relay becomes the SLIDE's first child.
    const ChuniNotePtr relay = slide; // the SLIDE gets a relay from the long-child gesture below
    // One notch from a reset state: a plain turn scrolls 480 ticks even during a drag, and Shift
    // raises the snap from 240 to 480. With Tab held the note type moves from TAP to CLICK, and
    // Ctrl zooms to 1 or widens the note of the gesture. Ctrl with Shift changes nothing and
    // reports the wheel unhandled.
    const Case cases[] = {
        {"plain: scroll", 0, false, none, [&] { return S().scrollTick; }, 480, true},
        {"plain while dragging a note: scroll", 0, false, tapMiddle, [&] { return S().scrollTick; }, 480,
         true},
        {"Shift: snap", MouseKeyFlags::Shift, false, none, [] { return GetAppState().SnapTick; }, 480, true},
        {"Tab: note type", 0, true, none, [] { return GetAppState().NoteType; }, CommandId::NoteClick, true},
        {"Ctrl: zoom", MouseKeyFlags::Control, false, none, [&] { return S().zoomLevel; }, 1, true},
        {"Ctrl while moving a TAP: its width", MouseKeyFlags::Control, false, tapMiddle,
         [&] { return tap->width; }, 5, true},
        {"Ctrl while adding a SLIDE piece: its width", MouseKeyFlags::Control, false, slideBody,
         [&] { return relay->children.front()->width; }, 5, true},
        {"Ctrl+Shift: nothing", MouseKeyFlags::Control | MouseKeyFlags::Shift, false, none,
         [&] { return S().zoomLevel + S().scrollTick; }, 0, false},
    };
    for (const Case& c : cases) {
        // Scroll, zoom, snap and accumulator are reset before each case, so each case sees one
        // notch from the same state.
        S().scrollTick = 0;
        S().zoomLevel = 0;
        GetAppState().SnapTick = 240;
        GetAppState().NoteType = CommandId::NoteSlideRelay;
        view->wheelAccumulator = 0;
        if (c.tab) {
            host.keys.insert(ViewKey::Tab);
        }
        if (c.pressAt.x >= 0) {
            Press(c.pressAt);
            ASSERT_NE(S().currentAction, nullptr) << c.what;
        }
        // The note type is set after the press, so the Tab case starts from TAP whatever the press
        // used.
        GetAppState().NoteType = CommandId::NoteTap;
        EXPECT_EQ(view->OnMouseWheel(c.flags, 120), c.handled) << c.what;
        EXPECT_EQ(c.value(), c.expected) << c.what;
        // Each gesture is cancelled, so no case leaves a step.
        view->CancelMouseAction();
        host.keys.clear();
    }
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(GestureChainTest, AirDirectionSectorsAtTheirBounds) {
    // These are pi/3, 2pi/3 and pi, and `below` nudges an angle just across a sector bound.
    constexpr double third = 1.0471975511965976;
    constexpr double twoThirds = 2.0943951023931957;
    constexpr double pi = 3.141592653589793;
    const double below = -1e-12;
    struct Case {
        double angle;
        int32_t direction;
    };
    // The sectors are: UR from 0 up to just below pi/3, U from pi/3 to 2pi/3 with both bounds, UL
    // above 2pi/3 up to pi, DL from -pi to -2pi/3, D just above -2pi/3 up to -pi/3, and DR above
    // -pi/3 up to just below 0. pi and -pi thus fall on different sides, UL and DL.
    const Case cases[] = {
        {0.0, NoteDirection::UR},
        {third + below, NoteDirection::UR},
        {third, NoteDirection::U},
        {pi / 2, NoteDirection::U},
        {twoThirds, NoteDirection::U},
        {twoThirds - below, NoteDirection::UL},
        {pi, NoteDirection::UL},
        {-pi, NoteDirection::DL},
        {-twoThirds, NoteDirection::DL},
        {-twoThirds - below, NoteDirection::D},
        {-pi / 2, NoteDirection::D},
        {-third, NoteDirection::D},
        {-third - below, NoteDirection::DR},
        {-1e-9, NoteDirection::DR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TovalundViewMouseActionMoveNote::AirDirectionForAngle(c.angle), c.direction) << c.angle;
    }
}

} // namespace
