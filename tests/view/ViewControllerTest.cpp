// The chart view's controller driven without a window: a fake host stands for the window system, fakes of
// the shell, the simulator link and the playback engine record what the view asks of them.

#include "chart/NoteCodes.h"
#include "editor/AppState.h"
#include "editor/ChartFileCodec.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"
#include "tests/view/FakeViewHost.h"
#include "view/CTovalundView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// Stands in for the simulator link: each send is recorded by name in order, the cursor seconds are
// kept apart for checks on their values, the handshake never completes and SendPlay always reports
// failure, so no test can start a simulator run.
class RecordingSync : public ISyncDialog {
public:
    void SendLoadChart(const std::u16string&) override { calls.push_back("load"); }
    bool IsHandshakeDone() const override { return false; }
    bool SendPlay(double, double) override { return false; }
    void SendReloadChart() override { calls.push_back("reload"); }
    void SendSetCursor(double seconds) override {
        calls.push_back("cursor");
        cursorSeconds.push_back(seconds);
    }
    void SendPause() override { calls.push_back("pause"); }
    bool AutoUpdateChecked() const override { return autoUpdate; }
    void SetServedView(CTovalundDoc* doc, CTovalundView* view) override {
        servedDoc = doc;
        servedView = view;
    }
    std::vector<std::string> calls;
    std::vector<double> cursorSeconds;
    bool autoUpdate = false;
    CTovalundDoc* servedDoc = nullptr;
    CTovalundView* servedView = nullptr;
};

// Extends the fake shell so that the view's requests can be read back. A null sync dialog and a
// refused image conversion both follow from clearing mainWindow.
class ViewShell : public FakeAppShell {
public:
    // With no main window the view gets no sync dialog, so anything it would send to the simulator
    // is dropped.
    ISyncDialog* GetSyncDialog() override { return mainWindow ? &recordingSync : nullptr; }
    void RefreshFrontView() override { ++frontRefreshes; }
    void SetStatusPaneText(int32_t paneId, const std::u16string& text) override { panes[paneId] = text; }
    bool RunConvertToImageDialog(const std::shared_ptr<ChuniChart>& chart) override {
        // Records the chart's lastTick at the moment of the call, so a test can see whether the
        // view brought it up to date before handing the chart over.
        imageRuns.push_back({chart.get(), chart->lastTick});
        return true;
    }
    RecordingSync recordingSync;
    std::vector<std::pair<const ChuniChart*, int32_t>> imageRuns; // the chart and its last tick then
    int frontRefreshes = 0;
    std::map<int32_t, std::u16string> panes;
};

// Playback engine whose reported position is set directly by the test before each notification.
class PositionEngine : public FakePlaybackEngine {
public:
    Position GetPosition() const override { return position; }
    Position position;
};

// A gesture whose answers are set by the test and whose calls are recorded.
class ScriptedAction : public TovalundViewMouseAction {
public:
    // The type is what SetMouseAction is given; MoveNote lets the Ctrl+wheel test pose as a note
    // move.
    explicit ScriptedAction(int32_t type = 0) : type_(type) {}
    int32_t GetActionType() const override { return type_; }
    bool HandlesDoubleClick() const override { return doubleClick; }
    bool WantsRepeatTimer() const override { return repeat; }
    bool ClearsSelectionOnStart() const override { return clearsSelection; }
    bool HandlesAutoScroll() const override { return ownAutoScroll; }
    void Reset() override { calls.push_back("reset"); }
    // Both start checks give the same answer, so one flag decides whether this gesture takes a
    // single or a double click.
    bool CanStart(CTovalundView&, const ChartHitInfo&, uint32_t) override { return accept; }
    bool CanStartDoubleClick(CTovalundView&, const ChartHitInfo&, uint32_t) override { return accept; }
    bool Press(uint32_t, ClientPoint) override {
        calls.push_back("press");
        // Lets a test make real edits at press time, inside the undo group the view opens for the
        // gesture.
        if (onPress) {
            onPress();
        }
        return pressResult;
    }
    void Release(uint32_t, ClientPoint) override { calls.push_back("release"); }
    bool PressDoubleClick(uint32_t, ClientPoint) override {
        calls.push_back("press2");
        return pressResult;
    }
    bool BeginDrag(uint32_t, ClientPoint) override {
        calls.push_back("begin");
        return drag;
    }
    void Drag(uint32_t, ClientPoint) override { calls.push_back("drag"); }
    void EndDrag(uint32_t, ClientPoint) override { calls.push_back("end"); }
    void CancelDrag() override { calls.push_back("cancel"); }
    void AfterStart() override { calls.push_back("after"); }
    int32_t GetCursorId(CTovalundView&, const ChartHitInfo&, uint32_t) override { return cursor; }

    // Defaults describe a plain drag gesture: it refuses to start, presses and drags once started,
    // and clears the selection. It has no repeat timer and no own auto-scroll, and asks for no
    // special cursor (0).
    bool accept = false;
    bool pressResult = true;
    bool drag = true;
    bool doubleClick = false;
    bool repeat = false;
    bool clearsSelection = true;
    bool ownAutoScroll = false;
    // Zero leaves the pointer shape to the view's tool logic; any other value is shown as is.
    int32_t cursor = 0;
    std::function<void()> onPress;
    std::vector<std::string> calls;

private:
    int32_t type_;
};

class ViewControllerTest : public ::testing::Test {
protected:
    // The document is built first with the fake shell and engine, then the global app state is
    // reset before the view is created, so the view reads default settings.
    ViewControllerTest() : doc(EditorServices{&shell, &engine, nullptr}) {
        GetAppState() = AppState{};
        view = std::make_unique<CTovalundView>(doc, host);
        // The controller's own mechanics, with scripted gestures in place of the real ones.
        view->ClearMouseActions();
        // A new document gives every test an empty chart with a fresh undo buffer.
        doc.NewDocument();
    }
    ~ViewControllerTest() override {
        // The view goes first: it refers to the document and to the app state, which are reset
        // only afterwards.
        view.reset();
        GetAppState() = AppState{};
    }

    // Shortcut to the view's shared state, which the renderer reads as well (see the first test).
    CTovalundViewState& S() { return *view->GetState(); }

    ChuniNotePtr Note(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 4, int32_t width = 4) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = kind;
        note->longAttribute = attribute;
        note->tick = tick;
        note->x = x;
        note->width = width;
        // Ids come from the chart itself, so notes made here do not clash with ones the chart
        // already holds.
        note->noteId = doc.chart->DrawId();
        return note;
    }

    // The tick under a point of the view.
    int32_t TickAt(int32_t y) { return view->GetRenderer().PointToChartPosition(300, y).tick; }

    ViewShell shell;
    PositionEngine engine;
    FakeViewHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
};

// ---- Set-up, keep-visible and scrolling ----

TEST_F(ViewControllerTest, AFreshChartShowsTickZeroOneMarginAboveTheBottom) {
    EXPECT_EQ(S().cursorTick, 0);
    // A fresh view starts with its scroll tick 480 below the cursor, the margin that keeps the
    // cursor off the bottom edge.
    EXPECT_EQ(S().scrollTick, -480);
    EXPECT_EQ(S().width, 600);
    EXPECT_EQ(S().height, 800);
    EXPECT_EQ(view->GetRenderer().GetViewState(), view->GetState());
    EXPECT_EQ(shell.recordingSync.servedView, view.get());
    ChartViewLayout layout;
    ASSERT_TRUE(view->ComputeLayout(layout));
    EXPECT_EQ(layout.firstTick, -480);
    EXPECT_EQ(TickAt(800), 0); // tick 0 shows one margin above the bottom edge
}

TEST_F(ViewControllerTest, AnOpenedChartStartsAtItsSavedCursorWithItsExtent) {
    auto chart = ChuniChart::Create();
    chart->cursorTick = 20000;
    chart->lastTick = 50000;
    doc.chart = chart;
    // OnInitialUpdate rereads the chart: the cursor and the scroll extent come from the saved
    // values, and the scroll again sits 480 below the cursor.
    view->OnInitialUpdate();
    EXPECT_EQ(S().cursorTick, 20000);
    EXPECT_EQ(S().scrollTick, 20000 - 480);
    EXPECT_EQ(S().scrollExtent, 50000);
}

TEST_F(ViewControllerTest, KeepVisibleScrollsOnlyNearOrBeyondTheEdges) {
    S().scrollTick = 0; // ticks -480 .. 7520 visible
    struct Case {
        int32_t tick;
        int32_t expectedScroll;
    };
    for (const Case& c :
         {Case{1000, 0}, Case{7039, 0}, Case{7040, 6560}, Case{-1, -481}, Case{60000, 59520}}) {
        // Each case starts from scroll 0. Ticks 1000 and 7039 stay put. 7040 and above, and
        // anything below 0, scroll so the tick sits 480 above the scroll tick, e.g. 7040 gives
        // 6560 and -1 gives -481.
        S().scrollTick = 0;
        view->KeepVisible(c.tick);
        EXPECT_EQ(S().scrollTick, c.expectedScroll) << c.tick;
    }
}

TEST_F(ViewControllerTest, ScrollMessagesMoveByLinesPagesAndToTheEnds) {
    struct Case {
        int32_t code;
        int32_t expectedScroll;
    };
    // From scroll tick 4800 with an extent of 0: visible 8000 ticks, range 20000, position 7200.
    const Case cases[] = {
        {ScrollCode::LineUp, 5040},      {ScrollCode::LineDown, 4560},
        {ScrollCode::PageUp, 12000},     {ScrollCode::PageDown, -3200},
        {ScrollCode::Top, 12000},        {ScrollCode::Bottom, -8000},
        {ScrollCode::ThumbTrack, 12000}, {9, 4800},
    };
    // With extent 0 the scroll range runs from -8000 to 12000. Lines move 240 ticks and pages
    // 8000, so PageUp's 12800 clamps to 12000 and PageDown lands at -3200. Code 9 is not handled
    // and leaves the scroll alone.
    for (const Case& c : cases) {
        S().scrollTick = 4800;
        S().scrollExtent = 0;
        view->OnVScroll(c.code);
        EXPECT_EQ(S().scrollTick, c.expectedScroll) << "code " << c.code;
        // Every code but thumb tracking lets the extent grow near the end.
        EXPECT_EQ(S().scrollExtent, c.code == ScrollCode::ThumbTrack ? 0 : CTovalundView::kExtentGrowth)
            << "code " << c.code;
    }
}

TEST_F(ViewControllerTest, TheExtentGrowsOnlyNearItsEnd) {
    S().scrollExtent = 100000;
    S().scrollTick = 50000;
    // At scroll 50000 the view is far from the end of the 100000 extent, so nothing changes.
    view->GrowScrollExtent();
    EXPECT_EQ(S().scrollExtent, 100000);
    S().scrollTick = 96480; // first tick 96000 = extent - half the visible ticks
    view->GrowScrollExtent();
    // Within 4000 ticks (half of the 8000 visible) of the extent, it grows by 23040.
    EXPECT_EQ(S().scrollExtent, 100000 + 23040);
}

// ---- Zoom ----

TEST_F(ViewControllerTest, ZoomKeepsTheCursorInPlaceOrZoomsAboutTheCentre) {
    S().scrollTick = 0;
    S().cursorTick = 1000;
    view->OnCommand(CommandId::ZoomIn);
    EXPECT_EQ(S().zoomLevel, 1);
    // The scroll moves so the cursor stays the anchor across the zoom. host.repaintsNow shows the
    // view is repainted at once instead of waiting for the next paint.
    EXPECT_EQ(S().scrollTick, 1000 - 2000 + 240);
    EXPECT_EQ(host.repaintsNow, 1);

    // The cursor off screen: the old centre is the anchor.
    S().zoomLevel = 0;
    S().scrollTick = 0;
    S().cursorTick = 50000;
    view->OnCommand(CommandId::ZoomIn);
    // Cursor 50000 is off screen, so the anchor is 3520, the middle of the visible -480..7520, and
    // the same placement is applied to it.
    EXPECT_EQ(S().scrollTick, 3520 - 2000 + 240);

    // While playing the playback position decides whether the cursor is the anchor.
    S().zoomLevel = 0;
    S().scrollTick = 0;
    S().playing = true;
    S().playbackTick = 3000;
    S().cursorTick = 500;
    view->OnCommand(CommandId::ZoomIn);
    // The playback tick 3000 is on screen, so the cursor at 500, not the playback position,
    // becomes the anchor.
    EXPECT_EQ(S().scrollTick, 500 - 2000 + 240);
}

TEST_F(ViewControllerTest, ZoomStopsAtItsLimitsWithoutScrolling) {
    CommandState state;
    S().zoomLevel = 0;
    S().scrollTick = 777;
    // The command returns true because the view decides it, and reports ZoomOut disabled at level
    // 0.
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ZoomOut, state));
    EXPECT_FALSE(state.enabled);
    // Called directly, past the disabled state: the level does not leave 0 and the scroll stays,
    // showing the limit is checked in the handler too.
    view->OnZoomTimeAxis(CommandId::ZoomOut);
    EXPECT_EQ(S().zoomLevel, 0);
    EXPECT_EQ(S().scrollTick, 777);

    // Level 9 is the top: zoom in is disabled there while zoom out stays enabled, and neither
    // depends on playback.
    S().zoomLevel = 9;
    S().playing = true; // zoom stays enabled while playing
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ZoomIn, state));
    EXPECT_FALSE(state.enabled);
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ZoomOut, state));
    EXPECT_TRUE(state.enabled);
    view->OnZoomTimeAxis(CommandId::ZoomIn);
    EXPECT_EQ(S().zoomLevel, 9);
    EXPECT_EQ(S().scrollTick, 777);
    // A refused zoom also skips the immediate repaint.
    EXPECT_EQ(host.repaintsNow, 0);
}

TEST_F(ViewControllerTest, EditingCommandsAreDisabledWhilePlaying) {
    CommandState state;
    // File commands and the first MRU entry follow the playing flag only: enabled when stopped,
    // disabled while playing.
    for (int32_t id : {CommandId::FileNew, CommandId::FileOpen, CommandId::FileSave, CommandId::Import,
                       CommandId::FileMruFirst}) {
        S().playing = false;
        ASSERT_TRUE(view->OnUpdateCommand(id, state));
        EXPECT_TRUE(state.enabled) << id;
        S().playing = true;
        ASSERT_TRUE(view->OnUpdateCommand(id, state));
        EXPECT_FALSE(state.enabled) << id;
    }
    EXPECT_FALSE(view->OnUpdateCommand(CommandId::ToolPen, state)); // not the view's to decide
}

TEST_F(ViewControllerTest, ConvertToImageHandsTheChartWithItsLastTickToTheShell) {
    doc.chart->AddNote(Note(NoteKind::TAP, 0, 5000));
    // AddNote does not recompute lastTick, so a 5000 below proves the command updates it first.
    ASSERT_EQ(doc.chart->lastTick, 0); // not brought up to date by adding
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ConvertToImage, state));
    EXPECT_TRUE(state.enabled);
    S().playing = true; // playback does not stop it
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ConvertToImage, state));
    EXPECT_TRUE(state.enabled);
    // The shell receives the document's own chart object, not a copy.
    ASSERT_TRUE(view->OnCommand(CommandId::ConvertToImage));
    ASSERT_EQ(shell.imageRuns.size(), 1u);
    EXPECT_EQ(shell.imageRuns[0].first, doc.chart.get());
    EXPECT_EQ(shell.imageRuns[0].second, 5000);

    // Without a main window there is no dialog to show: disabled, and nothing runs.
    shell.mainWindow = false;
    // Without a main window both the update state and the command itself follow the shell and
    // refuse.
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::ConvertToImage, state));
    EXPECT_FALSE(state.enabled);
    view->OnCommand(CommandId::ConvertToImage);
    EXPECT_EQ(shell.imageRuns.size(), 1u);
}

// ---- Wheel ----

TEST_F(ViewControllerTest, TheWheelScrollsByTheZoomLevelsScaleAndKeepsTheRemainder) {
    S().scrollTick = 1000;
    EXPECT_TRUE(view->OnMouseWheel(0, 120));
    // At zoom 0 one notch of 120 scrolls 480 ticks upward.
    EXPECT_EQ(S().scrollTick, 1480);
    EXPECT_TRUE(view->OnMouseWheel(0, -50));
    EXPECT_TRUE(view->OnMouseWheel(0, -70));
    // Two partial turns of -50 and -70 add up to a full notch back down, and the accumulator
    // empties.
    EXPECT_EQ(S().scrollTick, 1000);
    EXPECT_EQ(view->wheelAccumulator, 0);

    S().zoomLevel = 9; // divisor 160: a small turn waits in the accumulator
    EXPECT_TRUE(view->OnMouseWheel(0, 30));
    EXPECT_EQ(S().scrollTick, 1000);
    EXPECT_EQ(view->wheelAccumulator, 30);
    EXPECT_TRUE(view->OnMouseWheel(0, 30));
    // The two turns make 60, which scrolls 1 tick at this level and leaves 20 waiting.
    EXPECT_EQ(S().scrollTick, 1001);
    EXPECT_EQ(view->wheelAccumulator, 20);

    // Never below tick 0.
    view->wheelAccumulator = 0;
    S().zoomLevel = 0;
    EXPECT_TRUE(view->OnMouseWheel(0, -120 * 10));
    // Ten notches down from 1000 would go far below 0; the scroll clamps at 0.
    EXPECT_EQ(S().scrollTick, 0);
}

TEST_F(ViewControllerTest, ShiftWheelStepsTheSnapAfterAWholeNotch) {
    struct Case {
        int32_t snap;
        int32_t delta;
        int32_t expected;
    };
    // Snap steps through a fixed set of values. 5 goes up to 10 and 7 lands on 10 or 5. 1 is the
    // bottom and 480 the top, and 1000 is pulled to 480. Two notches from 240 reach 480.
    const Case cases[] = {{5, 120, 10},    {1, -120, 1},     {7, 120, 10},     {7, -120, 5},
                          {480, 120, 480}, {1000, 120, 480}, {480, -120, 240}, {240, 240, 480}};
    for (const Case& c : cases) {
        GetAppState().SnapTick = c.snap;
        // The timeline index is set so the test can see the timeline combo keeps its value while
        // the snap combo follows the new snap.
        GetAppState().TimelineIndex = 3;
        view->wheelAccumulator = 0;
        EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Shift, c.delta));
        EXPECT_EQ(GetAppState().SnapTick, c.expected) << c.snap << " " << c.delta;
        EXPECT_EQ(shell.combos[CommandId::SnapCombo], c.expected);
        EXPECT_EQ(shell.combos[CommandId::TimelineCombo], 3);
    }
    // Less than a notch goes to the default handling and is kept for the next turn.
    GetAppState().SnapTick = 240;
    view->wheelAccumulator = 0;
    // Sixty units are less than a notch: the handler returns false so the default scrolling
    // applies, yet the 60 stay in the accumulator.
    EXPECT_FALSE(view->OnMouseWheel(MouseKeyFlags::Shift, 60));
    EXPECT_EQ(GetAppState().SnapTick, 240);
    // The second 60 completes the notch, so the snap steps once and the accumulator clears.
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Shift, 60));
    EXPECT_EQ(GetAppState().SnapTick, 480);
    EXPECT_EQ(view->wheelAccumulator, 0);
}

TEST_F(ViewControllerTest, TabWheelStepsTheNoteTypeWithWrapping) {
    host.keys.insert(ViewKey::Tab);
    struct Case {
        int32_t type;
        int32_t delta;
        int32_t expected;
    };
    // The held Tab key turns the wheel into a note-type picker. The list wraps at both ends (33028
    // down gives 32793, and 32793 up gives 33028). A type outside the list, such as 12345, is
    // replaced by 32794 when stepping down.
    const Case cases[] = {{33028, -120, 32793},
                          {32793, 120, 33028},
                          {32793, -120, 32794},
                          {32797, 120, 32795},
                          {12345, -120, 32794}};
    for (const Case& c : cases) {
        GetAppState().NoteType = c.type;
        view->wheelAccumulator = 0;
        EXPECT_TRUE(view->OnMouseWheel(0, c.delta));
        EXPECT_EQ(GetAppState().NoteType, c.expected) << c.type << " " << c.delta;
    }
    // Tab with Shift is no combination of the wheel.
    view->wheelAccumulator = 0;
    // Shift with Tab held matches no wheel mode, so the default handling runs.
    EXPECT_FALSE(view->OnMouseWheel(MouseKeyFlags::Shift, 120));
}

TEST_F(ViewControllerTest, CtrlWheelZoomsAboutThePointer) {
    S().scrollTick = 0;
    host.pointerY = 300;
    // Pointer at y = 300 inside the view; the tick under it is the zoom anchor.
    const int32_t before = TickAt(300);
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, 120));
    EXPECT_EQ(S().zoomLevel, 1);
    // A tolerance of 1 tick allows for rounding when the pixel scale changes.
    EXPECT_NEAR(TickAt(300), before, 1);
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, 120));
    EXPECT_EQ(S().zoomLevel, 2);
    EXPECT_NEAR(TickAt(300), before, 1);
    // A turn of -240 takes the level only from 2 to 1.
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, -240));
    EXPECT_EQ(S().zoomLevel, 1);

    // A pointer outside the view zooms without scrolling.
    host.pointerY = -10;
    const int32_t scroll = S().scrollTick;
    EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, 120));
    EXPECT_EQ(S().zoomLevel, 2);
    EXPECT_EQ(S().scrollTick, scroll);
}

TEST_F(ViewControllerTest, CtrlWheelDuringANoteMoveChangesTheNotesWidth) {
    struct Case {
        int32_t delta;
        int32_t width;
        int32_t lane;
    };
    // A width-4 TAP at lane 12 ends at lane 16. Widening to 5 moves it to lane 11 to keep the
    // right end at 16, while narrowing to 3 leaves it at lane 12.
    for (const Case& c : {Case{120, 5, 11}, Case{-120, 3, 12}}) {
        doc.NewDocument();
        auto tap = Note(NoteKind::TAP, LongAttribute::N, 960, 12, 4);
        doc.chart->AddNote(tap);
        auto gesture = std::make_shared<ScriptedAction>(MouseActionType::MoveNote);
        gesture->hit.object = tap;
        // Only the action type matters here: with a MoveNote gesture set, Ctrl+wheel edits the hit
        // note instead of zooming.
        S().SetMouseAction(gesture, gesture->GetActionType());
        // The edit goes into an undo group opened here and committed after the checks, as a real
        // move gesture would do.
        doc.undoBuffer->BeginGroup();
        EXPECT_TRUE(view->OnMouseWheel(MouseKeyFlags::Control, c.delta));
        EXPECT_EQ(tap->width, c.width);
        EXPECT_EQ(tap->x, c.lane);
        EXPECT_EQ(S().zoomLevel, 0); // no zoom while a note is being moved
        doc.CommitUndoGroup();
        S().ResetMouseAction();
    }
}

// ---- Keys ----

TEST_F(ViewControllerTest, ArrowKeysScrollOrMoveTheCursor) {
    S().scrollTick = 4800;
    EXPECT_TRUE(view->OnKeyDown(ViewKey::Up));
    // Arrow keys post the scroll to the host; it runs only once host.RunPosted() is called.
    EXPECT_EQ(S().scrollTick, 4800); // the scroll is posted, not done at once
    host.RunPosted();
    EXPECT_EQ(S().scrollTick, 5040);
    EXPECT_TRUE(view->OnKeyDown(ViewKey::Down));
    host.RunPosted();
    EXPECT_EQ(S().scrollTick, 4800);

    host.keys = {ViewKey::Control};
    S().cursorTick = 100;
    view->OnKeyDown(ViewKey::Down);
    // Control+Down moves the cursor 480 ticks down but not below 0, so 100 becomes 0.
    EXPECT_EQ(S().cursorTick, 0); // not -380
    view->OnKeyDown(ViewKey::Up);
    view->OnKeyDown(ViewKey::Up);
    // Two Control+Up presses from 0 give 960, 480 each. Nothing is posted and no cursor time goes
    // to the simulator.
    EXPECT_EQ(S().cursorTick, 960);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_TRUE(shell.recordingSync.cursorSeconds.empty()); // the simulator is not told

    // Adding Alt to Control takes the cursor move away: the cursor and the posted queue stay
    // unchanged.
    host.keys = {ViewKey::Control, ViewKey::Alt};
    view->OnKeyDown(ViewKey::Up);
    EXPECT_EQ(S().cursorTick, 960);
    EXPECT_TRUE(host.posted.empty());

    // Escape with no running gesture, and an unhandled key, return false for default handling.
    EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
    EXPECT_FALSE(view->OnKeyDown(ViewKey::Other));
}

// ---- Playback ----

TEST_F(ViewControllerTest, PlaybackNotificationsMoveThePlaybackPositionAndTheStatus) {
    auto gesture = std::make_shared<ScriptedAction>();
    gesture->accept = true;
    view->AddMouseAction(gesture);
    // Press at a point with no modifiers and not as a double click, so the accepting gesture
    // becomes current before playback starts.
    view->DispatchMouseDown(0, {10, 10}, false);
    ASSERT_EQ(S().currentAction, gesture);

    // Starting playback cancels the running gesture, which ends with reset.
    view->OnPlaybackNotify(PlaybackNotifyCode::Started);
    EXPECT_TRUE(S().playing);
    EXPECT_EQ(S().currentAction, nullptr); // the gesture was cancelled
    EXPECT_EQ(gesture->calls.back(), "reset");

    engine.position.tick = 30000;
    view->OnPlaybackNotify(PlaybackNotifyCode::PositionChanged);
    EXPECT_EQ(S().playbackTick, 30000);
    // While playing, each position notification places the playback tick 480 above the scroll
    // tick.
    EXPECT_EQ(S().scrollTick, 30000 - 480);

    // Keeping the cursor at the bottom scrolls on every notification.
    GetAppState().CursorAtBottom = true;
    engine.position.tick = 30100;
    view->OnPlaybackNotify(PlaybackNotifyCode::PositionChanged);
    // With CursorAtBottom set the margin becomes 240 instead of 480.
    EXPECT_EQ(S().scrollTick, 30100 - 240);

    // The fields here are read as tick, combo, BPM, measure and beat. The measure and beat show
    // one higher in the pane text, so 2 and 1 become "3 : 2".
    engine.position = {30100, 12, 150.0, 2, 1};
    view->OnPlaybackNotify(PlaybackNotifyCode::StatusChanged);
    EXPECT_EQ(shell.panes[StatusPaneId::Combo], u"COMBO 12");
    EXPECT_EQ(shell.panes[StatusPaneId::Bpm], u"BPM 150.00");
    EXPECT_EQ(shell.panes[StatusPaneId::MeasureBeat], u"3 : 2");
    // A run that counts only part of the chart's combo points says so.
    engine.position.comboComplete = false;
    view->OnPlaybackNotify(PlaybackNotifyCode::StatusChanged);
    EXPECT_EQ(shell.panes[StatusPaneId::Combo], u"COMBO 12+");
    std::u16string text = u"x";
    // While playing, the BPM pane text belongs to the notifications, so the view does not supply
    // it.
    EXPECT_FALSE(view->StatusPaneText(StatusPaneId::Bpm, text)); // written by the notifications

    view->OnPlaybackNotify(PlaybackNotifyCode::Stopped);
    EXPECT_FALSE(S().playing);
    // After Stopped the view supplies the pane again, as an empty string.
    EXPECT_TRUE(view->StatusPaneText(StatusPaneId::Bpm, text));
    EXPECT_EQ(text, u"");
    engine.position.tick = 99999;
    // With playing false the engine's new position is not read and the playback tick keeps 30100.
    view->OnPlaybackNotify(PlaybackNotifyCode::PositionChanged); // ignored when not playing
    EXPECT_EQ(S().playbackTick, 30100);
}

TEST_F(ViewControllerTest, StoppingTellsTheSimulatorWhereTheCursorIs) {
    S().cursorTick = 1920; // one 4/4 measure at 120 BPM: 2 seconds
    // A user stop sends only the cursor time to the simulator.
    view->OnPlaybackNotify(PlaybackNotifyCode::StoppedByUser);
    EXPECT_EQ(shell.recordingSync.calls, (std::vector<std::string>{"cursor"}));
    view->OnPlaybackNotify(PlaybackNotifyCode::EndReached);
    // Reaching the end pauses the simulator first, then sends the cursor time again.
    EXPECT_EQ(shell.recordingSync.calls, (std::vector<std::string>{"cursor", "pause", "cursor"}));
    ASSERT_EQ(shell.recordingSync.cursorSeconds.size(), 2u);
    EXPECT_DOUBLE_EQ(shell.recordingSync.cursorSeconds[0], 2.0);
    // MusicPrepared and the unknown code 42 send nothing, leaving the three calls so far.
    view->OnPlaybackNotify(PlaybackNotifyCode::MusicPrepared);
    view->OnPlaybackNotify(42);
    EXPECT_EQ(shell.recordingSync.calls.size(), 3u);
}

// ---- Update hints and selection ----

TEST_F(ViewControllerTest, UpdateHintsRepaintReloadAndClearTheSelection) {
    auto tap = Note(NoteKind::TAP, LongAttribute::N, 0);
    S().selection.push_back(tap);
    shell.recordingSync.calls.clear();
    const int fronts = shell.frontRefreshes;

    // Hint 0 causes no reload and no front-view refresh.
    doc.UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(shell.recordingSync.calls.empty());
    EXPECT_EQ(shell.frontRefreshes, fronts);

    // A chart-editing hint refreshes the front view, but reloads the simulator only when the sync
    // dialog's auto-update box is checked.
    doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    EXPECT_TRUE(shell.recordingSync.calls.empty()); // automatic update is off
    shell.recordingSync.autoUpdate = true;
    doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    EXPECT_EQ(shell.recordingSync.calls, (std::vector<std::string>{"reload"}));

    doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    EXPECT_EQ(shell.recordingSync.calls.size(), 2u);
    // Each of the three editing and changed hints refreshed the front view once, and a changed
    // hint leaves the selection as it is.
    EXPECT_EQ(shell.frontRefreshes, fronts + 3);
    EXPECT_EQ(S().selection.size(), 1u);

    doc.UpdateAllViews(nullptr, UPDATE_HINT_CLEAR_SELECTION);
    EXPECT_TRUE(S().selection.empty());
}

TEST_F(ViewControllerTest, ToggleSelectsTheWholeStackAtTheNotesTick) {
    auto tap = Note(NoteKind::TAP, LongAttribute::N, 480);
    auto air = Note(NoteKind::AIR, LongAttribute::N, 480);
    auto holdBegin = Note(NoteKind::AIRHOLD, LongAttribute::BG, 480);
    auto holdEnd = Note(NoteKind::AIRHOLD, LongAttribute::EN, 960);
    doc.chart->AddNote(tap);
    tap->AddChild(air);
    air->AddChild(holdBegin);
    holdBegin->AddChild(holdEnd);

    // air, tap and holdBegin share tick 480, so toggling air selects the whole stack at that tick;
    // holdEnd at 960 is left out.
    view->ToggleNoteSelection(air, true);
    const std::set<ChuniChartObject*> expected{tap.get(), air.get(), holdBegin.get()};
    std::set<ChuniChartObject*> selected;
    for (const auto& o : S().selection) {
        selected.insert(o.get());
    }
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(S().selection.size(), 3u);

    // With toggle false an already selected stack stays selected.
    view->ToggleNoteSelection(air, false); // already selected, no toggle: nothing happens
    EXPECT_EQ(S().selection.size(), 3u);
    // Toggling a selected stack removes every note in it.
    view->ToggleNoteSelection(air, true);
    EXPECT_TRUE(S().selection.empty());

    // holdEnd lies at its own tick, so it is selected alone.
    view->ToggleNoteSelection(holdEnd, true); // a later piece: only itself
    EXPECT_EQ(S().selection.size(), 1u);
}

TEST_F(ViewControllerTest, SetCursorTickScrollsAndTellsTheSimulator) {
    S().scrollTick = 0;
    // The scroll follows the cursor with the usual 480-tick margin, and the new time goes to the
    // simulator.
    view->SetCursorTick(96000);
    EXPECT_EQ(S().cursorTick, 96000);
    EXPECT_EQ(S().scrollTick, 96000 - 480);
    ASSERT_EQ(shell.recordingSync.cursorSeconds.size(), 1u);
    // At the default 120 BPM, 1920 ticks make 2 seconds, so 96000 ticks make 100 seconds.
    EXPECT_DOUBLE_EQ(shell.recordingSync.cursorSeconds[0], 100.0);
}

// ---- Gestures ----

TEST_F(ViewControllerTest, AButtonPressStartsTheFirstGestureThatAccepts) {
    auto refuses = std::make_shared<ScriptedAction>();
    auto accepts = std::make_shared<ScriptedAction>();
    auto later = std::make_shared<ScriptedAction>();
    accepts->accept = true;
    later->accept = true;
    view->AddMouseAction(refuses);
    view->AddMouseAction(accepts);
    view->AddMouseAction(later);
    S().selection.push_back(Note(NoteKind::TAP, 0, 0));

    // Gestures are offered in the order added, and the first one whose CanStart says yes takes the
    // press. refuses declines, accepts starts, and later is never asked to press.
    view->DispatchMouseDown(MouseKeyFlags::Shift, {5, 6}, false);
    EXPECT_EQ(S().currentAction, accepts);
    EXPECT_EQ(accepts->view, view.get());
    // The started gesture gets press, then begin (drag), then after.
    EXPECT_EQ(accepts->calls, (std::vector<std::string>{"press", "begin", "after"}));
    EXPECT_TRUE(later->calls.empty());
    // The default clearsSelection empties the selection when the gesture starts.
    EXPECT_TRUE(S().selection.empty());
    EXPECT_TRUE(host.captured);
    // One undo group is open for the gesture's whole run, closed at release.
    EXPECT_EQ(doc.undoBuffer->GroupDepth(), 1);
    // The auto-scroll timer runs for every gesture; the repeat timer only when the gesture asks
    // for it.
    EXPECT_EQ(host.timers.count(CTovalundView::kAutoScrollTimerId), 1u);
    EXPECT_EQ(host.timers.count(CTovalundView::kRepeatTimerId), 0u);

    view->OnMouseMove(0, {7, 8});
    EXPECT_EQ(accepts->calls.back(), "drag");
    view->OnLButtonUp(0, {7, 8});
    // Release comes before end. Reset closes the run, after which there is no current gesture, the
    // undo group and capture are released, and every timer stops.
    EXPECT_EQ(accepts->calls,
              (std::vector<std::string>{"press", "begin", "after", "drag", "release", "end", "reset"}));
    EXPECT_EQ(S().currentAction, nullptr);
    EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(host.timers.empty());
}

TEST_F(ViewControllerTest, CancellingAGestureUndoesItsEdits) {
    auto tap = Note(NoteKind::TAP, LongAttribute::N, 960, 0, 4);
    doc.chart->AddNote(tap);
    const std::string before = DumpChart(*doc.chart);
    auto mover = std::make_shared<ScriptedAction>();
    mover->accept = true;
    // The press makes a real move inside the gesture's undo group, so cancelling must undo it.
    mover->onPress = [&] { doc.MoveNote(tap, 8, 1440, 4, NOTE_VALUE_UNCHANGED, true); };
    view->AddMouseAction(mover);

    view->DispatchMouseDown(0, {0, 0}, false);
    EXPECT_EQ(tap->x, 8);
    shell.recordingSync.calls.clear();
    // Escape during a gesture cancels it yet still returns false.
    EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
    EXPECT_EQ(DumpChart(*doc.chart), before);
    // A cancel calls cancel, not release or end, then reset. The simulator is reloaded once
    // because the chart went back.
    EXPECT_EQ(mover->calls, (std::vector<std::string>{"press", "begin", "after", "cancel", "reset"}));
    EXPECT_EQ(shell.recordingSync.calls, (std::vector<std::string>{"reload"}));
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(host.timers.empty());
    // The cancelled group leaves no undo step behind.
    EXPECT_FALSE(doc.undoBuffer->CanUndo());

    // Without a gesture a cancel does nothing.
    view->CancelMouseAction();
    // The reload count stays at one: no gesture means no reload.
    EXPECT_EQ(shell.recordingSync.calls.size(), 1u);
}

// A gesture moves a note far out of the view and is cancelled with Escape: no update hint follows the
// cancel, yet the note is hit at its old place again.
TEST_F(ViewControllerTest, ACancelledGestureLeavesTheNoteWhereHitTestsFindIt) {
    auto tap = Note(NoteKind::TAP, LongAttribute::N, 960, 0, 4);
    doc.chart->AddNote(tap);
    ChartViewLayout layout;
    ASSERT_TRUE(view->ComputeLayout(layout));
    const ChartRect head = view->GetRenderer().GetObjectRect(tap, &layout, false);
    ASSERT_FALSE(head.IsEmpty());
    host.pointerX = (head.left + head.right) / 2;
    host.pointerY = (head.top + head.bottom) / 2;
    ASSERT_EQ(view->GetHitAtCursor(0, false).object, tap);

    auto mover = std::make_shared<ScriptedAction>();
    mover->accept = true;
    // 500000 is far outside the visible ticks, so the old place no longer holds the note.
    mover->onPress = [&] { doc.MoveNote(tap, 8, 500000, 4, NOTE_VALUE_UNCHANGED, true); };
    view->AddMouseAction(mover);
    view->DispatchMouseDown(0, {host.pointerX, host.pointerY}, false);
    ASSERT_EQ(tap->tick, 500000);
    // Hit tests made while the gesture runs already see the moved note.
    EXPECT_EQ(view->GetHitAtCursor(0, false).object, nullptr); // the view looks while the gesture runs

    EXPECT_FALSE(view->OnKeyDown(ViewKey::Escape));
    EXPECT_EQ(tap->tick, 960);
    // After the cancel the note is found at its old place again, though no update hint was sent.
    EXPECT_EQ(view->GetHitAtCursor(0, false).object, tap);
}

TEST_F(ViewControllerTest, WhilePlayingOnlyThePlayingChainIsOfferedAndDoubleClicksAreIgnored) {
    auto scrollBar = std::make_shared<ScriptedAction>();
    auto editing = std::make_shared<ScriptedAction>();
    scrollBar->accept = false;
    editing->accept = true;
    // The second argument puts the gesture in the chain offered while playing; editing is offered
    // only when stopped.
    view->AddMouseAction(scrollBar, true);
    view->AddMouseAction(editing);
    S().playing = true;
    view->DispatchMouseDown(0, {0, 0}, false);
    EXPECT_EQ(S().currentAction, nullptr);
    scrollBar->accept = true;
    // Double clicks are ignored while playing, even by a gesture that would accept.
    view->DispatchMouseDown(0, {0, 0}, true);
    EXPECT_TRUE(scrollBar->calls.empty());
    view->DispatchMouseDown(0, {0, 0}, false);
    // A single click while playing reaches the playing chain.
    EXPECT_EQ(S().currentAction, scrollBar);
    view->OnLButtonUp(0, {0, 0});
    EXPECT_TRUE(editing->calls.empty());

    S().playing = false;
    editing->doubleClick = true;
    scrollBar->accept = false;
    // Stopped, with scrollBar refusing and editing handling double clicks, the double click goes
    // to press2 instead of press.
    view->DispatchMouseDown(0, {0, 0}, true);
    EXPECT_EQ(editing->calls.front(), "press2");
    view->OnLButtonUp(0, {0, 0});
}

TEST_F(ViewControllerTest, TheRepeatTimerPressesAgainFromItsSeventhTick) {
    auto repeater = std::make_shared<ScriptedAction>();
    repeater->accept = true;
    repeater->repeat = true;
    repeater->drag = false;
    view->AddMouseAction(repeater);
    view->DispatchMouseDown(0, {0, 0}, false);
    ASSERT_EQ(host.timers.count(CTovalundView::kRepeatTimerId), 1u);
    // The first six repeat ticks are a delay in which the gesture is not pressed again.
    for (int tick = 1; tick <= 6; ++tick) {
        view->OnTimer(CTovalundView::kRepeatTimerId);
    }
    EXPECT_EQ(std::count(repeater->calls.begin(), repeater->calls.end(), "press"), 1);
    // From the seventh tick on, each tick presses once more.
    view->OnTimer(CTovalundView::kRepeatTimerId);
    EXPECT_EQ(std::count(repeater->calls.begin(), repeater->calls.end(), "press"), 2);
    view->OnTimer(CTovalundView::kRepeatTimerId);
    EXPECT_EQ(std::count(repeater->calls.begin(), repeater->calls.end(), "press"), 3);
    view->OnLButtonUp(0, {0, 0});
    // After release the repeat timer no longer presses.
    view->OnTimer(CTovalundView::kRepeatTimerId);
    EXPECT_EQ(std::count(repeater->calls.begin(), repeater->calls.end(), "press"), 3);
}

TEST_F(ViewControllerTest, AutoScrollFollowsThePointerAboveAndBelowTheView) {
    auto dragger = std::make_shared<ScriptedAction>();
    dragger->accept = true;
    view->AddMouseAction(dragger);
    view->DispatchMouseDown(0, {0, 0}, false);
    struct Case {
        int32_t y;
        int32_t scrollChange;
    };
    // At scroll tick 4800 with the extent at 0: line 240 ticks, page 8000 ticks, both clamped to the range.
    for (const Case& c :
         {Case{-200, 7200}, Case{-50, 240}, Case{400, 0}, Case{850, -240}, Case{1000, -8000}}) {
        S().scrollTick = 4800;
        S().scrollExtent = 0;
        host.pointerY = c.y;
        view->OnTimer(CTovalundView::kAutoScrollTimerId);
        host.RunPosted();
        // The auto-scroll is posted, so the change shows only after RunPosted.
        EXPECT_EQ(S().scrollTick - 4800, c.scrollChange) << c.y;
    }
    // A gesture that takes the ticks itself stops the view's scrolling.
    dragger->ownAutoScroll = true;
    S().scrollTick = 4800;
    host.pointerY = -200;
    // A gesture that handles the auto-scroll itself gets the timer tick; the view posts no scroll
    // of its own.
    view->OnTimer(CTovalundView::kAutoScrollTimerId);
    EXPECT_TRUE(host.posted.empty());
    view->OnLButtonUp(0, {0, 0});
}

TEST_F(ViewControllerTest, HoverShowsTheGesturesCursorOrTheTools) {
    auto hover = std::make_shared<ScriptedAction>();
    hover->accept = true;
    hover->cursor = CursorId::SizeNS;
    view->AddMouseAction(hover);
    // A non-zero cursor from the hovering gesture wins over the tool's cursor.
    view->OnMouseMove(0, {0, 0});
    EXPECT_EQ(host.cursors.back(), CursorId::SizeNS);

    hover->cursor = 0;
    struct Case {
        int32_t tool;
        bool playing;
        int32_t cursor;
    };
    // With no cursor from a gesture the tool decides. While playing, the pen shows No.
    for (const Case& c : {Case{CommandId::ToolPen, false, CursorId::Arrow},
                          Case{CommandId::ToolRangeSelect, false, CursorId::RangeSelect},
                          Case{CommandId::ToolEraser, false, CursorId::Eraser},
                          Case{CommandId::ToolAttributeEdit, false, CursorId::AttributeEdit},
                          Case{CommandId::ToolPen, true, CursorId::No}}) {
        GetAppState().Tool = c.tool;
        S().playing = c.playing;
        view->OnMouseMove(0, {0, 0});
        EXPECT_EQ(host.cursors.back(), c.cursor) << c.tool;
    }
}

TEST_F(ViewControllerTest, TheGhostNoteFollowsThePenOnly) {
    GetAppState().StoredSettings.GhostNote = true;
    GetAppState().Tool = CommandId::ToolPen;
    ChartViewLayout layout;
    ASSERT_TRUE(view->ComputeLayout(layout));
    // Lane 15.5 is the middle of the last lane of the 16-lane field.
    host.pointerX = layout.LaneToX(15.5); // the pointer over the last lane
    host.pointerY = 700;
    view->OnMouseMove(0, {host.pointerX, host.pointerY});
    EXPECT_TRUE(S().penPreviewVisible);
    EXPECT_EQ(S().penPreviewWidth, 4);
    // A 4-wide preview under the last lane is pulled back to lane 12 so it ends at lane 16.
    EXPECT_EQ(S().penPreviewLane, 12); // kept inside the field
    // The preview tick is snapped to the current SnapTick.
    EXPECT_EQ(S().penPreviewTick % GetAppState().SnapTick, 0);

    GetAppState().Tool = CommandId::ToolEraser;
    view->OnMouseMove(0, {host.pointerX, host.pointerY});
    // Any tool but the pen hides the preview.
    EXPECT_FALSE(S().penPreviewVisible);
}

// Shift+right-click on an AIR-HOLD's only end takes the whole AIR-HOLD, also when an AIR stands on its
// begin (a file may stand one there: the chart is read from the native file's text, so its trees have the
// shape a file gives them). Either way it is one undo step.
TEST_F(ViewControllerTest, ShiftRightClickDeletesANoteAsOneUndoStep) {
    const struct {
        const char* name;
        const char* onTheBegin; // lines below the AIR-HOLD's begin
    } cases[] = {
        {"only its end", "...H\tEN\tN\tN\t1920\t4\t4\t8.0\t0\t0\t0\n"},
        {"an AIR on its begin too",
         "...a\tN\tU\tN\t960\t4\t4\t8.0\t0\t0\t0\n...H\tEN\tN\tN\t1920\t4\t4\t8.0\t0\t0\t0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines form a tree: TAP, then an AIR on it, then an AIR-HOLD begin on the AIR, then
        // each case's own lines.
        const std::string text = std::string("TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tNOTES\n"
                                             "t\tN\tN\tN\t960\t4\t4\t8.0\t0\t0\t0\n"
                                             ".a\tN\tU\tN\t960\t4\t4\t8.0\t0\t0\t0\n"
                                             "..H\tBG\tN\tN\t960\t4\t4\t8.0\t0\t0\t0\n") +
                                 c.onTheBegin;
        auto read = ChuniChart::Create();
        ASSERT_TRUE(ReadNativeChart(text, read));
        // Only the notes are taken from the read chart; the document keeps its own undo buffer.
        doc.chart->notes = read->notes;
        ASSERT_EQ(doc.chart->notes.size(), 1u);
        const ChuniNotePtr tap = doc.chart->notes[0];
        ASSERT_EQ(tap->children.size(), 1u);
        const ChuniNotePtr air = tap->children[0];
        ASSERT_EQ(air->children.size(), 1u);
        const ChuniNotePtr holdBegin = air->children[0];
        ASSERT_EQ(holdBegin->kind, NoteKind::AIRHOLD);
        // The end is taken as the begin's last child, which covers the case with an AIR standing
        // before it.
        const ChuniNotePtr holdEnd = holdBegin->children.back();
        ASSERT_EQ(holdEnd->longAttribute, LongAttribute::EN);
        const std::string before = DumpChart(*doc.chart);

        S().scrollTick = 0;
        // The notes were swapped in directly, so the renderer's note index is dropped to match
        // them.
        view->GetRenderer().InvalidateNoteIndex();
        ChartViewLayout layout;
        ASSERT_TRUE(view->ComputeLayout(layout));
        const ChartRect end = view->GetRenderer().GetObjectRect(holdEnd, &layout, false);
        ASSERT_FALSE(end.IsEmpty());
        host.pointerX = (end.left + end.right) / 2;
        host.pointerY = (end.top + end.bottom) / 2;
        ASSERT_EQ(view->GetHitAtCursor(0, false).object, holdEnd);

        // A right click without Shift neither deletes nor moves the AIR-HOLD.
        view->OnRButtonDown(0, {host.pointerX, host.pointerY}); // without Shift: nothing
        EXPECT_EQ(holdBegin->parent.lock(), air);

        // Shift+right-click removes the whole AIR-HOLD, with anything standing on its begin, and
        // closes its undo group at once.
        view->OnRButtonDown(MouseKeyFlags::Shift, {host.pointerX, host.pointerY});
        EXPECT_TRUE(air->children.empty());
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
        // One undo brings back the chart as dumped before, and none is left after it.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(DumpChart(*doc.chart), before);
        EXPECT_FALSE(doc.undoBuffer->CanUndo());
    }
}

} // namespace
