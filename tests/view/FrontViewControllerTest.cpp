// The front view's controller driven without a window: synthetic presses, moves, releases and wheel
// turns at points computed from the front layout, bound to a real chart view through a shell that
// refreshes the front view as the application does.

#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"
#include "tests/view/FakeViewHost.h"
#include "view/CFrontViewController.h"
#include "view/CTovalundView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Stands in for the front pane's window: a fixed 400 by 300 client area, a shown flag the tests
// can clear, and counters for invalidations, immediate repaints, cursor shapes and capture that
// the tests compare before and after an action.
class FrontHost : public IFrontViewHost {
public:
    int32_t ClientWidth() const override { return width; }
    int32_t ClientHeight() const override { return height; }
    // The binding test clears this to check that a refresh of a hidden pane does not repaint at
    // once.
    bool IsShown() const override { return shown; }
    void Invalidate() override { ++invalidates; }
    void UpdateNow() override { ++repaintsNow; }
    void SetCursorShape(int32_t cursorId) override { cursors.push_back(cursorId); }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }

    int32_t width = 400;
    int32_t height = 300;
    bool shown = true;
    int invalidates = 0;
    int repaintsNow = 0;
    std::vector<int32_t> cursors;
    bool captured = false;
};

// The application's part: the front view follows the active view whenever the view asks.
class FrontShell : public FakeAppShell {
public:
    // Counts every call, even one with no pane set, and then rebinds the pane to whatever
    // `activeView` holds at that moment, null included. The drag tests count these calls to see
    // that each live edit reached the pane.
    void RefreshFrontView() override {
        ++refreshes;
        if (front != nullptr) {
            front->Refresh(activeView);
        }
    }
    // Neither pointer is owned; the fixture sets both after it has built the view and the pane.
    CFrontViewController* front = nullptr;
    CTovalundView* activeView = nullptr;
    int refreshes = 0;
};

class FrontViewControllerTest : public ::testing::Test {
protected:
    // The document is built first from the shell and the fake engine. The global app state is
    // reset before the view exists, so tool and options start from defaults whatever an earlier
    // test left. The pane is created and sized to the host before the shell learns about it. The
    // cursor is then put at tick 1920, the tick that every helper note below uses, because the
    // pane only hits notes at the cursor tick.
    FrontViewControllerTest() : doc(EditorServices{&shell, &engine, nullptr}) {
        GetAppState() = AppState{};
        view = std::make_unique<CTovalundView>(doc, viewHost);
        front = std::make_unique<CFrontViewController>(host);
        front->OnCreate();
        front->OnSize(host.width, host.height);
        shell.front = front.get();
        shell.activeView = view.get();
        doc.NewDocument();
        view->SetCursorTick(1920);
    }
    // The pane goes before the view it is bound to, and the global state is reset again so options
    // such as UnlinkSlideStart do not reach the next test.
    ~FrontViewControllerTest() override {
        front.reset();
        view.reset();
        GetAppState() = AppState{};
    }

    // The pane's own state, which receives the view's cursor tick and playing flag on each
    // refresh.
    CTovalundViewState& F() { return *front->GetState(); }
    // Computed afresh on each call, so points follow any change of zoom or offset. A failed
    // computation is reported but still returns the default layout.
    FrontViewLayout Layout() {
        FrontViewLayout layout;
        EXPECT_TRUE(front->GetRenderer().ComputeFrontLayout(layout));
        return layout;
    }
    // The client point of an exact lane and an air height.
    ClientPoint At(double lane, double height) {
        // x is the rounded pixel of a fractional lane and y is the pixel of the height. For
        // example, At(6, 80) is the middle of a width-4 note at lane 4, which spans lanes 4 to 8,
        // at height 80.
        const FrontViewLayout l = Layout();
        return ClientPoint{static_cast<int32_t>(std::lround(l.LaneToXd(lane))), l.HeightToY(height)};
    }

    ChuniNotePtr Note(int32_t kind, int32_t attribute, int32_t tick, int32_t x, int32_t width,
                      int32_t height) {
        auto note = MakeNote(kind, attribute, tick, x, width, height);
        // Each note takes a fresh id from the chart, so the notes in one test never share an id.
        note->noteId = doc.chart->DrawId();
        return note;
    }
    // An AIR-CRUSH: begin at `tick`, then pieces (attribute, tick); all at one lane, width and height.
    ChuniNotePtr Crush(int32_t tick, int32_t x, int32_t width, int32_t height,
                       std::initializer_list<std::pair<int32_t, int32_t>> pieces) {
        auto begin = Note(NoteKind::AIRCRUSH, LongAttribute::BG, tick, x, width, height);
        for (const auto& [attribute, t] : pieces) {
            begin->AddChild(Note(NoteKind::AIRCRUSH, attribute, t, x, width, height));
        }
        // Only the begin goes into the chart; the pieces travel as its children.
        doc.chart->AddNote(begin);
        // The curve cache is rebuilt after the insert so that it covers the new note before the
        // pane draws or hits it.
        ChuniChart::UpdateCurveCache(doc.chart->notes);
        return begin;
    }
    // An AIR-SLIDE on a TAP; its end (by default 480 ticks later) 80 higher.
    ChuniNotePtr Slide(int32_t tick, int32_t x, int32_t width, int32_t height, int32_t endTick = -1) {
        // The slide rides on a TAP at height 80, and only that TAP enters the chart. Slide(1920,
        // 4, 4, 80) gives a begin at tick 1920 and height 80 and an end at tick 2400 and height
        // 160.
        auto tap = Note(NoteKind::TAP, LongAttribute::N, tick, x, width, 80);
        auto begin = Note(NoteKind::AIRSLIDE, LongAttribute::BG, tick, x, width, height);
        begin->AddChild(Note(NoteKind::AIRSLIDE, LongAttribute::EN, endTick < 0 ? tick + 480 : endTick, x,
                             width, height + 80));
        tap->AddChild(begin);
        doc.chart->AddNote(tap);
        ChuniChart::UpdateCurveCache(doc.chart->notes);
        return begin;
    }

    // Hover, press, move through a midpoint, release.
    void Drag(ClientPoint from, ClientPoint to) {
        // The hover before the press lets the pane pick the part under the pointer, as a real
        // pointer would. The midpoint makes the drag pass through a step between its ends.
        front->OnMouseMove(0, from);
        front->OnLButtonDown(0, from);
        front->OnMouseMove(0, ClientPoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
        front->OnMouseMove(0, to);
        front->OnLButtonUp(0, to);
    }
    // The number of committed undo groups. A finished drag adds exactly one.
    size_t UndoSteps() const { return doc.undoBuffer->Groups().size(); }

    FrontShell shell;
    FakePlaybackEngine engine;
    FakeViewHost viewHost;
    FrontHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
    std::unique_ptr<CFrontViewController> front;
};

// ---- Binding ----

TEST_F(FrontViewControllerTest, RefreshBindsToTheActiveViewAndCopiesItsCursorAndPlayState) {
    // Once built, the pane is bound to the fixture's document. Its renderer uses the active view
    // and the pane's own state, and the cursor tick 1920 has been copied in.
    EXPECT_EQ(front->GetDocument(), &doc);
    EXPECT_EQ(front->GetRenderer().GetView(), view.get());
    EXPECT_EQ(front->GetRenderer().GetViewState(), front->GetState());
    EXPECT_EQ(F().cursorTick, 1920);

    // The cursor moved by key or by a jump, playback started and stopped: the pane follows each.
    viewHost.keys = {ViewKey::Control};
    view->OnKeyDown(ViewKey::Up);
    EXPECT_EQ(F().cursorTick, 2400);
    view->OnKeyDown(ViewKey::Down);
    view->OnKeyDown(ViewKey::Down);
    EXPECT_EQ(F().cursorTick, 1440);
    view->SetCursorTick(3840);
    EXPECT_EQ(F().cursorTick, 3840);
    view->OnPlaybackNotify(1);
    EXPECT_TRUE(F().playing);
    view->OnPlaybackNotify(2);
    EXPECT_FALSE(F().playing);

    // Shown, a refresh repaints at once; hidden it does not.
    const int repaints = host.repaintsNow;
    shell.RefreshFrontView();
    EXPECT_EQ(host.repaintsNow, repaints + 1);
    host.shown = false;
    shell.RefreshFrontView();
    EXPECT_EQ(host.repaintsNow, repaints + 1);

    // Without an active view the pane is unbound and every handler returns at once.
    shell.activeView = nullptr;
    host.shown = true;
    shell.RefreshFrontView();
    EXPECT_EQ(front->GetDocument(), nullptr);
    // The press opens no undo group and takes no capture, and the wheel turn leaves nothing
    // accumulated.
    front->OnLButtonDown(0, At(8, 80));
    EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
    EXPECT_FALSE(host.captured);
    front->OnMouseWheel(0, 120);
    EXPECT_EQ(front->WheelAccumulator(), 0);
}

// ---- Drags ----

TEST_F(FrontViewControllerTest, EachDragPartChangesItsValuesNeverTheTickInOneUndoStep) {
    // One drag per case. It starts at the note's own height and ends at `toHeight`, and each case
    // then checks the note's lane, width and height and those of its first child.
    struct Case {
        const char* name;
        std::function<ChuniNotePtr()> make; // the note to drag, at the cursor tick
        double fromLane, toLane;
        int32_t toHeight; // the pointer's height at the end
        int32_t lane, width, height;
        int32_t childLane, childHeight; // the first child afterwards (-1: no child)
    };
    // Traces: the crush begin moves 3 lanes (6 to 9), going from 4 to 7, and its child follows. 6
    // to 18 would put it at 16, so it is held at 16 - 4 = 12. The AIR-SLIDE begin only rises, and
    // its end keeps the 80 gap (200 to 280). Left edge: 10.4 to 8.7 is -1.7 lanes, the left end
    // comes to 8.3, so the note covers lane 9 onward with width 5 and the right end unchanged.
    // Right edge +0.9 reaches lane 15 (width 5); -2.1 ends at 11.9 (width 2).
    const Case cases[] = {
        {"move a crush begin",
         [&] {
             return Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
         },
         6.0, 9.0, 200, 7, 4, 200, 7, 200},
        {"move held at 16 - width",
         [&] {
             return Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
         },
         6.0, 18.0, 80, 12, 4, 80, 12, 80},
        {"height only: AIR-SLIDE begin", [&] { return Slide(1920, 4, 4, 80); }, 6.0, 9.0, 200, 4, 4, 200, 4,
         280},
        {"height only even at its edge", [&] { return Slide(1920, 4, 4, 80); }, 4.2, 9.0, 120, 4, 4, 120, 4,
         200},
        {"left edge of a crush end",
         [&] {
             return Crush(1440, 10, 4, 80, {{LongAttribute::EN, 1920}})->children.back();
         },
         10.4, 8.7, 80, 9, 5, 80, -1, 0}, // its left end lands at lane 8.3: it reaches into lane 9
        {"right edge widens",
         [&] {
             return Crush(1440, 10, 4, 80, {{LongAttribute::EN, 1920}})->children.back();
         },
         13.6, 14.5, 80, 10, 5, 80, -1, 0},
        {"right edge narrows",
         [&] {
             return Crush(1440, 10, 4, 80, {{LongAttribute::EN, 1920}})->children.back();
         },
         13.6, 11.5, 80, 10, 2, 80, -1, 0},
    };
    // Each case starts from a new, empty document with the cursor back at 1920, so the undo count
    // starts at zero and the dump compares against the case's own chart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        view->SetCursorTick(1920);
        const ChuniNotePtr note = c.make();
        const std::string before = DumpChart(*doc.chart);
        // dx is taken between two At() points so that both ends are rounded the same way. The
        // end's y comes only from the target height, so the drag's vertical distance follows from
        // the note's height.
        const ClientPoint from = At(c.fromLane, note->height);
        const int32_t dx = At(c.toLane, 0).x - At(c.fromLane, 0).x;
        const ClientPoint to{from.x + dx, At(0, c.toHeight).y};
        Drag(from, to);

        EXPECT_EQ(note->x, c.lane);
        EXPECT_EQ(note->width, c.width);
        EXPECT_EQ(note->height, c.height);
        // No part of a drag may change the tick, neither the note's nor its child's at 2400.
        EXPECT_EQ(note->tick, 1920);
        if (c.childLane >= 0) {
            ASSERT_FALSE(note->children.empty());
            EXPECT_EQ(note->children.front()->x, c.childLane);
            EXPECT_EQ(note->children.front()->height, c.childHeight);
            EXPECT_EQ(note->children.front()->tick, 2400);
        }
        EXPECT_EQ(UndoSteps(), 1u);
        EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
        EXPECT_FALSE(F().frontDragActive);
        EXPECT_FALSE(host.captured);
        // One undo must bring back the exact chart dump from before the drag.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(DumpChart(*doc.chart), before);
    }
}

TEST_F(FrontViewControllerTest, ADragSendsEditingHintsAndCommitsOnce) {
    const auto crush = Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
    const int refreshes = shell.refreshes;
    // The press records the lane under the pointer (6), not the note's own lane (4), along with
    // the part, the note and the cursor tick. It also takes capture.
    front->OnLButtonDown(0, At(6, 80));
    EXPECT_TRUE(F().frontDragActive);
    EXPECT_EQ(F().frontDragPart, FrontDragPart::Move);
    EXPECT_EQ(F().frontDragNote, crush);
    EXPECT_EQ(F().frontPressTick, 1920);
    EXPECT_EQ(F().frontPressLane, 6);
    EXPECT_TRUE(host.captured);
    // Six moves, at 100, 120 and so on up to 200. The height follows each move at once, while the
    // undo group stays open.
    for (int h = 100; h <= 200; h += 20) {
        front->OnMouseMove(0, At(6, h));
        EXPECT_EQ(crush->height, h);
    }
    // Each change told the views, and they refreshed this pane without ending its drag.
    EXPECT_GE(shell.refreshes, refreshes + 6);
    EXPECT_TRUE(F().frontDragActive);
    EXPECT_EQ(UndoSteps(), 0u);
    // Only the release commits, as one step, and one undo takes the height back to 80.
    front->OnLButtonUp(0, At(6, 200));
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(crush->height, 80);
}

TEST_F(FrontViewControllerTest, AClickOnANoteIsNoUndoStep) {
    const auto crush = Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
    Drag(At(6, 80), At(6, 80));
    // A move of 3 pixels across and 2 up stays within the lane and the height step, so like a
    // plain click it records nothing and leaves the document unmodified.
    Drag(At(6, 80), ClientPoint{At(6, 80).x + 3, At(6, 80).y - 2}); // a jitter within the lane and step
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(crush->x, 4);
    EXPECT_EQ(crush->height, 80);
}

TEST_F(FrontViewControllerTest, UnlinkedSlideStartsMoveTheBeginAlone) {
    // With the start unlinked, the begin rises to 200 while the end stays at 160 (80 + 80). In the
    // linked case the end would move with it.
    GetAppState().UnlinkSlideStart = true;
    const auto slide = Slide(1920, 4, 4, 80);
    Drag(At(6, 80), At(6, 200));
    EXPECT_EQ(slide->height, 200);
    EXPECT_EQ(slide->children.front()->height, 160);
}

TEST_F(FrontViewControllerTest, PressesThatHitNoNoteChangeNothing) {
    // The step at 1950 lies 30 ticks past the cursor at 1920, and the crush's ST relay lies
    // exactly at 1920. Neither may be picked, so neither may start a drag.
    const auto stepAway = Slide(1440, 10, 4, 120, 2400);
    stepAway->AddChild(Note(NoteKind::AIRSLIDE, LongAttribute::ST, 1950, 10, 4, 120)); // 30 from the cursor
    Crush(1440, 0, 4, 240, {{LongAttribute::ST, 1920}, {LongAttribute::EN, 2400}}); // a relay at the cursor
    const std::string before = DumpChart(*doc.chart);
    struct Case {
        const char* name;
        ClientPoint from, to;
    };
    const Case cases[] = {
        {"empty space", At(8, 300), At(2, 100)},
        {"a step 30 ticks from the cursor", At(12, 120), At(14, 200)},
        {"an AIR-CRUSH relay at the cursor", At(2, 240), At(8, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even a press on nothing opens an undo group. The release then closes it empty, which
        // adds no step.
        front->OnLButtonDown(0, c.from);
        EXPECT_FALSE(F().frontDragActive);
        EXPECT_EQ(F().frontDragNote, nullptr);
        EXPECT_TRUE(doc.undoBuffer->IsGroupOpen()); // the press's group, empty
        front->OnMouseMove(0, c.to);
        front->OnLButtonUp(0, c.to);
        EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
        EXPECT_EQ(UndoSteps(), 0u);
        EXPECT_EQ(DumpChart(*doc.chart), before);
    }
}

TEST_F(FrontViewControllerTest, OnlyThePenAndTheRangeSelectionDrag) {
    const auto crush = Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
    // With the eraser or attribute edit, hovering shows only the arrow. A press opens a group but
    // starts no drag, so the move leaves the height alone.
    for (int32_t tool : {CommandId::ToolEraser, CommandId::ToolAttributeEdit}) {
        GetAppState().Tool = tool;
        host.cursors.clear();
        front->OnMouseMove(0, At(6, 80));
        EXPECT_EQ(host.cursors, (std::vector<int32_t>{CursorId::Arrow}));
        front->OnLButtonDown(0, At(6, 80));
        EXPECT_TRUE(doc.undoBuffer->IsGroupOpen());
        EXPECT_FALSE(F().frontDragActive);
        front->OnMouseMove(0, At(6, 200));
        front->OnLButtonUp(0, At(6, 200));
        EXPECT_EQ(crush->height, 80);
        EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
        EXPECT_EQ(UndoSteps(), 0u);
    }
    // Range select drags like the fixture's default tool does in the other tests.
    GetAppState().Tool = CommandId::ToolRangeSelect;
    Drag(At(6, 80), At(6, 200));
    EXPECT_EQ(crush->height, 200);
}

TEST_F(FrontViewControllerTest, TheCursorShowsTheDragPartUnderThePointer) {
    // The crush spans lanes 2 to 6 at height 80, and the slide begin spans lanes 10 to 14 at
    // height 200. Lanes 2.5 and 5.5 are the crush's outer eighths, so its edges. Lane 10.2 is near
    // the slide's edge, but a slide begin only ever changes height. Lane 8 and height 300 miss
    // both notes.
    Crush(1920, 2, 4, 80, {{LongAttribute::EN, 2400}});
    Slide(1920, 10, 4, 200);
    struct Case {
        double lane, height;
        int32_t cursor;
    };
    const Case cases[] = {
        {4.0, 80, CursorId::SizeAll},  {2.5, 80, CursorId::SizeWE},   {5.5, 80, CursorId::SizeWE},
        {12.0, 200, CursorId::SizeNS}, {10.2, 200, CursorId::SizeNS}, {8.0, 80, CursorId::Arrow},
        {4.0, 300, CursorId::Arrow},
    };
    for (int32_t tool : {CommandId::ToolPen, CommandId::ToolRangeSelect}) {
        GetAppState().Tool = tool;
        for (const Case& c : cases) {
            host.cursors.clear();
            front->OnMouseMove(0, At(c.lane, c.height));
            EXPECT_EQ(host.cursors, (std::vector<int32_t>{c.cursor})) << c.lane << " " << c.height;
        }
    }
}

TEST_F(FrontViewControllerTest, TheDragPartOfAHit) {
    // Every note is width 4 at height 80. GetDragPart needs only the hit's kind, object and
    // relativeX.
    auto make = [](int32_t kind, int32_t attribute) { return MakeNote(kind, attribute, 0, 0, 4, 80); };
    struct Case {
        ChuniNotePtr note;
        float relativeX;
        ChartHitKind kind;
        int32_t part;
    };
    // AIR-SLIDE begins and AIR-HOLD begins and ends are height-only wherever they are hit. On the
    // other notes, 0.25 and below is the left edge, 0.75 and above is the right edge, and 0.26 to
    // 0.74 is a move. A hit that is not on a front note, or that has no note, gives None.
    const Case cases[] = {
        {make(NoteKind::AIRSLIDE, LongAttribute::BG), 0.5f, CHART_HIT_FRONT_NOTE, FrontDragPart::Height},
        {make(NoteKind::AIRSLIDE, LongAttribute::BG), 0.1f, CHART_HIT_FRONT_NOTE, FrontDragPart::Height},
        {make(NoteKind::AIRHOLD, LongAttribute::BG), 0.9f, CHART_HIT_FRONT_NOTE, FrontDragPart::Height},
        {make(NoteKind::AIRHOLD, LongAttribute::EN), 0.5f, CHART_HIT_FRONT_NOTE, FrontDragPart::Height},
        {make(NoteKind::AIRSLIDE, LongAttribute::EN), 0.25f, CHART_HIT_FRONT_NOTE, FrontDragPart::LeftEdge},
        {make(NoteKind::AIRSLIDE, LongAttribute::ST), 0.26f, CHART_HIT_FRONT_NOTE, FrontDragPart::Move},
        {make(NoteKind::AIRCRUSH, LongAttribute::BG), 0.74f, CHART_HIT_FRONT_NOTE, FrontDragPart::Move},
        {make(NoteKind::AIRCRUSH, LongAttribute::BG), 0.75f, CHART_HIT_FRONT_NOTE, FrontDragPart::RightEdge},
        {make(NoteKind::AIRCRUSH, LongAttribute::BG), 0.5f, CHART_HIT_NOTE, FrontDragPart::None},
        {nullptr, 0.5f, CHART_HIT_FRONT_NOTE, FrontDragPart::None},
    };
    for (const Case& c : cases) {
        ChartHitInfo hit;
        hit.hit = true;
        hit.kind = c.kind;
        hit.object = c.note;
        hit.relativeX = c.relativeX;
        EXPECT_EQ(CFrontViewController::GetDragPart(hit), c.part)
            << (c.note ? c.note->kind : 0) << " " << c.relativeX;
    }
}

// ---- Playback ----

TEST_F(FrontViewControllerTest, WhilePlayingNoDragStartsAndThePointerIsForbidden) {
    // While playing, hovering shows the forbidden cursor. A press opens no group, starts no drag
    // and takes no capture, so the later move and release cannot change the height.
    const auto crush = Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
    view->OnPlaybackNotify(1);
    ASSERT_TRUE(F().playing);
    host.cursors.clear();
    front->OnMouseMove(0, At(6, 80));
    EXPECT_EQ(host.cursors, (std::vector<int32_t>{CursorId::No}));
    front->OnLButtonDown(0, At(6, 80));
    EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
    EXPECT_FALSE(F().frontDragActive);
    EXPECT_FALSE(host.captured);
    front->OnMouseMove(0, At(6, 200));
    front->OnLButtonUp(0, At(6, 200));
    EXPECT_EQ(crush->height, 80);

    // Once playback stops, the same drag works.
    view->OnPlaybackNotify(2);
    Drag(At(6, 80), At(6, 200));
    EXPECT_EQ(crush->height, 200);
}

TEST_F(FrontViewControllerTest, PlaybackStartingDuringADragRollsItBack) {
    const auto crush = Crush(1920, 4, 4, 80, {{LongAttribute::EN, 2400}});
    // The move to lane 9 at height 200 has already changed the note by the time playback starts.
    front->OnLButtonDown(0, At(6, 80));
    front->OnMouseMove(0, At(9, 200));
    ASSERT_EQ(crush->height, 200);
    // Starting playback puts back both the height and the lane (4), closes the group and releases
    // capture. The moves and release that follow do nothing and add no step.
    view->OnPlaybackNotify(1);
    EXPECT_EQ(crush->height, 80);
    EXPECT_EQ(crush->x, 4);
    EXPECT_FALSE(F().frontDragActive);
    EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
    EXPECT_FALSE(host.captured);
    front->OnMouseMove(0, At(9, 300));
    front->OnLButtonUp(0, At(9, 300));
    EXPECT_EQ(crush->height, 80);
    EXPECT_EQ(UndoSteps(), 0u);
}

// ---- Wheel ----

TEST_F(FrontViewControllerTest, TheWheelShiftsHeightsAndCtrlWheelZooms) {
    // Each case sets up a zoom level and offset, turns the wheel, and checks the level and offset
    // that result and how many immediate repaints the turns caused.
    struct Turn {
        uint32_t keys;
        int32_t delta;
    };
    struct Case {
        const char* name;
        int32_t level, offset;
        std::vector<Turn> turns;
        int32_t expectedLevel, expectedOffset;
        int repaints;
    };
    const uint32_t ctrl = MouseKeyFlags::Control;
    const uint32_t shift = MouseKeyFlags::Shift;
    // Traces: at level 1, one notch of 120 moves the offset by -30, and a half notch waits. Toward
    // the user, -100 goes up by 30 to -70. At level 4 the offset stops at -338 instead of -360.
    // Ctrl steps the level by one per notch within 0 to 4 and repaints on each turn, even a held
    // one. Ctrl out from level 2 and -250 ends at level 1 and -180. Shift, alone or with Ctrl,
    // changes nothing and repaints nothing.
    const Case cases[] = {
        {"two halves make one step", 1, 0, {{0, 60}, {0, 60}}, 1, -30, 1},
        {"one half does nothing", 1, 0, {{0, 60}}, 1, 0, 0},
        {"toward the user", 1, -100, {{0, -120}}, 1, -70, 1},
        {"zoom 0 pins the offset", 0, 0, {{0, 120}, {0, 240}}, 0, 0, 2},
        {"the lowest offset holds", 4, -330, {{0, 120}}, 4, -338, 1},
        {"ctrl zooms in", 0, 0, {{ctrl, 120}, {ctrl, 120}}, 2, 0, 2},
        {"ctrl stops at 4", 3, -300, {{ctrl, 120}, {ctrl, 120}, {ctrl, 120}}, 4, -300, 3},
        {"ctrl out raises the offset", 2, -250, {{ctrl, -120}}, 1, -180, 1},
        {"ctrl stays at 0", 0, 0, {{ctrl, -120}}, 0, 0, 1},
        {"shift does nothing", 2, -100, {{shift, 120}, {shift | ctrl, 240}}, 2, -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bring the pane to the case's zoom and offset with the wheel itself.
        while (front->HeightZoomLevel() != 0 || front->HeightOffset() != 0) {
            front->OnMouseWheel(ctrl, -120);
        }
        for (int i = 0; i < c.level; ++i) {
            front->OnMouseWheel(ctrl, 120);
        }
        if (c.offset != 0) {
            // A single turn of four times the offset lands exactly on it with nothing left over.
            // For example, -100 takes a delta of 400, just as 120 gives -30.
            front->OnMouseWheel(0, -4 * c.offset); // one step down to the offset
        }
        ASSERT_EQ(front->HeightOffset(), c.offset);
        ASSERT_EQ(front->WheelAccumulator(), 0);
        const int repaints = host.repaintsNow;
        for (const Turn& t : c.turns) {
            front->OnMouseWheel(t.keys, t.delta);
        }
        EXPECT_EQ(front->HeightZoomLevel(), c.expectedLevel);
        EXPECT_EQ(front->HeightOffset(), c.expectedOffset);
        // The renderer must hold the same level and offset as the controller.
        EXPECT_EQ(front->GetRenderer().HeightZoomLevel(), c.expectedLevel);
        EXPECT_EQ(front->GetRenderer().HeightOffset(), c.expectedOffset);
        EXPECT_EQ(host.repaintsNow - repaints, c.repaints);
    }
}

TEST_F(FrontViewControllerTest, ZoomAndOffsetSurviveRefreshesAndRebinding) {
    // Two Ctrl notches give level 2, and a plain 240 then gives offset -60 at 30 per notch.
    front->OnMouseWheel(MouseKeyFlags::Control, 120);
    front->OnMouseWheel(MouseKeyFlags::Control, 120);
    front->OnMouseWheel(0, 240);
    ASSERT_EQ(front->HeightZoomLevel(), 2);
    ASSERT_EQ(front->HeightOffset(), -60);
    shell.RefreshFrontView();
    // A new document, an unbound pane and a rebinding must all leave the zoom and offset as they
    // were.
    doc.NewDocument(); // a new chart: the view starts afresh and refreshes the pane
    shell.activeView = nullptr;
    shell.RefreshFrontView();
    shell.activeView = view.get();
    shell.RefreshFrontView();
    EXPECT_EQ(front->HeightZoomLevel(), 2);
    EXPECT_EQ(front->HeightOffset(), -60);
    // With offset -60, the bottom edge of the layout maps to height 60.
    const ChartPointPosition p = front->GetRenderer().PointToChartPosition(200, Layout().bottom);
    EXPECT_EQ(p.height, 60);
}

} // namespace
