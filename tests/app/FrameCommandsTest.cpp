// The commands of the menus, keys and tool bars through the application's routing with the real frame
// offscreen: their states, the real clipboard, export files, the split view, the tool-bar controls and
// their customisation, the visible-note-kinds pane and the guide.

#include "app/CDialogTovalundToolbarSliderButtonAdjust.h"
#include "app/CPaneNoteFilter.h"
#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "app/QtClipboard.h"
#include "app/ToolbarControls.h"
#include "app/ToolbarCustomizeDialog.h"
#include "app/sheets/CDialogChartProperty.h"
#include "base/FileIO.h"
#include "chart/NoteCodes.h"
#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"
#include "tests/support/BlankPng.h"
#include "tests/support/FileSizeLimit.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolBar>

#include <deque>
#include <fstream>
#include <set>

namespace {

// Counts how often the document notifies it, so a test can check that one change causes exactly
// one redraw; the hint and object passed are ignored.
class CountingView : public IDocumentView {
public:
    void OnUpdate(IDocumentView*, int32_t, ChuniChartObject*) override { ++updates; }
    int updates = 0;
};

// Value dialogs for tests. Every question answers nullopt, which the program takes as a cancelled
// dialog. The custom snap instead hands out the fractions queued in snaps, oldest first, and
// cancels once the queue is empty.
class SnapDialogs : public IValueDialogs {
public:
    std::optional<float> AskBpm(float) override { return std::nullopt; }
    std::optional<float> AskTimelineSpeed(float) override { return std::nullopt; }
    std::optional<float> AskNoteSpeed(float) override { return std::nullopt; }
    std::optional<Beat> AskBeat(Beat) override { return std::nullopt; }
    std::optional<std::vector<CurvedSpeedPoint>> AskCurvedTimelineSpeed() override { return std::nullopt; }
    std::optional<int32_t> AskAirCrushInterval(int32_t) override { return std::nullopt; }
    // Each call consumes one queued fraction, so a test that queues three answers can drive three
    // custom-snap picks in order, and a fourth pick is cancelled.
    std::optional<Fraction> AskCustomSnap() override {
        if (snaps.empty()) {
            return std::nullopt;
        }
        const Fraction f = snaps.front();
        snaps.pop_front();
        return f;
    }
    std::optional<float> AskTimeScale(float, float) override { return std::nullopt; }
    bool AskBookmark(ChuniChartBookmark&, const ChuniChart&, bool) override { return false; }
    std::deque<Fraction> snaps;
};

// Each test starts the application through StartWith, so it can choose the value dialogs. The
// presenters installed there record every message box and file dialog in the fixture's boxes and
// dialogs instead of showing them.
class FrameCommandsTest : public AppFixture {
protected:
    // Quits an application the test left running, for instance after a failed ASSERT, so the next
    // test starts from a fresh application.
    void TearDown() override {
        if (app) {
            Quit();
        }
    }
    // Passing nullptr as valueDialogs gives the program's own value dialogs; passing a SnapDialogs
    // replaces them. The arguments stand for the command line, for example a chart to open.
    bool StartWith(IValueDialogs* valueDialogs, std::vector<std::u16string> arguments = {}) {
        CTovalundApp::Options options;
        options.arguments = std::move(arguments);
        options.programFolder = programFolder;
        options.configBase = configBase;
        options.valueDialogs = valueDialogs;
        app = std::make_unique<CTovalundApp>(std::move(options));
        // Records what the box says, then answers without showing it. No is returned only when No
        // is among the box's common or custom buttons, otherwise Ok.
        app->messageBoxPresenter = [this](CTovalundMessageBox& box) {
            ShownBox shown;
            shown.instruction = box.Instruction();
            shown.content = box.Content();
            shown.icon = box.icon;
            boxes.push_back(shown);
            // The question to save a changed chart is answered "no".
            auto ids = CommonButtonIds(box.CommonButtons());
            for (const auto& button : box.CustomButtons()) {
                ids.push_back(button.id);
            }
            const bool offersNo = std::find(ids.begin(), ids.end(), int32_t{DialogResult::No}) != ids.end();
            return offersNo ? int32_t{DialogResult::No} : int32_t{DialogResult::Ok};
        };
        // Records which dialog was asked for and the path it proposed, then answers with
        // fileAnswer. An empty fileAnswer counts as a cancelled dialog: the export-as step below
        // writes nothing with it.
        app->fileDialogPresenter = [this](FileDialogKind kind, const std::filesystem::path& suggested) {
            this->dialogs.push_back({kind, suggested});
            return fileAnswer;
        };
        // The presenters are set before InitInstance, so boxes and dialogs raised while starting
        // up are already captured.
        return app->InitInstance();
    }
    CommandState State(int32_t id) { return app->QueryCommandState(id); }
    // The note takes a fresh id from the chart, and the views are told the chart changed, so
    // selection, copy and drawing see it right away.
    ChuniNotePtr AddTap(int32_t tick, int32_t x = 4, int32_t width = 4) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::TAP;
        note->tick = tick;
        note->x = x;
        note->width = width;
        note->noteId = Doc().chart->DrawId();
        Doc().chart->AddNote(note);
        Doc().UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
        return note;
    }
    // An empty string also results if the file cannot be read, so tests assert on the content
    // rather than on success.
    std::string ReadFile(const std::filesystem::path& path) {
        std::string bytes;
        tov::ReadWholeFile(path, bytes);
        return bytes;
    }

    // Shared by the tests that pass &snapDialogs; its queue starts empty.
    SnapDialogs snapDialogs;
};

// ---- States ----

TEST_F(FrameCommandsTest, EveryCommandsStateThroughTheRouting) {
    // The sample chart's first note serves as the selection in the Selected and Playing
    // situations.
    ASSERT_TRUE(StartWith(&snapDialogs, {Utf8ToWide(CopySample().string())}));
    Pump();
    const auto note = Doc().chart->notes.front();
    enum Situation { Empty, Selected, Playing };
    struct Row {
        int32_t id;
        // Indexed by Situation: 0 is an empty selection, 1 a selection, 2 playing with the
        // selection.
        bool enabled[3]; // with an empty selection, a selection, while playing (with the selection)
    };
    const Row rows[] = {
        // The view's commands that need only a free view.
        {CommandId::EditSelectAll, {true, true, false}},
        {CommandId::Deselect, {true, true, false}},
        {CommandId::InsertBpm, {true, true, false}},
        {CommandId::InsertTimelineSpeed, {true, true, false}},
        {CommandId::InsertCurvedTimelineSpeed, {true, true, false}},
        {CommandId::InsertNoteSpeed, {true, true, false}},
        {CommandId::InsertBeat, {true, true, false}},
        {CommandId::InsertMeasureBreaker, {true, true, false}},
        {CommandId::InsertReferenceImage, {true, true, false}},
        {CommandId::InsertBookmark, {true, true, false}},
        {CommandId::InsertCurvedSlide, {true, true, false}},
        {CommandId::SplitSlide, {true, true, false}},
        {CommandId::AirSlideToSlide, {true, true, false}},
        {CommandId::InsertZigzagSlide, {true, true, false}},
        {CommandId::InsertScriptSlide, {true, true, false}},
        {CommandId::SplitAirCrush, {true, true, false}},
        {CommandId::Export, {true, true, false}},
        {CommandId::ExportAs, {true, true, false}},
        {CommandId::CountCombos, {true, true, false}},
        {CommandId::ChartProperties, {true, true, false}},
        // Those that need a selection too.
        {CommandId::EditClear, {false, true, false}},
        {CommandId::MoveToTimeline, {false, true, false}},
        {CommandId::EditCopy, {false, true, false}},
        {CommandId::CopyEvents, {false, true, false}},
        {CommandId::EditCut, {false, true, false}},
        {CommandId::MirrorNotes, {false, true, false}},
        {CommandId::FlipInTime, {false, true, false}},
        {CommandId::JoinSlidesRelay, {false, true, false}},
        {CommandId::JoinSlidesControl, {false, true, false}},
        {CommandId::SlideToAirSlide, {false, true, false}},
        {CommandId::ScaleTime, {false, true, false}},
        {CommandId::JoinAirCrush, {false, true, false}},
        // Nothing on the clipboard yet.
        {CommandId::EditPaste, {false, false, false}},
        {CommandId::PasteMirrored, {false, false, false}},
        // Routed to handlers without effect: never enabled.
        {CommandId::SelectToCursor, {false, false, false}},
        {CommandId::SelectFromCursor, {false, false, false}},
        {CommandId::DeleteChildNotes, {false, false, false}},
        {CommandId::DeleteEvents, {false, false, false}},
        // The bookmark list, of the application: not while playing.
        {CommandId::EditBookmarks, {true, true, false}},
        // Proofreading has no rule of its own: enabled, also while playing.
        {CommandId::Proofread, {true, true, true}},
        // No plug-in is switched on: "(None)" and every plug-in command stay disabled.
        {CommandId::PluginFirst, {false, false, false}},
        {CommandId::PluginFirst + 7, {false, false, false}},
        // Playback and the tempo analysis need only their engine and decoder (play again stops).
        {CommandId::PlayFromCursor, {true, true, true}},
        {CommandId::PlayFromStart, {true, true, true}},
        {CommandId::PlayVariableRate, {true, true, true}},
        {CommandId::AnalyzeBpm, {true, true, true}},
        // The image dialog needs only the main window.
        {CommandId::ConvertToImage, {true, true, true}},
        // The application's own dialogs.
        {CommandId::ManagePlugins, {true, true, true}},
        {CommandId::Settings, {true, true, true}},
        {CommandId::AppAbout, {true, true, true}},
        {CommandId::CreateCourse, {true, true, true}},
        {CommandId::StartSync, {true, true, true}},
        {CommandId::SimulatorFolder, {true, true, true}},
        // The frame's own.
        {CommandId::SplitView, {true, true, true}}, // enabled; does nothing while playing
        {CommandId::Customize, {true, true, true}},
        {CommandId::LockToolbars, {true, true, true}},
        {CommandId::ShowControlPoints, {true, true, true}},
        {CommandId::ToolEraser, {true, true, true}},
        {CommandId::NoteAirHold, {true, true, true}},
        {CommandId::SnapCombo, {true, true, true}},
        {CommandId::TimelineCombo, {true, true, true}},
        {CommandId::PlaybackRateSlider, {true, true, true}},
        {CommandId::Help, {false, false, false}}, // no guide beside this program
    };
    // Each situation first clears the selection and sets playing, then selects the note unless the
    // selection should stay empty. The single pump lets the frame refresh its actions' enabled
    // states before they are compared.
    for (Situation situation : {Empty, Selected, Playing}) {
        S().selection.clear();
        S().playing = situation == Playing;
        if (situation != Empty) {
            S().selection = {note};
        }
        Pump(1);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "command " << row.id << " situation " << situation);
            EXPECT_EQ(State(row.id).enabled, row.enabled[situation]);
            // Some commands, such as the plug-in range, may have no action on the frame; those are
            // checked only through the routing's state.
            if (QAction* action = Frame().Action(row.id)) {
                EXPECT_EQ(action->isEnabled(), row.enabled[situation]); // the menus and buttons show it
            }
        }
    }
    S().playing = false;

    // Checked states.
    GetAppState().Tool = CommandId::ToolEraser;
    // Tool and note type are plain application state; the checked marks follow them without any
    // command being run.
    GetAppState().NoteType = CommandId::NoteAirHold;
    Pump(1);
    EXPECT_TRUE(State(CommandId::ToolEraser).checked);
    EXPECT_FALSE(State(CommandId::ToolPen).checked);
    EXPECT_TRUE(State(CommandId::NoteAirHold).checked);
    EXPECT_TRUE(Frame().Action(CommandId::ToolEraser)->isChecked());
    // Control points are shown by default, and the split view starts off.
    EXPECT_TRUE(State(CommandId::ShowControlPoints).checked);
    EXPECT_FALSE(State(CommandId::SplitView).checked);
    // Triggering through the action goes through the routing, so both the queried state and the
    // action's check mark must turn on.
    Frame().Action(CommandId::SplitView)->trigger();
    Pump(1);
    EXPECT_TRUE(State(CommandId::SplitView).checked);
    EXPECT_TRUE(Frame().Action(CommandId::SplitView)->isChecked());

    // Zoom limits, also while playing.
    S().playing = true;
    // Zoom levels run from 0 to 9 here: at 0 only zooming in is possible, at 9 only zooming out,
    // and playing does not change that.
    S().zoomLevel = 0;
    EXPECT_TRUE(State(CommandId::ZoomIn).enabled);
    EXPECT_FALSE(State(CommandId::ZoomOut).enabled);
    S().zoomLevel = 9;
    EXPECT_FALSE(State(CommandId::ZoomIn).enabled);
    EXPECT_TRUE(State(CommandId::ZoomOut).enabled);
    S().playing = false;

    // With the program's own value dialogs the commands that ask for values are enabled, and so is the
    // custom snap (the view's tests show them disabled without dialogs).
    Quit();
    // Restarting with nullptr swaps in the program's own dialogs. The data values 0 and 240 look
    // up the snap combo's custom item and a fixed snap item, which must both be selectable then.
    ASSERT_TRUE(StartWith(nullptr));
    Pump(1);
    for (int32_t id : {int32_t{CommandId::InsertBpm}, int32_t{CommandId::InsertBookmark}}) {
        EXPECT_TRUE(State(id).enabled) << id;
    }
    EXPECT_TRUE(State(CommandId::InsertMeasureBreaker).enabled);
    QComboBox* snap = Frame().SnapCombo();
    ASSERT_NE(snap, nullptr);
    const auto* model = qobject_cast<const QStandardItemModel*>(snap->model());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->item(snap->findData(0))->isEnabled());
    EXPECT_TRUE(model->item(snap->findData(240))->isEnabled());
}

TEST_F(FrameCommandsTest, TheMenuCommandsCarryTheirKeys) {
    ASSERT_TRUE(StartWith(nullptr));
    const struct {
        int32_t id;
        QKeySequence keys;
    } rows[] = {
        {CommandId::Export, QKeySequence(Qt::Key_F5)},
        {CommandId::ChartProperties, QKeySequence(Qt::Key_P)},
        {CommandId::EditCopy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {CommandId::CopyEvents, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {CommandId::EditCut, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {CommandId::EditPaste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {CommandId::PasteMirrored, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {CommandId::EditSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {CommandId::Deselect, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {CommandId::EditClear, QKeySequence(Qt::Key_Delete)},
        {CommandId::MoveToTimeline, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {CommandId::InsertBpm, QKeySequence(Qt::Key_B)},
        {CommandId::InsertTimelineSpeed, QKeySequence(Qt::Key_N)},
        {CommandId::InsertNoteSpeed, QKeySequence(Qt::Key_D)},
        {CommandId::InsertBeat, QKeySequence(Qt::Key_M)},
        {CommandId::InsertCurvedSlide, QKeySequence(Qt::Key_R)},
        {CommandId::InsertZigzagSlide, QKeySequence(Qt::Key_Z)},
        {CommandId::EditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {CommandId::EditRedo, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {CommandId::MirrorNotes, QKeySequence(Qt::Key_H)},
        {CommandId::FlipInTime, QKeySequence(Qt::Key_V)},
        {CommandId::JoinSlidesRelay, QKeySequence(Qt::Key_J)},
        {CommandId::JoinSlidesControl, QKeySequence(Qt::SHIFT | Qt::Key_J)},
        {CommandId::SplitSlide, QKeySequence(Qt::Key_K)},
        {CommandId::SlideToAirSlide, QKeySequence(Qt::Key_G)},
        {CommandId::ScaleTime, QKeySequence(Qt::Key_L)},
        {CommandId::PlayFromCursor, QKeySequence(Qt::Key_Space)},
        {CommandId::PlayFromStart, QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {CommandId::ShowControlPoints, QKeySequence(Qt::Key_C)},
        {CommandId::Proofread, QKeySequence(Qt::Key_F4)},
        {CommandId::ToolPen, QKeySequence(Qt::Key_W)},
        {CommandId::ToolRangeSelect, QKeySequence(Qt::Key_S)},
        {CommandId::ToolEraser, QKeySequence(Qt::Key_E)},
        {CommandId::ToolAttributeEdit, QKeySequence(Qt::Key_A)},
    };
    // Collects each key sequence as text; a failed insert means two commands share a key.
    std::set<QString> seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        QAction* action = Frame().Action(row.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), row.keys);
        EXPECT_TRUE(seen.insert(row.keys.toString()).second) << "a key used twice";
        // Every command with a key is reachable: in a menu, or on the window itself.
        EXPECT_FALSE(action->associatedObjects().isEmpty());
        EXPECT_FALSE(action->text().isEmpty());
    }
}

// ---- Clipboard ----

TEST_F(FrameCommandsTest, CopyThenPasteAndMirroredPasteThroughTheSystemClipboard) {
    ASSERT_TRUE(StartWith(nullptr));
    // Two taps at ticks 1920 and 2400, lanes 0 (width 4) and 2 (width 6), copied with the cursor
    // at 960. A paste keeps each note's distance from the cursor.
    auto a = AddTap(1920, 0, 4);
    auto b = AddTap(2400, 2, 6);
    S().selection = {a, b};
    S().cursorTick = 960;
    Pump(1);
    Frame().Action(CommandId::EditCopy)->trigger();
    Pump(2); // the clipboard says that it changed
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The copy must put the chart's own MIME type on the system clipboard; paste is enabled by
    // that type alone.
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(kChartClipboardMimeType.data())));
    EXPECT_TRUE(Frame().Action(CommandId::EditPaste)->isEnabled());

    S().selection.clear();
    S().cursorTick = 3840;
    // Paste at 3840 gives 3840+(1920−960)=4800 and 5280. The mirrored paste at 7680 gives 8640 and
    // 9120, with x turned to 16−x−width: 16−0−4=12 and 16−2−6=8.
    Frame().Action(CommandId::EditPaste)->trigger();
    S().cursorTick = 7680;
    Frame().Action(CommandId::PasteMirrored)->trigger();
    const auto& notes = Doc().chart->notes;
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(std::make_pair(notes[2]->tick, notes[2]->x), std::make_pair(4800, 0));
    EXPECT_EQ(std::make_pair(notes[3]->tick, notes[3]->x), std::make_pair(5280, 2));
    EXPECT_EQ(std::make_pair(notes[4]->tick, notes[4]->x), std::make_pair(8640, 12));
    EXPECT_EQ(std::make_pair(notes[5]->tick, notes[5]->x), std::make_pair(9120, 8));
    // Pasted notes get new ids, so the copy and the original are distinct objects.
    EXPECT_NE(notes[2]->noteId, a->noteId);
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), 2u); // one step each

    // Paste follows the clipboard: other data there, and it is disabled.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    // The clipboard's change signal arrives through the event loop, so the pump is needed before
    // paste reflects the plain text.
    Pump(2);
    EXPECT_FALSE(Frame().Action(CommandId::EditPaste)->isEnabled());
    EXPECT_FALSE(State(CommandId::PasteMirrored).enabled);
}

// ---- Export ----

TEST_F(FrameCommandsTest, ExportAsksForAFileOnlyWhenItMustAndWritesCrLfAtomically) {
    const auto sample = CopySample();
    ASSERT_TRUE(StartWith(nullptr, {Utf8ToWide(sample.string())}));
    // A song id is set so the export's check passes; the last part clears it to make the check
    // refuse.
    Doc().chart->header.songId = u"song";
    const auto target = dir / "out.rvc";
    // The dialog answer has no extension; the written file is target, with .rvc added.
    fileAnswer = dir / "out"; // the extension is added

    // Right after opening, the first export asks, proposing the chart's name with .rvc.
    Pump(1);
    Frame().Action(CommandId::Export)->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::ExportRvc);
    // The first export proposes the chart's own path with its extension replaced by .rvc.
    EXPECT_EQ(dialogs[0].second, std::filesystem::path(sample).replace_extension(".rvc"));
    const std::string written = ReadFile(target);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    // Each LF found must sit after a CR. The i>0 check also rejects a file whose first byte is LF.
    for (size_t i = written.find('\n'); i != std::string::npos; i = written.find('\n', i + 1)) {
        ASSERT_GT(i, 0u);
        ASSERT_EQ(written[i - 1], '\r') << "a line ends in LF alone at " << i;
    }
    // The export path is stored as a wide string and later decides where Export writes without
    // asking.
    EXPECT_EQ(Doc().exportPath, Utf8ToWide(target.string()));

    // Then without a dialog; "export as" always asks; a cancelled dialog writes nothing.
    std::filesystem::remove(target);
    // With the export path known, Export writes again without opening a dialog, which is why the
    // count stays at 1.
    Frame().Action(CommandId::Export)->trigger();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(target));
    fileAnswer.clear();
    Frame().Action(CommandId::ExportAs)->trigger();
    // Export-as asks even though a path is known, and proposes that path; the empty answer cancels
    // it.
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].second, target); // proposing the export path

    // A write that fails leaves the old file whole and the export path as it was.
    { std::ofstream(target, std::ios::binary) << "old"; }
    const size_t before = boxes.size();
    {
        // The limit stays in force only within this scope, so the export's write fails partway.
        // Afterwards the target still holds "old", which shows the file is replaced only after a
        // whole write.
        FileSizeLimit limit(64);
        Frame().Action(CommandId::Export)->trigger();
    }
    EXPECT_EQ(ReadFile(target), "old");
    ASSERT_GT(boxes.size(), before);
    EXPECT_EQ(boxes.back().instruction, u"出力に失敗しました。");
    EXPECT_EQ(Doc().exportPath, Utf8ToWide(target.string()));

    // An export the check refuses keeps the path and asks again next time too; the missing song id
    // opens the chart's properties, which the user leaves here without a change.
    Doc().chart->header.songId.clear();
    fileAnswer = dir / "other.rvc";
    // With exportAskAgain set, Export asks for a file. The refused export must leave this flag set
    // as well as the old path.
    Doc().exportAskAgain = true;
    {
        ModalWatchdog watchdog;
        bool sheetOpened = false;
        // The refusal over the missing song id opens the chart's properties modally. The watchdog
        // guards against a dialog nobody closes, and the handler closes it unchanged.
        WhenModal<CDialogChartProperty>([&](CDialogChartProperty& sheet) {
            sheetOpened = true;
            sheet.reject();
        });
        Frame().Action(CommandId::Export)->trigger();
        EXPECT_TRUE(sheetOpened);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "other.rvc"));
    EXPECT_EQ(Doc().exportPath, Utf8ToWide(target.string()));
    EXPECT_TRUE(Doc().exportAskAgain);
}

// ---- Split view ----

TEST_F(FrameCommandsTest, TheSplitViewStartsWhereTheOtherIsAndBothFollowPlayback) {
    ASSERT_TRUE(StartWith(nullptr, {Utf8ToWide(CopySample().string())}));
    Pump();
    S().cursorTick = 5760;
    S().scrollTick = 5000;
    S().zoomLevel = 3;
    S().playing = true;
    // Called directly, bypassing the action's enabled state: the handler itself refuses to split
    // while playing.
    Frame().OnSplitView(); // nothing while playing
    EXPECT_FALSE(Frame().IsSplit());
    S().playing = false;
    Frame().Action(CommandId::SplitView)->trigger();
    ASSERT_TRUE(Frame().IsSplit());
    // The new right view copies the left view's cursor, scroll and zoom rather than starting at
    // the top.
    const CTovalundViewState& right = *Frame().RightViewWidget()->View().GetState();
    EXPECT_EQ(right.cursorTick, 5760);
    EXPECT_EQ(right.scrollTick, 5000);
    EXPECT_EQ(right.zoomLevel, 3);
    EXPECT_EQ(Frame().Views().size(), 2u);

    // NotifyPlayback with 1 starts playback and with 2 stops it; every view's playing flag must
    // follow, in both halves of the split.
    app->NotifyPlayback(1, &Doc()); // started
    Pump(3);
    for (CTovalundView* view : Frame().Views()) {
        EXPECT_TRUE(view->GetState()->playing);
    }
    app->NotifyPlayback(2, &Doc()); // stopped
    Pump(3);
    for (CTovalundView* view : Frame().Views()) {
        EXPECT_FALSE(view->GetState()->playing);
    }

    // The right view takes commands once it has the focus.
    QFocusEvent focus(QEvent::FocusIn);
    // A focus-in event makes the right view the active one, so the next command is routed to it.
    QApplication::sendEvent(Frame().RightViewWidget(), &focus);
    EXPECT_EQ(Frame().ActiveView(), &Frame().RightViewWidget()->View());
    // Unsplitting from the right view removes it and hands the active role back to the left view.
    Frame().Action(CommandId::SplitView)->trigger();
    EXPECT_FALSE(Frame().IsSplit());
    EXPECT_EQ(Frame().Views().size(), 1u);
    EXPECT_EQ(Frame().ActiveView(), &Frame().LeftViewWidget()->View());
}

// ---- Tool-bar controls ----

TEST_F(FrameCommandsTest, TwoCopiesOfTheRateSliderStayInStepWithOneNotificationPerMove) {
    ASSERT_TRUE(StartWith(nullptr));
    ToolbarSliderAction* rate = Frame().RateAction();
    // The frame already holds one slider; inserting the command into the standard tool bar makes a
    // second copy of the same action.
    ASSERT_TRUE(Frame().InsertToolbarCommand(ToolbarId::Standard, 0, CommandId::PlaybackRateSlider));
    const auto copies = rate->Copies();
    ASSERT_EQ(copies.size(), 2u);
    int notifications = 0;
    // Wraps the frame's handler, which still runs, so each notification reaching the frame is
    // counted.
    const auto frameHandler = rate->onChanged;
    rate->onChanged = [&](int32_t position) {
        ++notifications;
        frameHandler(position);
    };

    // setValue stands for the user's move. Bringing copy 0 in step must not notify again, hence
    // exactly one notification, and LastChanged names the copy that moved.
    copies[1]->setValue(125); // the user moves the second copy
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(copies[0]->value(), 125);
    EXPECT_EQ(GetAppState().PlaybackRate, 125);
    EXPECT_EQ(rate->LastChanged(), copies[1]);
    // The value is the rate times 100: 125 reads x1.25 in both tips.
    EXPECT_EQ(copies[0]->toolTip(), QStringLiteral("Playback Rate: x1.25"));
    EXPECT_EQ(copies[1]->toolTip(), QStringLiteral("Playback Rate: x1.25"));

    // The drop button's dialog: typed text moves its trackbar; OK sets and notifies like a move.
    const struct {
        const char* text;
        int expected;
    } typed[] = {{"1.3", 130}, {"9", 150}, {"fast", 50}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.text);
        // The presenter replaces showing the dialog. It types into the edit, checks that the
        // trackbar followed, and accepts, so OK applies the rate once.
        rate->adjustPresenter = [&](CDialogTovalundToolbarSliderButtonAdjust& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("再生速度変更"));
            dialog.Edit()->setText(QString::fromUtf8(c.text));
            EXPECT_EQ(dialog.Slider()->value(), c.expected);
            dialog.accept();
            return int{DialogResult::Ok};
        };
        const int before = notifications;
        rate->OpenAdjustDialog(copies[0]);
        EXPECT_EQ(notifications, before + 1);
        EXPECT_EQ(GetAppState().PlaybackRate, c.expected);
        EXPECT_EQ(copies[1]->value(), c.expected);
    }
    // On a vertical tool bar the copy stands upright and keeps working.
    QToolBar* standard = Frame().Toolbar(ToolbarId::Standard);
    // A copy's parent is a holder inside the tool bar, so the grandparent tells which copy belongs
    // to the standard tool bar.
    const size_t upright = copies[0]->parentWidget()->parentWidget() == standard ? 0 : 1;
    ASSERT_EQ(copies[upright]->parentWidget()->parentWidget(), standard);
    standard->setOrientation(Qt::Vertical);
    EXPECT_EQ(copies[upright]->orientation(), Qt::Vertical);
    EXPECT_EQ(copies[1 - upright]->orientation(), Qt::Horizontal);
    // Turned upright, the copy's maximum height equals the other copy's maximum width, so the
    // slider keeps its length along the bar.
    EXPECT_EQ(copies[upright]->maximumHeight(), copies[1 - upright]->maximumWidth()); // its length runs down
    copies[upright]->setValue(60);
    EXPECT_EQ(copies[1 - upright]->value(), 60);
    EXPECT_EQ(GetAppState().PlaybackRate, 60);
    // Rate 50 is set so the next dialog opens showing 0.50.
    copies[upright]->setValue(50);

    // Typing 1.2 and then cancelling must leave the rate at 50: the typed text only moved the
    // dialog's own trackbar.
    rate->adjustPresenter = [](CDialogTovalundToolbarSliderButtonAdjust& dialog) {
        EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("0.50"));
        dialog.Edit()->setText(QStringLiteral("1.2"));
        return int{DialogResult::Cancel};
    };
    rate->OpenAdjustDialog(copies[0]);
    EXPECT_EQ(GetAppState().PlaybackRate, 50); // cancelled: nothing changes
}

TEST_F(FrameCommandsTest, TheComboCopiesStayInStepAndACustomSnapOfNoTicksIsRefused) {
    ASSERT_TRUE(StartWith(&snapDialogs));
    ASSERT_TRUE(Frame().InsertToolbarCommand(ToolbarId::Notes, 0, CommandId::SnapCombo));
    // Named so as not to hide the fixture's boxes; one copy is the frame's own, the other the one
    // just inserted.
    const auto boxes2 = Frame().SnapAction()->Copies();
    ASSERT_EQ(boxes2.size(), 2u);
    // Item data 0 marks the custom snap item.
    const int custom = boxes2[1]->findData(0);
    ASSERT_GE(custom, 0);
    // Fractions of 1920 ticks: 3/16 gives 360, 0/4 gives 0, and 1/3840 gives half a tick. The last
    // two are refused.
    snapDialogs.snaps = {{3, 16}, {0, 4}, {1, 3840}};
    // Emitting activated stands for the user picking the item; a program call to setCurrentIndex
    // would not emit it.
    emit boxes2[1]->activated(custom);
    EXPECT_EQ(GetAppState().SnapTick, 360);
    EXPECT_EQ(boxes2[0]->currentText(), QStringLiteral("独自設定"));
    for (int i = 0; i < 2; ++i) {
        emit boxes2[0]->activated(custom); // 0 ticks, then below one tick: both refused
        EXPECT_EQ(GetAppState().SnapTick, 360);
    }
    emit boxes2[0]->activated(boxes2[0]->findData(480));
    EXPECT_EQ(GetAppState().SnapTick, 480);
    EXPECT_EQ(boxes2[1]->currentText(), QStringLiteral("4 分"));
    // The queue is now empty, so the dialog counts as cancelled and the combo returns to the item
    // of the current snap, 480, labelled "4 分".
    emit boxes2[0]->activated(custom); // cancelled: back to the item of the snap
    EXPECT_EQ(boxes2[1]->currentText(), QStringLiteral("4 分"));
}

TEST_F(FrameCommandsTest, ClosingTheWindowWithTheCustomisationDialogOpen) {
    ASSERT_TRUE(StartWith(nullptr));
    Frame().Action(CommandId::Customize)->trigger();
    ASSERT_NE(Frame().CustomizeDialog(), nullptr);
    // Quitting with the dialog open must not fail; it goes before the tool bars it leaves.
    Quit(); // the dialog goes before the tool bars it leaves
}

// The customisation dialog carries the program's caption like every dialog, titled as its command reads
// without the ellipsis; its controls lie below the caption, and the caption's close button closes it.
TEST_F(FrameCommandsTest, TheCustomisationDialogHasTheProgramsCaption) {
    ASSERT_TRUE(StartWith(nullptr));
    Frame().Action(CommandId::Customize)->trigger();
    ToolbarCustomizeDialog* dialog = Frame().CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    Pump();
    ASSERT_TRUE(dialog->isVisible());
    // The dialog draws its own caption, so it has no system frame.
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "ユーザー設定");
    CustomWindowFrame& frame = *dialog->Frame();
    CaptionBar* caption = frame.Caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->y(), 0);
    EXPECT_GT(caption->height(), 10);
    for (const QWidget* control :
         {static_cast<QWidget*>(dialog->Commands()), static_cast<QWidget*>(dialog->Toolbars())}) {
        // Each list's top edge, mapped into the dialog, must lie below the caption's bottom.
        EXPECT_GT(control->mapTo(dialog, QPoint(0, 0)).y(), caption->geometry().bottom());
    }
    // The close button's rectangle comes from the frame's layout in frame coordinates. It is
    // mapped to the window and then made relative to the caption, because the mouse events go to
    // the caption.
    const QPoint close = frame.ToWindow(frame.Core().ComputeLayout().close).center() - caption->pos();
    const QPoint global = caption->mapToGlobal(close);
    // A press followed by a release on the same point makes one click; a press alone would not
    // close the dialog.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(close), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(close), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &release);
    Pump();
    EXPECT_EQ(Frame().CustomizeDialog(), nullptr);
    EXPECT_FALSE(Frame().Customizing());
}

TEST_F(FrameCommandsTest, ACustomisedLayoutSurvivesARestart) {
    ASSERT_TRUE(StartWith(nullptr));
    Frame().Action(CommandId::Customize)->trigger();
    ASSERT_NE(Frame().CustomizeDialog(), nullptr);
    EXPECT_TRUE(Frame().Customizing());
    // Returns the new tool bar's id; 0 would mean none was made.
    const int32_t user = Frame().AddUserToolbar();
    ASSERT_NE(user, 0);
    // A command dropped onto the new tool bar from the dialog's list, then the slider.
    QMimeData data;
    // The dialog's list hands over the command id as the payload of its own MIME type. The bar
    // accepts the drag on enter and inserts the command on drop.
    data.setData(QString::fromLatin1(kToolbarCommandMime), QByteArray::number(CommandId::EditCopy));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().Toolbar(user), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().Toolbar(user), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(Frame().InsertToolbarCommand(user, 1, CommandId::PlaybackRateSlider));
    // Removing the standard bar's first command, "new", makes FileOpen its first after the
    // restart.
    ASSERT_TRUE(Frame().RemoveToolbarCommand(ToolbarId::Standard, 0)); // "new" taken off
    // The whole layout is kept and compared after the restart, not only the user bar.
    const ToolbarLayout arranged = Frame().Layout();
    EXPECT_EQ(arranged.bars.at(user).commands,
              (std::vector<int32_t>{CommandId::EditCopy, CommandId::PlaybackRateSlider}));
    Frame().CustomizeDialog()->close();
    Pump();
    EXPECT_FALSE(Frame().Customizing());
    Quit();

    // The layout is restored from the profile written when the application quit.
    ASSERT_TRUE(StartWith(nullptr));
    EXPECT_EQ(Frame().Layout(), arranged);
    ASSERT_NE(Frame().Toolbar(user), nullptr);
    EXPECT_EQ(Frame().Toolbar(user)->actions().size(), 2);
    EXPECT_EQ(Frame().Toolbar(ToolbarId::Standard)->actions().front()->data().toInt(), CommandId::FileOpen);
    // The restored copy of the slider works with the frame's.
    const auto copies = Frame().RateAction()->Copies();
    ASSERT_EQ(copies.size(), 2u);
    copies[0]->setValue(140);
    EXPECT_EQ(copies[1]->value(), 140);
    EXPECT_EQ(GetAppState().PlaybackRate, 140);
}

// ---- The visible-note-kinds pane ----

TEST_F(FrameCommandsTest, PaneClicksWriteTheFlagsOnceAndRedrawOnceAndAFilteredKindIsDimmedAndNotPicked) {
    ASSERT_TRUE(StartWith(nullptr));
    // The window is made large enough for the docked pane to take its full width.
    Frame().resize(900, 800);
    Frame().Pane(PaneId::NoteFilter)->show();
    Pump();
    CPaneNoteFilter* pane = Frame().NoteFilterPane();
    ASSERT_NE(pane, nullptr);
    // Docked as it opens, the pane shows every label whole ("AIR-CRUSH / AIR-TRACE" the widest).
    EXPECT_GE(pane->width(), pane->LabelsWidth());
    EXPECT_GT(pane->LabelsWidth(),
              pane->fontMetrics().horizontalAdvance(QStringLiteral("AIR-CRUSH / AIR-TRACE")));
    CountingView counter;
    Doc().AddView(&counter);
    // Clicks the middle of a row at x 20. Row 0 is ALL and row 1 is TAP. The default type is a
    // press; a double click can be sent instead.
    auto click = [&](int row, QEvent::Type type = QEvent::MouseButtonPress) {
        const QPointF at(20, row * pane->RowHeight() + pane->RowHeight() / 2);
        QMouseEvent event(type, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &event);
    };
    const NoteKindFilter& filter = GetAppState().NoteKindFilter;
    click(1); // TAP off, and ALL
    EXPECT_EQ(filter.visible[NoteKind::TAP], 0);
    // The ALL flag, index 0, turns off with any single kind.
    EXPECT_EQ(filter.visible[0], 0);
    EXPECT_EQ(counter.updates, 1);
    click(0); // ALL: every row on, one write, one redraw
    EXPECT_EQ(counter.updates, 2);
    EXPECT_EQ(pane->Model().WriteCount(), 2);
    // The press turns TAP off (3 redraws), and the double-click event that stands in for the
    // second press turns it back on (4). The click below the rows changes nothing, so the count
    // stays 4.
    click(1);
    click(1, QEvent::MouseButtonDblClick); // the second click of a double click
    EXPECT_EQ(filter.visible[NoteKind::TAP], 1);
    click(kNoteFilterRowCount + 2); // below the rows
    EXPECT_EQ(counter.updates, 4);
    Doc().RemoveView(&counter);

    // A TAP drawn at full strength, then dimmed to a quarter when its kind is filtered out.
    auto tap = AddTap(480, 6, 4);
    // Scrolling to the start keeps the tap at tick 480 in the visible area.
    S().scrollTick = 0;
    ChartViewWidget* widget = Frame().ActiveViewWidget();
    ChartViewLayout layout;
    ASSERT_TRUE(View().ComputeLayout(layout));
    const ChartRect rect = View().GetRenderer().GetObjectRect(tap, &layout, false);
    ASSERT_FALSE(rect.IsEmpty());
    // The place measured: in the middle of the note's second lane (off the lane lines), on the row where
    // the note's red body shows most (off the white centre stripe, which is a second layer).
    const int x = static_cast<int>(layout.LaneToXd(7.5));
    const QImage fullImage = widget->grab().toImage();
    // Of the rows the note covers, the one where red most exceeds green is taken, which finds the
    // red body and avoids the stripe.
    int y = rect.top;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        const QColor c = fullImage.pixelColor(x, row);
        const QColor best = fullImage.pixelColor(x, y);
        if (c.red() - c.green() > best.red() - best.green()) {
            y = row;
        }
    }
    const QPoint centre(x, y);
    // Grabs the widget anew each time, so a reading follows the latest drawing.
    auto pixel = [&] { return widget->grab().toImage().pixelColor(centre); };
    const QColor full = fullImage.pixelColor(centre);
    click(1); // TAP off
    const QColor dimmed = pixel();
    Doc().chart->RemoveNote(tap);
    Doc().UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    const QColor background = pixel();
    // If the note barely differed from the background, a dimming error could not be measured; this
    // guards the checks below.
    ASSERT_GT(std::abs(full.red() - background.red()) + std::abs(full.green() - background.green()) +
                  std::abs(full.blue() - background.blue()),
              60)
        << "the note must stand out to measure its dimming";
    // At a quarter strength each channel lies a quarter of the way from the background: with
    // background 40 and full 200 the dimmed value is 40+160×0.25=80.
    auto quarter = [](int f, int b) { return b + (f - b) * 0.25; };
    EXPECT_NEAR(dimmed.red(), quarter(full.red(), background.red()), 3);
    EXPECT_NEAR(dimmed.green(), quarter(full.green(), background.green()), 3);
    EXPECT_NEAR(dimmed.blue(), quarter(full.blue(), background.blue()), 3);

    // Not picked while filtered out.
    Doc().chart->AddNote(tap);
    Doc().UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    // A default filter shows every kind: the tap is hit with it but not with the current filter,
    // where TAP is off.
    NoteKindFilter all;
    EXPECT_EQ(View().GetRenderer().HitTest(centre.x(), centre.y(), all, 0, false).object, tap);
    EXPECT_NE(View().GetRenderer().HitTest(centre.x(), centre.y(), filter, 0, false).object, tap);
    Frame().Action(CommandId::EditSelectAll)->trigger();
    // Select-all passes over the filtered tap, so it is either empty or starts with another note.
    EXPECT_TRUE(S().selection.empty() || S().selection.front() != tap);
}

// ---- Context menu and the guide ----

TEST_F(FrameCommandsTest, TheViewsContextMenuAndTheGuide) {
    ASSERT_TRUE(StartWith(nullptr));
    std::vector<PopupMenu> menus;
    // Stands in for the menu: records it and answers select-all, as if the user picked that entry.
    app->popupMenuPresenter = [&](const PopupMenu& menu) {
        menus.push_back(menu);
        return int32_t{CommandId::EditSelectAll};
    };
    AddTap(480);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), QPoint(50, 50), Qt::NoModifier);
    QApplication::sendEvent(Frame().ActiveViewWidget(), &event);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_FALSE(S().selection.empty()); // select all ran
    EXPECT_EQ(S().selection.front(), Doc().chart->notes.front());
    const size_t selected = S().selection.size();
    // With Shift held no menu is shown and the selection stays as it was.
    QContextMenuEvent shifted(QContextMenuEvent::Mouse, QPoint(50, 50), QPoint(50, 50), Qt::ShiftModifier);
    QApplication::sendEvent(Frame().ActiveViewWidget(), &shifted);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(S().selection.size(), selected);

    // A reference image: its file is asked for and read, and the chart then counts as changed.
    fileAnswer = blank_png::Write(dir / "score.png", 40, 30);
    Frame().Action(CommandId::InsertReferenceImage)->trigger();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().first, FileDialogKind::ReferenceImage);
    // The image is added only after further events are processed, so the test pumps until it
    // appears.
    ASSERT_TRUE(PumpUntil([&] { return !Doc().chart->referenceImages.empty(); }));
    ASSERT_EQ(Doc().chart->referenceImages.size(), 1u);
    EXPECT_EQ(Doc().chart->referenceImages[0]->path, Utf8ToWide((dir / "score.png").string()));
    EXPECT_TRUE(Doc().IsModified());

    // The guide beside the program.
    EXPECT_FALSE(State(CommandId::Help).enabled);
    { std::ofstream(programFolder / "README.md") << "# Guide\n"; }
    std::vector<QUrl> opened;
    app->urlOpener = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // Help's enabled state is refreshed only while events are pumped, so the pump must follow
    // writing README.md.
    Pump(1);
    ASSERT_TRUE(Frame().Action(CommandId::Help)->isEnabled());
    Frame().Action(CommandId::Help)->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(PathToQString(programFolder / "README.md")));

    // The guide is there but no viewer starts: the box says so and names the file.
    const size_t shownBefore = boxes.size();
    // An opener that fails stands for a system with no viewer; the program must then name the file
    // in a warning.
    app->urlOpener = [&](const QUrl& url) {
        opened.push_back(url);
        return false;
    };
    Frame().Action(CommandId::Help)->trigger();
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_EQ(boxes.size(), shownBefore + 1);
    const std::u16string guide = Utf8ToWide((programFolder / "README.md").string());
    EXPECT_EQ(boxes.back().instruction,
              u"使い方の文書を表示できませんでした。文書を開くプログラムを起動できません。");
    EXPECT_EQ(boxes.back().content, u"次のファイルを直接開いてください: " + guide);
    EXPECT_EQ(boxes.back().icon, MessageBoxIcon::Warning);
}

} // namespace
