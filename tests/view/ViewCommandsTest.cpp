// The view's commands driven without a window: a fake host, an in-memory clipboard, a shell that records
// its message boxes and value dialogs that answer as the test says.

#include "base/Guid.h"
#include "base/NumberText.h"
#include "chart/JudgePoint.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"
#include "platform/StringTable.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BlankPng.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCpuTime.h"
#include "tests/view/FakeViewHost.h"
#include "view/CTovalundView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The shell with the program's own texts, and a bookmark list where the test gives it one.
class TextShell : public FakeAppShell {
public:
    std::u16string GetResString(uint32_t id) override { return tov::JapaneseStringTable().Get(id); }
    bool HasBookmarkList() const override { return bookmarkList; }
    void RunBookmarkList(CTovalundDoc& doc, CTovalundView& view) override { lists.push_back({&doc, &view}); }

    bool bookmarkList = false;
    std::vector<std::pair<CTovalundDoc*, CTovalundView*>> lists;
};

// Value dialogs that answer from scripts (nothing left: cancelled) and record what they were started with.
class ScriptedDialogs : public IValueDialogs {
public:
    std::optional<float> AskBpm(float start) override { return Next(start, "bpm"); }
    std::optional<float> AskTimelineSpeed(float start) override { return Next(start, "timeline"); }
    std::optional<float> AskNoteSpeed(float start) override { return Next(start, "note"); }
    std::optional<Beat> AskBeat(Beat) override {
        asked.push_back("beat");
        return beat;
    }
    std::optional<std::vector<CurvedSpeedPoint>> AskCurvedTimelineSpeed() override {
        asked.push_back("curve");
        return curve;
    }
    std::optional<int32_t> AskAirCrushInterval(int32_t) override { return std::nullopt; }
    std::optional<Fraction> AskCustomSnap() override { return std::nullopt; }
    std::optional<float> AskTimeScale(float start, float largest) override {
        largests.push_back(largest);
        return Next(start, "scale");
    }
    bool AskBookmark(ChuniChartBookmark& bookmark, const ChuniChart&, bool editMode) override {
        asked.push_back(editMode ? "edit bookmark" : "bookmark");
        shownBookmark = bookmark;
        if (!acceptBookmark) {
            return false;
        }
        bookmark.caption = bookmarkCaption.value_or(bookmark.caption);
        return true;
    }

    std::optional<float> Next(float start, const char* what) {
        asked.push_back(what);
        starts.push_back(start);
        if (values.empty()) {
            return std::nullopt;
        }
        const float v = values.front();
        values.pop_front();
        return v;
    }

    std::deque<float> values;
    std::vector<float> starts;
    std::vector<float> largests; // the bound each time-scale dialog was given
    std::vector<std::string> asked;
    std::optional<Beat> beat;
    std::optional<std::vector<CurvedSpeedPoint>> curve;
    bool acceptBookmark = true;
    std::optional<std::u16string> bookmarkCaption;
    ChuniChartBookmark shownBookmark;
};

class ViewCommandsTest : public ::testing::Test {
protected:
    ViewCommandsTest() {
        // Reference image files are read off this thread through the image plug-ins of the application,
        // which must be made before a read starts, as the editor makes it before any view.
        EnsureGuiApplication();
        GetAppState() = AppState{};
        MakeView(true);
    }
    ~ViewCommandsTest() override {
        view.reset();
        doc.reset();
        GetAppState() = AppState{};
    }

    void MakeView(bool withDialogs) {
        view.reset();
        EditorServices services;
        services.app = &shell;
        services.clipboard = &clipboard;
        services.valueDialogs = withDialogs ? &dialogs : nullptr;
        doc = std::make_unique<CTovalundDoc>(services);
        view = std::make_unique<CTovalundView>(*doc, host);
        doc->NewDocument();
    }

    CTovalundViewState& S() { return *view->GetState(); }
    ChuniChart& C() { return *doc->chart; }
    // The steps undo can take back.
    size_t Groups() const { return doc->undoBuffer->Groups().size() - doc->undoBuffer->UndoneCount(); }

    ChuniNotePtr Add(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 4, int32_t width = 4) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = kind;
        note->longAttribute = attribute;
        note->tick = tick;
        note->x = x;
        note->width = width;
        note->noteId = C().DrawId();
        C().AddNote(note);
        return note;
    }
    ChuniNotePtr AddChild(const ChuniNotePtr& parent, int32_t kind, int32_t attribute, int32_t tick) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = kind;
        note->longAttribute = attribute;
        note->tick = tick;
        note->x = parent->x;
        note->width = parent->width;
        note->noteId = C().DrawId();
        parent->AddChild(note);
        return note;
    }
    bool Enabled(int32_t id) {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(id, state)) << "the view does not decide command " << id;
        return state.enabled;
    }
    // Runs a command as the application does: only while it is enabled.
    bool Run(int32_t id) {
        if (!Enabled(id)) {
            return false;
        }
        EXPECT_TRUE(view->OnCommand(id));
        return true;
    }
    // Waits, for a bounded time, until the files of the reference images being inserted were read and
    // their answers taken (they come through the event loop).
    void AwaitImageInserts() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->ReferenceImageInsertsPending() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(view->ReferenceImageInsertsPending()) << "a reference image file was still being read";
    }
    std::vector<int32_t> SelectedTicks() {
        std::vector<int32_t> ticks;
        for (const auto& o : S().selection) {
            ticks.push_back(C().GetObjectTick(o));
        }
        return ticks;
    }

    TextShell shell;
    FakeClipboard clipboard;
    ScriptedDialogs dialogs;
    FakeViewHost host;
    std::unique_ptr<CTovalundDoc> doc;
    std::unique_ptr<CTovalundView> view;
};

// ---- Framing: one undo step per command, none when nothing changed ----

TEST_F(ViewCommandsTest, EachEditingCommandIsOneUndoStepAndNoneWhenNothingChanged) {
    struct Case {
        const char* name;
        int32_t command;
        std::function<void()> setUp;
        size_t steps;
    };
    const Case cases[] = {
        {"delete", CommandId::EditClear, [&] { S().selection = {Add(NoteKind::TAP, 0, 480)}; }, 1},
        {"move to the timeline it is on", CommandId::MoveToTimeline,
         [&] { S().selection = {Add(NoteKind::TAP, 0, 480)}; }, 0},
        {"move to another timeline", CommandId::MoveToTimeline,
         [&] {
             GetAppState().TimelineIndex = 3;
             S().selection = {Add(NoteKind::TAP, 0, 480), Add(NoteKind::TAP, 0, 960)};
         },
         1},
        {"mirror", CommandId::MirrorNotes, [&] { S().selection = {Add(NoteKind::TAP, 0, 480, 0, 4)}; }, 1},
        {"flip one TAP (no time span)", CommandId::FlipInTime,
         [&] { S().selection = {Add(NoteKind::TAP, 0, 480)}; }, 0},
        {"split with no SLIDE at the cursor", CommandId::SplitSlide, [] {}, 0},
        {"line-break marker", CommandId::InsertMeasureBreaker, [&] { S().cursorTick = 2000; }, 1},
        {"paste with an empty clipboard", CommandId::EditPaste,
         [&] { clipboard.SetChartText(u"not a chart"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->NewDocument();
        GetAppState().TimelineIndex = 0;
        c.setUp();
        const size_t before = Groups();
        EXPECT_TRUE(Run(c.command));
        EXPECT_EQ(Groups() - before, c.steps);
        EXPECT_FALSE(doc->undoBuffer->IsGroupOpen());
    }
    // The line-break marker toggles: the second run takes it away again, as its own step.
    EXPECT_EQ(C().measBreakers.size(), 0u);
    doc->NewDocument();
    S().cursorTick = 2000;
    Run(CommandId::InsertMeasureBreaker);
    ASSERT_EQ(C().measBreakers.size(), 1u);
    EXPECT_EQ(C().measBreakers[0]->measure, 1);
    Run(CommandId::InsertMeasureBreaker);
    EXPECT_TRUE(C().measBreakers.empty());
    EXPECT_EQ(Groups(), 2u);
}

TEST_F(ViewCommandsTest, DeleteEmptiesTheSelectionAndUndoBringsTheNotesBack) {
    auto a = Add(NoteKind::TAP, 0, 480);
    auto b = Add(NoteKind::FLICK, 0, 960);
    const std::string before = DumpChart(C());
    S().selection = {a, b};
    ASSERT_TRUE(Run(CommandId::EditClear));
    EXPECT_TRUE(C().notes.empty());
    EXPECT_TRUE(S().selection.empty());
    ASSERT_TRUE(Run(CommandId::EditUndo));
    EXPECT_EQ(DumpChart(C()), before);
}

// A chain of notes each hung below the one before, far deeper than any file holds (a plug-in's command can
// leave one in the chart while it waits in a nested event loop), is selected and deleted as one step, and
// Undo and Redo take it back and forth. Each deleted note used to walk up the whole chain to find its tree
// (a hundred thousand notes took about a minute); the bound, on the processor time of the test's thread
// (which a busy machine does not stretch), is far above what one walk takes.
TEST_F(ViewCommandsTest, SelectAllAndDeleteTakeADeepChainWithoutWalkingItOverAndOver) {
    constexpr int32_t kChain = 100000;
    const auto started = ThreadCpuTime();
    auto top = Add(NoteKind::TAP, 0, 480);
    ChuniNotePtr below = top;
    for (int32_t i = 1; i < kChain; ++i) {
        below = AddChild(below, NoteKind::TAP, 0, 480);
    }
    auto slide = Add(NoteKind::SLIDE, LongAttribute::BG, 960);
    AddChild(slide, NoteKind::SLIDE, LongAttribute::EN, 1440);
    // The notes of the chart, and how deep its deepest note lies.
    auto shape = [this] {
        std::pair<size_t, size_t> seen{0, 0};
        std::vector<std::pair<const ChuniNote*, size_t>> stack;
        for (const auto& root : C().notes) {
            stack.emplace_back(root.get(), 1);
        }
        while (!stack.empty()) {
            const auto [note, depth] = stack.back();
            stack.pop_back();
            ++seen.first;
            seen.second = std::max(seen.second, depth);
            for (const auto& child : note->children) {
                stack.emplace_back(child.get(), depth + 1);
            }
        }
        return seen;
    };
    const auto before = shape();
    ASSERT_EQ(before, std::make_pair(size_t{kChain} + 2, size_t{kChain}));

    ASSERT_TRUE(Run(CommandId::EditSelectAll));
    ASSERT_TRUE(Run(CommandId::EditClear));
    EXPECT_TRUE(C().notes.empty());
    EXPECT_EQ(Groups(), 1u);
    ASSERT_TRUE(Run(CommandId::EditUndo));
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(std::count(C().notes.begin(), C().notes.end(), top), 1);
    ASSERT_TRUE(Run(CommandId::EditRedo));
    EXPECT_TRUE(C().notes.empty());
    const auto seconds = std::chrono::duration<double>(ThreadCpuTime() - started).count();
    EXPECT_LT(seconds, 20.0);
}

// ---- Selection ----

TEST_F(ViewCommandsTest, SelectAllTakesTheVisibleKindsWholeTreesAndTheFourEventKinds) {
    auto tap = Add(NoteKind::TAP, 0, 480);
    auto hold = Add(NoteKind::HOLD, LongAttribute::BG, 960);
    auto end = AddChild(hold, NoteKind::HOLD, LongAttribute::EN, 1440);
    auto slide = Add(NoteKind::SLIDE, LongAttribute::BG, 1920);
    AddChild(slide, NoteKind::SLIDE, LongAttribute::EN, 2400);
    doc->undoBuffer->BeginGroup();
    doc->SetBpmChange(0, 150.0);
    doc->SetBeatChange(1, 3, 4);
    doc->SetTimelineSpeed(960, 2.0, 0);
    doc->SetNoteSpeedModifier(480, 1.5);
    doc->ToggleMeasureBreaker(2);
    doc->CommitUndoGroup();
    S().pickedSelection = true;

    NoteKindFilter& filter = GetAppState().NoteKindFilter;
    filter.visible[NoteKind::SLIDE] = 0;
    ASSERT_TRUE(Run(CommandId::EditSelectAll));
    std::vector<std::shared_ptr<ChuniChartObject>> expected = {tap, hold, end}; // each tree whole, root first
    expected.insert(expected.end(), C().bpmEvents.begin(), C().bpmEvents.end());
    expected.insert(expected.end(), C().timelineEvents.begin(), C().timelineEvents.end());
    expected.insert(expected.end(), C().noteSpeedEvents.begin(), C().noteSpeedEvents.end());
    expected.insert(expected.end(), C().beatEvents.begin(), C().beatEvents.end()); // no measure breaker
    ASSERT_EQ(C().measBreakers.size(), 1u);
    EXPECT_EQ(S().selection, expected);
    EXPECT_FALSE(S().pickedSelection);
    EXPECT_GT(host.repaintsNow, 0);

    filter.visible[NoteKindFilter::kEventsIndex] = 0;
    Run(CommandId::EditSelectAll);
    EXPECT_EQ(S().selection.size(), 3u);
    ASSERT_TRUE(Run(CommandId::Deselect));
    EXPECT_TRUE(S().selection.empty());
}

TEST_F(ViewCommandsTest, TheFourCommandsWithoutEffectAreNeverEnabledAndDoNothing) {
    S().selection = {Add(NoteKind::TAP, 0, 480)};
    const std::string before = DumpChart(C());
    for (int32_t id : {int32_t{CommandId::SelectToCursor}, int32_t{CommandId::SelectFromCursor},
                       int32_t{CommandId::DeleteChildNotes}, int32_t{CommandId::DeleteEvents}}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
        EXPECT_TRUE(view->OnCommand(id)); // routed here all the same
    }
    EXPECT_EQ(DumpChart(C()), before);
    EXPECT_EQ(S().selection.size(), 1u);
    EXPECT_EQ(Groups(), 0u);
}

// ---- Clipboard ----

TEST_F(ViewCommandsTest, CopyCountsFromTheLowerOfSelectionAndCursorUnlessPickedThenPasteAtTheCursor) {
    auto a = Add(NoteKind::TAP, 0, 1920, 0, 4);
    auto b = Add(NoteKind::TAP, 0, 2400, 2, 4);
    struct Case {
        bool picked;
        bool mirrored;
        std::vector<int32_t> ticks;
        std::vector<int32_t> lanes;
    };
    for (const Case& c : {Case{false, false, {4800, 5280}, {0, 2}}, Case{true, false, {3840, 4320}, {0, 2}},
                          Case{false, true, {4800, 5280}, {12, 10}}}) {
        SCOPED_TRACE(testing::Message() << "picked " << c.picked << " mirrored " << c.mirrored);
        S().selection = {a, b};
        S().pickedSelection = c.picked;
        S().cursorTick = 960;
        EXPECT_FALSE(Enabled(CommandId::EditPaste) && clipboard.data.empty());
        ASSERT_TRUE(Run(c.picked ? CommandId::EditCopy : CommandId::CopyEvents)); // both copy notes
        ASSERT_TRUE(Enabled(CommandId::EditPaste));
        S().cursorTick = 3840;
        const size_t groups = Groups();
        ASSERT_TRUE(Run(c.mirrored ? CommandId::PasteMirrored : CommandId::EditPaste));
        EXPECT_EQ(Groups(), groups + 1);
        ASSERT_EQ(C().notes.size(), 4u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(C().notes[2 + i]->tick, c.ticks[i]);
            EXPECT_EQ(C().notes[2 + i]->x, c.lanes[i]);
        }
        Run(CommandId::EditUndo);
        ASSERT_EQ(C().notes.size(), 2u);
    }
}

TEST_F(ViewCommandsTest, ACutWhoseCopyFailsKeepsTheNotesAndSaysSo) {
    auto a = Add(NoteKind::TAP, 0, 480);
    S().selection = {a};
    clipboard.failWrites = true;
    ASSERT_TRUE(Run(CommandId::EditCut));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, u"コピー操作に失敗しました。");
    EXPECT_EQ(shell.boxes[0].type & 0xF0u, MessageBoxType::IconError);
    EXPECT_EQ(C().notes.size(), 1u);
    EXPECT_EQ(S().selection.size(), 1u);
    EXPECT_EQ(Groups(), 0u);

    clipboard.failWrites = false;
    ASSERT_TRUE(Run(CommandId::EditCut));
    EXPECT_TRUE(C().notes.empty());
    EXPECT_TRUE(S().selection.empty());
    EXPECT_EQ(Groups(), 1u);
    S().cursorTick = 0;
    Run(CommandId::EditPaste);
    ASSERT_EQ(C().notes.size(), 1u);
    EXPECT_EQ(C().notes[0]->tick, 480); // counted from the cursor at 0, as it was cut
}

// ---- Commands that ask for a value ----

TEST_F(ViewCommandsTest, ValueCommandsAreDisabledWithoutDialogs) {
    MakeView(false);
    S().selection = {Add(NoteKind::TAP, 0, 480)};
    for (int32_t id : {int32_t{CommandId::InsertBpm}, int32_t{CommandId::InsertTimelineSpeed},
                       int32_t{CommandId::InsertCurvedTimelineSpeed}, int32_t{CommandId::InsertNoteSpeed},
                       int32_t{CommandId::InsertBeat}, int32_t{CommandId::InsertBookmark},
                       int32_t{CommandId::ScaleTime}}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(CommandId::InsertMeasureBreaker)); // needs no dialog
}

TEST_F(ViewCommandsTest, EventInsertsStartFromTheValueInEffectAndInsertAtTheCursor) {
    doc->undoBuffer->BeginGroup();
    doc->SetBpmChange(0, 150.0);
    doc->SetTimelineSpeed(0, 3.0, 2);
    doc->SetTimelineSpeed(480, 0.5, 0);
    doc->CommitUndoGroup();
    GetAppState().TimelineIndex = 2;
    S().cursorTick = 960;
    dialogs.values = {180.0f, 2.5f, 0.75f};
    const size_t groups = Groups();
    Run(CommandId::InsertBpm);
    Run(CommandId::InsertTimelineSpeed);
    Run(CommandId::InsertNoteSpeed);
    EXPECT_EQ(dialogs.starts, (std::vector<float>{150.0f, 3.0f, 1.0f}));
    EXPECT_EQ(Groups(), groups + 3);
    ASSERT_EQ(C().bpmEvents.size(), 2u);
    EXPECT_EQ(C().bpmEvents[1]->tick, 960);
    EXPECT_DOUBLE_EQ(C().bpmEvents[1]->bpm, 180.0);
    ASSERT_EQ(C().noteSpeedEvents.size(), 1u);
    EXPECT_DOUBLE_EQ(C().noteSpeedEvents[0]->speed, 0.75);
    bool onTimeline2 = false;
    for (const auto& e : C().timelineEvents) {
        onTimeline2 = onTimeline2 || (e->tick == 960 && e->timeline == 2 && e->speed == 2.5);
    }
    EXPECT_TRUE(onTimeline2);

    // Cancelled dialogs change nothing and leave no step.
    Run(CommandId::InsertBpm);
    Run(CommandId::InsertBeat);
    EXPECT_EQ(Groups(), groups + 3);

    dialogs.beat = IValueDialogs::Beat{3, 4};
    S().cursorTick = 1920 * 2 + 10;
    Run(CommandId::InsertBeat);
    ASSERT_FALSE(C().beatEvents.empty());
    EXPECT_EQ(C().beatEvents.back()->measure, 2);
    EXPECT_EQ(C().beatEvents.back()->numerator, 3);
}

TEST_F(ViewCommandsTest, ACurvedSpeedIsOneStepAndItsEventsBecomeTheSelection) {
    S().selection = {Add(NoteKind::TAP, 0, 480)};
    GetAppState().TimelineIndex = 1;
    S().cursorTick = 1920;
    dialogs.curve = std::vector<IValueDialogs::CurvedSpeedPoint>{{0, 1.0}, {480, 2.0}, {960, 0.5}};
    const size_t groups = Groups();
    Run(CommandId::InsertCurvedTimelineSpeed);
    EXPECT_EQ(Groups(), groups + 1);
    EXPECT_EQ(SelectedTicks(), (std::vector<int32_t>{1920, 2400, 2880}));
    for (const auto& o : S().selection) {
        auto e = std::dynamic_pointer_cast<ChuniChartEventTimeline>(o);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->timeline, 1);
    }
}

TEST_F(ViewCommandsTest, ABookmarkIsCaptionedWithItsPlaceAndMarksTheChartChanged) {
    Run(CommandId::InsertBookmark);
    EXPECT_EQ(dialogs.shownBookmark.caption, u"#1 | 1' 0 (0.000000 s)");
    EXPECT_EQ(dialogs.shownBookmark.colour, (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(C().bookmarks.size(), 1u);
    EXPECT_NE(C().bookmarks[0].id, (std::array<uint8_t, 16>{}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Groups(), 0u); // not undoable

    S().cursorTick = 1920 + 960; // the second measure, half of it in: 6 beats, 3 s at 120 BPM
    dialogs.bookmarkCaption = u"chorus";
    Run(CommandId::InsertBookmark);
    EXPECT_EQ(dialogs.shownBookmark.caption, u"#2 | 2' 960 (3.000000 s)");
    ASSERT_EQ(C().bookmarks.size(), 2u);
    EXPECT_EQ(C().bookmarks[1].caption, u"chorus");
    EXPECT_NE(C().bookmarks[0].id, C().bookmarks[1].id);

    dialogs.acceptBookmark = false;
    Run(CommandId::InsertBookmark);
    EXPECT_EQ(C().bookmarks.size(), 2u);
}

TEST_F(ViewCommandsTest, WithoutAGuidTheBookmarkCommandInsertsNothingAndSaysSo) {
    ScopedGuidSource failing([](GuidBytes&) { return false; });
    // Twice: a bookmark without an id would be replaced by the next one without an id.
    Run(CommandId::InsertBookmark);
    S().cursorTick = 960;
    Run(CommandId::InsertBookmark);
    EXPECT_TRUE(C().bookmarks.empty());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(shell.boxes.size(), 2u);
    EXPECT_EQ(shell.boxes[0].text, tov::JapaneseStringTable().Get(StringId::BookmarkIdFailed));
    EXPECT_EQ(shell.boxes[0].type, MessageBoxType::IconError);
}

TEST_F(ViewCommandsTest, CurvedSpeedEventsBeforeTickZeroAreLeftOut) {
    S().cursorTick = 100;
    // A control point left of the frame gives offsets before the cursor.
    dialogs.curve = std::vector<IValueDialogs::CurvedSpeedPoint>{{0, 1.0},    {-300, 1.5}, {-100, 1.25},
                                                                 {-101, 9.0}, {500, 0.5},  {INT32_MAX, 0.25}};
    const size_t groups = Groups();
    Run(CommandId::InsertCurvedTimelineSpeed);
    EXPECT_EQ(Groups(), groups + 1);
    std::vector<std::pair<int32_t, double>> events;
    for (const auto& e : C().timelineEvents) {
        events.push_back({e->tick, e->speed});
    }
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, double>>{{0, 1.25}, {100, 1.0}, {600, 0.5}}));
    EXPECT_EQ(SelectedTicks(), (std::vector<int32_t>{100, 0, 600}));
}

TEST_F(ViewCommandsTest, TheBookmarkListRunsOnThisViewWhereTheShellHasOne) {
    EXPECT_FALSE(Enabled(CommandId::EditBookmarks));
    shell.bookmarkList = true;
    ASSERT_TRUE(Run(CommandId::EditBookmarks));
    ASSERT_EQ(shell.lists.size(), 1u);
    EXPECT_EQ(shell.lists[0].first, doc.get());
    EXPECT_EQ(shell.lists[0].second, view.get());
    S().playing = true;
    EXPECT_FALSE(Enabled(CommandId::EditBookmarks));
}

TEST_F(ViewCommandsTest, ScalingAsksForTheFactorAndScalesAboutTheFirstSelectedTick) {
    auto a = Add(NoteKind::TAP, 0, 1920);
    auto b = Add(NoteKind::TAP, 0, 2400);
    S().selection = {a, b};
    dialogs.values = {2.0f};
    Run(CommandId::ScaleTime);
    EXPECT_EQ(dialogs.starts, std::vector<float>{1.0f});
    EXPECT_EQ(a->tick, 1920);
    EXPECT_EQ(b->tick, 2880);
    EXPECT_EQ(Groups(), 1u);
    Run(CommandId::ScaleTime); // cancelled
    EXPECT_EQ(Groups(), 1u);
}

// The dialog is told the largest factor that keeps the selection inside the tick range: 960 ticks above
// the pivot at 1920 may grow to 2147483520 - 1920 (the last float below 2^31), so 2236960 is the
// largest. A larger answer (the selection may change while the dialog runs) is refused with a message
// naming both, and nothing moves or piles up on the last tick.
TEST_F(ViewCommandsTest, ScalingPastTheTickRangeIsRefusedAndNamesTheLargestFactor) {
    auto a = Add(NoteKind::TAP, 0, 1920);
    auto b = Add(NoteKind::TAP, 0, 2880);
    S().selection = {a, b};
    const std::string before = DumpChart(C());
    dialogs.values = {100000.0f * 100000.0f};
    Run(CommandId::ScaleTime);
    EXPECT_EQ(dialogs.largests, std::vector<float>{2236960.0f});
    EXPECT_EQ(DumpChart(C()), before);
    EXPECT_EQ(Groups(), 0u);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(
        shell.boxes[0].text,
        u"拡大率 10000000000 では選択したノーツが譜面の範囲を越えます。収まる最大の拡大率は 2236960 です。");

    // Notes past the last float below 2^31 cannot be placed by any factor: no dialog, a message.
    auto last = Add(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max() - 1);
    S().selection = {last};
    shell.boxes.clear();
    dialogs.values = {1.0f};
    Run(CommandId::ScaleTime);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(last->tick, std::numeric_limits<int32_t>::max() - 1);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, tov::JapaneseStringTable().Get(StringId::TimeScaleImpossible));
}

// ---- Reference image, combos, tools ----

// The file is read off the command; the image goes in once it was read, at the cursor the command found.
TEST_F(ViewCommandsTest, AReferenceImageLandsAtTheCursorOnceItsFileIsReadAndTheChartCountsAsChanged) {
    TempDir dir;
    const auto score = blank_png::Write(dir / "score.png", 40, 30);
    S().cursorTick = 3840;
    ASSERT_FALSE(doc->IsModified());
    view->InsertReferenceImage(Utf8ToWide(score.string()));
    S().cursorTick = 0; // moved while the file is read
    AwaitImageInserts();
    ASSERT_EQ(C().referenceImages.size(), 1u);
    EXPECT_EQ(C().referenceImages[0]->tick, 3840);
    EXPECT_EQ(C().referenceImages[0]->length, 1920);
    EXPECT_EQ(C().referenceImages[0]->path, Utf8ToWide(score.string()));
    EXPECT_NE(C().referenceImages[0]->objectId, 0);
    EXPECT_TRUE(doc->IsModified()); // closing asks to save it
    EXPECT_EQ(Groups(), 0u);
    EXPECT_TRUE(shell.boxes.empty());
}

// A file that is no image the view can read is not inserted (an empty box in the chart view, and a chart
// that names a file it cannot show): a message names it. Nor is an image asked for one chart put into
// the next.
TEST_F(ViewCommandsTest, AFileThatIsNoReadableImageIsNotInsertedAndIsNamed) {
    TempDir dir;
    const auto text = dir.Write("notes.png", "not an image");
    const auto truncated = dir / "truncated.png";
    {
        // A PNG whose header is whole and whose picture is cut off.
        const auto whole = blank_png::Write(dir / "whole.png", 64, 64);
        const std::string bytes = TempDir::Read(whole);
        dir.Write("truncated.png", bytes.substr(0, 40));
    }
    std::filesystem::create_directory(dir / "folder.png");
    for (const auto& path : {text, truncated, dir / "missing.png", dir / "folder.png"}) {
        SCOPED_TRACE(path.string());
        shell.boxes.clear();
        view->InsertReferenceImage(Utf8ToWide(path.string()));
        AwaitImageInserts();
        EXPECT_TRUE(C().referenceImages.empty());
        EXPECT_FALSE(doc->IsModified());
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].text, u"このファイルは画像として読み込めないため、参照画像にできません。\n" +
                                           Utf8ToWide(path.string()));
        EXPECT_EQ(shell.boxes[0].type, MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
    }

    // Another chart is opened while the file is read: neither chart gets it.
    shell.boxes.clear();
    const ChuniChartPtr first = doc->chart;
    view->InsertReferenceImage(Utf8ToWide(blank_png::Write(dir / "score.png", 40, 30).string()));
    doc->NewDocument();
    ASSERT_NE(doc->chart, first);
    AwaitImageInserts();
    EXPECT_TRUE(first->referenceImages.empty());
    EXPECT_TRUE(C().referenceImages.empty());
    EXPECT_TRUE(shell.boxes.empty());
}

// A picture too large to show (its header tells 30000 x 30000) is not inserted, and one a chart names is
// named after the first frame that meets it (not while it paints), once.
TEST_F(ViewCommandsTest, AReferenceImageTooLargeToShowIsRefusedWithTheBound) {
    TempDir dir;
    const auto huge = blank_png::Write(dir / "huge.png", 30000, 30000);
    const std::u16string expected = u"参照画像が大きすぎるため表示できません。表示できるのは 16777216 "
                                    u"ピクセル (4096 × 4096) までの画像です。\n" +
                                    Utf8ToWide(huge.string()) + u" (30000 × 30000)";
    view->InsertReferenceImage(Utf8ToWide(huge.string()));
    AwaitImageInserts();
    EXPECT_TRUE(C().referenceImages.empty());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, expected);
    EXPECT_EQ(shell.boxes[0].type, MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);

    auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    image->path = Utf8ToWide(huge.string());
    C().referenceImages.push_back(image);
    shell.boxes.clear();
    EnsureGuiApplication();
    // Frames until the file was read (it is read off the frame), and a few more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int more = 3; more > 0 && std::chrono::steady_clock::now() < deadline;) {
        QImage target(400, 300, QImage::Format_RGB32);
        QPainter painter(&target);
        const size_t shown = shell.boxes.size();
        view->OnDraw(&painter);
        EXPECT_EQ(shell.boxes.size(), shown); // nothing is shown while the frame paints
        host.RunPosted();
        QCoreApplication::processEvents();
        if (!view->GetRenderer().ReferenceImagesPending()) {
            --more;
        }
    }
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, expected);
}

TEST_F(ViewCommandsTest, CountCombosShowsTheCountsByKind) {
    Add(NoteKind::TAP, 0, 0);
    Add(NoteKind::FLICK, 0, 480);
    auto hold = Add(NoteKind::HOLD, LongAttribute::BG, 960);
    AddChild(hold, NoteKind::HOLD, LongAttribute::EN, 1920);
    ChuniChart::UpdateCurveCache(C().notes);
    std::vector<JudgePoint> points;
    C().CollectJudgePointsNew(C().notes, points);
    int64_t holdRepeats = 0;
    for (const JudgePoint& p : points) {
        holdRepeats += p.kind == NoteKind::HOLD && p.repeat != 0 ? 1 : 0;
    }
    ASSERT_TRUE(Run(CommandId::CountCombos));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].type, MessageBoxType::SplitInstruction | MessageBoxType::IconInformation);
    const std::u16string expected =
        u"コンボ数計算結果\r\nTOTAL: " + FormatIntW(static_cast<int64_t>(points.size())) +
        u"\r\n------\r\nTAP: 2\r\nHOLD: " + FormatIntW(static_cast<int64_t>(points.size()) - 3) + u" (inj: " +
        FormatIntW(holdRepeats) + u")\r\nSLIDE: 0 (inj: 0)\r\nAIR: 0 (inj: 0)\r\nFLICK: 1\r\n";
    EXPECT_EQ(shell.boxes[0].text, expected);
}

// A chart with more combo points than are counted (an AIR-CRUSH of interval 1 over the whole tick
// range): the box says where counting stopped.
TEST_F(ViewCommandsTest, CountCombosSaysWhereItStopped) {
    auto crush = Add(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    crush->crushInterval = 1;
    AddChild(crush, NoteKind::AIRCRUSH, LongAttribute::EN, std::numeric_limits<int32_t>::max());
    ASSERT_TRUE(Run(CommandId::CountCombos));
    ASSERT_EQ(shell.boxes.size(), 1u);
    const std::u16string limit = FormatIntW(static_cast<int64_t>(kMaxJudgePoints));
    const std::u16string expected =
        u"コンボ数計算結果\r\nTOTAL: " + limit +
        u"\r\n------\r\nTAP: 0\r\nHOLD: 0 (inj: 0)\r\nSLIDE: 0 (inj: 0)\r\nAIR: " + limit +
        u" (inj: 0)\r\nFLICK: 0\r\n判定点が " + limit + u" 個を超えるため、" + limit +
        u" 個で数えるのをやめました。\r\n";
    EXPECT_EQ(shell.boxes[0].text, expected);
}

TEST_F(ViewCommandsTest, ToolsSetTheToolAndTheCursorUnlessPlaying) {
    const struct {
        int32_t tool;
        int32_t cursor;
    } cases[] = {{CommandId::ToolRangeSelect, CursorId::RangeSelect},
                 {CommandId::ToolEraser, CursorId::Eraser},
                 {CommandId::ToolAttributeEdit, CursorId::AttributeEdit},
                 {CommandId::ToolPen, CursorId::Arrow}};
    for (const auto& c : cases) {
        host.cursors.clear();
        ASSERT_TRUE(view->OnCommand(c.tool));
        EXPECT_EQ(GetAppState().Tool, c.tool);
        EXPECT_EQ(host.cursors, std::vector<int32_t>{c.cursor});
    }
    S().playing = true;
    host.cursors.clear();
    view->OnCommand(CommandId::ToolEraser);
    EXPECT_EQ(GetAppState().Tool, CommandId::ToolEraser);
    EXPECT_TRUE(host.cursors.empty());
}

// ---- Context menu ----

TEST_F(ViewCommandsTest, TheContextMenuShowsItsItemsAsTheyAreEnabledAndRunsTheChoice) {
    auto a = Add(NoteKind::TAP, 0, 480);
    S().selection = {a};
    host.menuAnswers = {CommandId::EditClear};
    view->OnContextMenu(0, ClientPoint{100, 200});
    ASSERT_EQ(host.menus.size(), 1u);
    const PopupMenu& menu = host.menus[0].items;
    std::vector<std::pair<int32_t, bool>> items;
    for (const PopupMenuItem& item : menu) {
        if (item.kind == PopupMenuItem::Kind::Command) {
            items.emplace_back(item.commandId, item.enabled);
            EXPECT_FALSE(item.text.empty());
        }
    }
    const std::vector<std::pair<int32_t, bool>> expected = {
        {CommandId::EditCut, true},        {CommandId::EditCopy, true},      {CommandId::EditPaste, false},
        {CommandId::PasteMirrored, false}, {CommandId::EditClear, true},     {CommandId::EditSelectAll, true},
        {CommandId::Deselect, true},       {CommandId::MoveToTimeline, true}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(host.menus[0].x, 100);
    EXPECT_TRUE(C().notes.empty()); // the chosen delete ran

    // Shift with the right button is the delete gesture's: no menu.
    view->OnContextMenu(MouseKeyFlags::Shift, ClientPoint{100, 200});
    EXPECT_EQ(host.menus.size(), 1u);
    // A choice that is no longer enabled when the menu closes does nothing.
    host.menuAnswers = {CommandId::EditPaste};
    view->OnContextMenu(0, ClientPoint{0, 0});
    EXPECT_TRUE(C().notes.empty());
}

} // namespace
