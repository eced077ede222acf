// The plug-ins in the running editor: the sample plug-in run from the extensions menu against the sample
// chart, a plug-in that throws, the manager dialog switching plug-ins on and off, and the list kept in
// the profile from one start to the next.

#include "tests/app/ModalDriver.h"
#include "tests/app/PluginMenuFixture.h"

#include "app/ChartViewWidget.h"
#include "app/plugins/CDialogManagePlugins.h"
#include "audio/CPlaybackEngine.h"
#include "platform/QtSettingsStore.h"
#include "render/ChartViewLayout.h"
#include "tests/editor/ChartDump.h"
#include "tests/plugin/fixtures/FixtureCall.h"

#include <QAction>
#include <QDropEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

const char16_t kSampleTitle[] = u"ノーツを左右反転して BPM 150 を挿入";

TEST_F(PluginMenuTest, TheSamplePluginRunsFromTheMenuAsOneUndoStep) {
    InstallSample();
    SwitchOnBeforeStart(u"SampleMirror.so;");
    const auto chart = CopySample();
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    EXPECT_TRUE(boxes.empty());
    Pump();

    const std::vector<QAction*> items = OpenExtensionsMenu();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FromQString(items[0]->text()), kSampleTitle); // the command gives no name of its own
    EXPECT_EQ(items[0]->data().toInt(), CommandId::PluginFirst);
    EXPECT_TRUE(items[0]->isEnabled());

    S().cursorTick = 1920 * 5;
    const std::u16string before = Dump();
    const size_t bpmsBefore = Doc().chart->bpmEvents.size();
    ASSERT_FALSE(Doc().undoBuffer->CanUndo());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc - Tovalund 1.8.0"));

    PaintCounter counter;
    Frame().LeftViewWidget()->installEventFilter(&counter);
    items[0]->trigger();
    Frame().LeftViewWidget()->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 0); // redrawn at once, while the command ran
    EXPECT_TRUE(boxes.empty());

    const std::u16string after = Dump();
    EXPECT_NE(after, before);
    ASSERT_EQ(Doc().chart->bpmEvents.size(), bpmsBefore + 1);
    bool found = false;
    for (const auto& event : Doc().chart->bpmEvents) {
        found = found || (event->tick == 1920 * 5 && event->bpm == 150.0);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
    ASSERT_EQ(Doc().undoBuffer->Groups().size(), 1u); // one step
    Pump(1);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc * - Tovalund 1.8.0"));

    ASSERT_TRUE(Trigger(CommandId::EditUndo));
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
    Pump(1);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc - Tovalund 1.8.0"));

    ASSERT_TRUE(Trigger(CommandId::EditRedo));
    EXPECT_EQ(Dump(), after);

    ASSERT_TRUE(Trigger(CommandId::FileSave));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(app->OpenDocumentFile(chart));
    EXPECT_EQ(WithoutIds(DumpChart(*Doc().chart)), WithoutIds(WideToUtf8(after)));
    Quit();
}

TEST_F(PluginMenuTest, APluginThatThrowsIsReportedAndItsGroupClosed) {
    Install(TOV_THROWING_PLUGIN_SO, "Thrower", "Thrower");
    SwitchOnBeforeStart(u"Thrower.so;");
    ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
    EXPECT_TRUE(boxes.empty());
    Pump();
    const std::u16string before = Dump();

    ASSERT_EQ(OpenExtensionsMenu().size(), 1u);
    ASSERT_TRUE(Trigger(CommandId::PluginFirst));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(boxes[0].instruction, u"Plugin command failed");
    EXPECT_NE(boxes[0].content.find(u"Thrower"), std::u16string::npos);

    // Its half-done edit is one closed step: the user's next edits are not swallowed by it.
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
    EXPECT_NE(Dump(), before);
    ASSERT_TRUE(Trigger(CommandId::EditUndo));
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
    // The plug-in stays switched on and can be run again.
    EXPECT_TRUE(Trigger(CommandId::PluginFirst));
    EXPECT_EQ(boxes.size(), 2u);
    Quit();
}

TEST_F(PluginMenuTest, TheManagerSwitchesAPluginOnAndOff) {
    InstallSample();
    ASSERT_TRUE(Start({}));
    Pump();
    // Nothing switched on: "(None)", disabled.
    {
        const std::vector<QAction*> items = OpenExtensionsMenu();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(FromQString(items[0]->text()), u"(None)");
        Pump(1);
        EXPECT_FALSE(items[0]->isEnabled());
    }

    // Switch it on.
    ModalWatchdog watchdog;
    bool stepRan = false;
    WhenModal<CDialogManagePlugins>([&](CDialogManagePlugins& dialog) {
        stepRan = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("拡張機能の管理"));
        QListWidget* list = dialog.List();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("SampleMirror.so"));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(dialog.TitleField()->text().isEmpty()); // until an item is selected
        list->setCurrentRow(0);
        EXPECT_EQ(FromQString(dialog.TitleField()->text()), kSampleTitle);
        EXPECT_EQ(dialog.DeveloperField()->text(), QStringLiteral("Tovalund"));
        EXPECT_EQ(dialog.DescriptionField()->document()->blockCount(), 2); // "\n" breaks the line
        list->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Trigger(CommandId::ManagePlugins));
    ASSERT_TRUE(stepRan);
    EXPECT_TRUE(boxes.empty());
    {
        const std::vector<QAction*> items = OpenExtensionsMenu();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(FromQString(items[0]->text()), kSampleTitle);
        Pump(1);
        EXPECT_TRUE(items[0]->isEnabled());
    }
    ASSERT_TRUE(app->Plugins().Records().at(0).command);
    ITovalundPluginCommand* const command = app->Plugins().Records()[0].command.Get();

    // Cancel changes nothing; unchecking and OK takes the item off the menu.
    for (bool accept : {false, true}) {
        stepRan = false;
        WhenModal<CDialogManagePlugins>([&](CDialogManagePlugins& dialog) {
            stepRan = true;
            ASSERT_EQ(dialog.List()->count(), 1);
            EXPECT_EQ(dialog.List()->item(0)->checkState(), Qt::Checked);
            dialog.List()->item(0)->setCheckState(Qt::Unchecked);
            QTest::mouseClick(accept ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(Trigger(CommandId::ManagePlugins));
        ASSERT_TRUE(stepRan);
        const std::vector<QAction*> items = OpenExtensionsMenu();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(FromQString(items[0]->text()), accept ? std::u16string(u"(None)") : kSampleTitle);
    }
    EXPECT_FALSE(Trigger(CommandId::PluginFirst));

    // On again: offered at once, with the command it already had.
    WhenModal<CDialogManagePlugins>([](CDialogManagePlugins& dialog) {
        dialog.List()->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Trigger(CommandId::ManagePlugins));
    const std::vector<QAction*> items = OpenExtensionsMenu();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FromQString(items[0]->text()), kSampleTitle);
    EXPECT_EQ(app->Plugins().Records()[0].command.Get(), command);
    Quit();
    EXPECT_EQ(StoredPlugins(), u"SampleMirror.so;");
}

// The items sit at the top of the menu, in list order, each command id the record's position; opening
// the menu again rebuilds them rather than adding more.
TEST_F(PluginMenuTest, TheMenuListsTheSwitchedOnPluginsByTheirPositions) {
    for (const char* base : {"A", "B", "C"}) {
        Install(TOV_SAMPLE_PLUGIN_SO, base, std::string("Title ") + base);
    }
    SwitchOnBeforeStart(u"C.so;A.so;");
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(boxes.empty());
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        const std::vector<QAction*> items = OpenExtensionsMenu();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->data().toInt(), CommandId::PluginFirst);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Title A"));
        EXPECT_EQ(items[1]->data().toInt(), CommandId::PluginFirst + 2);
        EXPECT_EQ(items[1]->text(), QStringLiteral("Title C"));
        const QList<QAction*> all = Frame().ExtensionsMenu()->actions();
        ASSERT_EQ(all.size(), 4); // the two, the separator and the manager
        EXPECT_TRUE(all[2]->isSeparator());
        EXPECT_EQ(all[3]->data().toInt(), CommandId::ManagePlugins);
    }
    Pump(1);
    EXPECT_TRUE(Frame().Action(CommandId::PluginFirst)->isEnabled());
    EXPECT_EQ(Frame().Action(CommandId::PluginFirst + 1), nullptr);
    EXPECT_FALSE(app->QueryCommandState(CommandId::PluginFirst + 1).enabled);
    // Not while the chart plays.
    S().playing = true;
    EXPECT_FALSE(app->QueryCommandState(CommandId::PluginFirst + 2).enabled);
    S().playing = false;
    EXPECT_TRUE(app->QueryCommandState(CommandId::PluginFirst + 2).enabled);
    Quit();
}

// The start-up scan finds the folder beside the program; what failed to load is switched off, reported,
// and no longer stored at exit.
TEST_F(PluginMenuTest, TheStartUpScanLoadsWhatWasSwitchedOnAndStoresWhatStayedOn) {
    InstallSample();
    std::filesystem::create_directories(Plugins());
    std::ofstream(Plugins() / "Broken.so") << "not a module";
    std::ofstream(Plugins() / "Broken.ini") << "[ja_JP]\ntitle=Broken\n";
    SwitchOnBeforeStart(u"Broken.so;Gone.so;SampleMirror.so;");
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction.rfind(u"Failed to load plugin (0x", 0), 0u);
    EXPECT_NE(boxes[0].content.find(u"Name: Broken"), std::u16string::npos);
    ASSERT_EQ(app->Plugins().Records().size(), 2u);

    const std::vector<QAction*> items = OpenExtensionsMenu();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FromQString(items[0]->text()), kSampleTitle);
    Quit();
    EXPECT_EQ(StoredPlugins(), u"SampleMirror.so;");
}

// A module file cut short (as a copy that stopped half way leaves it) is refused with the loader's box
// whether it is switched on in the manager or at start-up, and the editor goes on with the user's work.
std::string CutModule() {
    std::ifstream in(TOV_SAMPLE_PLUGIN_SO, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.substr(0, 3000);
}

TEST_F(PluginMenuTest, ACutModuleSwitchedOnInTheManagerIsRefusedAndTheEditorGoesOn) {
    std::filesystem::create_directories(Plugins());
    std::ofstream(Plugins() / "Cut.so", std::ios::binary) << CutModule();
    std::ofstream(Plugins() / "Cut.ini") << "[ja_JP]\ntitle=Cut\n";
    ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
    Pump();
    // Unsaved work: a note deleted.
    ASSERT_FALSE(Doc().chart->notes.empty());
    Doc().undoBuffer->BeginGroup();
    ASSERT_TRUE(Doc().DeleteObjects({Doc().chart->notes.front()}));
    Doc().CommitUndoGroup();
    const std::u16string edited = Dump();
    Pump(1);
    ASSERT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc * - Tovalund 1.8.0"));

    ModalWatchdog watchdog;
    WhenModal<CDialogManagePlugins>([](CDialogManagePlugins& dialog) {
        ASSERT_EQ(dialog.List()->count(), 1);
        dialog.List()->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Trigger(CommandId::ManagePlugins));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(boxes[0].instruction, u"Failed to load plugin (0x800700C1)");
    EXPECT_NE(boxes[0].content.find(u"cut off"), std::u16string::npos) << WideToUtf8(boxes[0].content);
    EXPECT_NE(boxes[0].content.find(u"Name: Cut"), std::u16string::npos);

    // The editor runs on with the chart as the user left it, and the plug-in is off.
    Pump();
    EXPECT_EQ(Dump(), edited);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(app->Plugins().Records().at(0).enabled);
    EXPECT_EQ(FromQString(OpenExtensionsMenu().at(0)->text()), u"(None)");
    ASSERT_TRUE(Trigger(CommandId::EditUndo));
    EXPECT_NE(Dump(), edited);
    answers = {DialogResult::No}; // not saved
    Quit();
    EXPECT_EQ(StoredPlugins(), u"");
}

TEST_F(PluginMenuTest, ACutModuleSwitchedOnInTheProfileIsRefusedAtStartUp) {
    InstallSample();
    std::ofstream(Plugins() / "Cut.so", std::ios::binary) << CutModule();
    std::ofstream(Plugins() / "Cut.ini") << "[ja_JP]\ntitle=Cut\n";
    SwitchOnBeforeStart(u"Cut.so;SampleMirror.so;");
    ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"Failed to load plugin (0x800700C1)");
    EXPECT_NE(boxes[0].content.find(u"Name: Cut"), std::u16string::npos);
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_FALSE(Doc().chart->notes.empty()) << "the chart opened";
    const std::vector<QAction*> items = OpenExtensionsMenu();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FromQString(items[0]->text()), kSampleTitle) << "the module after it loaded";
    Quit();
    EXPECT_EQ(StoredPlugins(), u"SampleMirror.so;");
}

// The command both loop tests run: in an open group a TAP at `first`, the nested loop, a TAP at
// `second`, and the group's Commit. Returns how many steps it has.
size_t TwoTapsAroundTheLoop(FixtureTree& tree, int32_t first, int32_t second) {
    tree = FixtureTree{};
    const FixtureTreeStep steps[] = {
        {TreeBeginGroup, 0, 0, 0, {}},
        {TreeCreate, 0, 0, 0, {NoteKind::TAP, 0, 0, 0, 0, 0, 4, 80, first, 0, 0}},
        {TreeAddNote, 0, 0, 0, {}},
        {TreeLoop, 0, 0, 0, {}},
        {TreeCreate, 1, 0, 0, {NoteKind::TAP, 0, 0, 0, 0, 8, 4, 80, second, 0, 0}},
        {TreeAddNote, 1, 0, 0, {}},
        {TreeCommit, 0, 0, 0, {}},
    };
    std::copy(std::begin(steps), std::end(steps), tree.steps);
    return std::size(steps);
}

// A plug-in command that runs a nested event loop with its undo group open: the user's gesture in the
// view during the loop is a level of its own inside that group. Cancelling the gesture takes back only
// the gesture's edits, a gesture that ends keeps them inside the plug-in's group, and a click that starts
// no gesture leaves the group alone. The plug-in's group goes on: its later edits join it, its Commit
// closes it, and one Undo gives back the chart as it was before the command.
TEST_F(PluginMenuTest, AUsersGestureDuringAPluginsNestedLoopStaysInsideThePluginsGroup) {
    Install(TOV_TREE_PLUGIN_SO, "Tree", "Tree");
    SwitchOnBeforeStart(u"Tree.so;");
    ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
    ASSERT_TRUE(boxes.empty());
    Frame().resize(1000, 800);
    Frame().show();
    Pump();
    const TreeFixtureHooks hooks = LoadedTreeFixture(Plugins() / "Tree.so");
    FixtureTree* const tree = hooks.tree;
    ASSERT_NE(tree, nullptr);
    ChartViewWidget* widget = Frame().ActiveViewWidget();
    ASSERT_NE(widget, nullptr);

    auto at = [this](double lane, int32_t tick) {
        ChartViewLayout layout;
        EXPECT_TRUE(View().ComputeLayout(layout));
        return QPoint(layout.LaneToX(lane), layout.TickToY(tick));
    };
    auto mouse = [widget](QEvent::Type type, QPoint point) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    // Past the last note of the sample chart: empty lanes for the user, then the plug-in's two notes.
    const int32_t bar = 1920;
    int32_t lastTick = 0;
    ForEachNoteRecursive(Doc().chart->notes,
                         [&lastTick](const ChuniNotePtr& n) { lastTick = std::max(lastTick, n->tick); });
    const int32_t emptyTick = lastTick + bar;
    const int32_t pluginTicks[] = {emptyTick + 2 * bar, emptyTick + 3 * bar};

    const ChuniNotePtr first = Doc().chart->notes.front();
    const struct {
        const char* name;
        int32_t tool;
        // Where the user presses: on the first note of the sample chart (what the eraser aims at and the
        // pen takes hold of) or on empty lanes (where the pen puts a TAP).
        bool onFirstNote;
        std::function<void()> beforePress;
        std::function<void()> whilePressed;
        std::function<void()> afterRelease;
        bool gesture;     // the press starts one
        bool cancelled;   // it is over before the button-up
        size_t userNotes; // the notes it leaves
    } cases[] = {
        {"Escape", CommandId::ToolPen, true, [] {}, [widget] { QTest::keyClick(widget, Qt::Key_Escape); },
         [] {}, true, true, 0},
        {"the mouse lost while erasing", CommandId::ToolEraser, true, [] {},
         [widget] {
             QEvent lost(QEvent::WindowDeactivate);
             QApplication::sendEvent(widget, &lost);
         },
         [] {}, true, true, 0},
        {"playback starting", CommandId::ToolPen, true, [] {},
         [this] {
             View().OnPlaybackNotify(PlaybackNotifyCode::Started);
             View().OnPlaybackNotify(PlaybackNotifyCode::Stopped);
         },
         [] {}, true, true, 0},
        {"a click of the pen on empty lanes", CommandId::ToolPen, false, [] {}, [] {}, [] {}, true, false, 1},
        {"a click that starts no gesture (during playback)", CommandId::ToolPen, true,
         [this] { View().OnPlaybackNotify(PlaybackNotifyCode::Started); }, [] {},
         [this] { View().OnPlaybackNotify(PlaybackNotifyCode::Stopped); }, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetAppState().Tool = c.tool;
        GetAppState().NoteType = CommandId::NoteTap;
        const int32_t pressTick = c.onFirstNote ? first->tick : emptyTick;
        S().scrollTick = std::max(0, pressTick - 480);
        Pump(1);
        const QPoint press =
            c.onFirstNote ? at(first->x + first->width / 2.0, first->tick) : at(6.5, emptyTick);
        ASSERT_TRUE(widget->rect().contains(press));
        struct {
            bool pressed = false;
            int32_t depthWhilePressed = 0;
            bool gestureOver = false;
            int32_t depthBeforeRelease = -1;
            int32_t depthAfterRelease = -1;
        } seen;
        nestedLoopWork = [&] {
            QEventLoop nested;
            QTimer::singleShot(0, &nested, [&] {
                c.beforePress();
                mouse(QEvent::MouseButtonPress, press);
                seen.pressed = S().currentAction != nullptr;
                seen.depthWhilePressed = Doc().undoBuffer->GroupDepth();
                c.whilePressed();
                seen.gestureOver = S().currentAction == nullptr;
                seen.depthBeforeRelease = Doc().undoBuffer->GroupDepth();
                mouse(QEvent::MouseButtonRelease, press);
                seen.depthAfterRelease = Doc().undoBuffer->GroupDepth();
                c.afterRelease();
                nested.quit();
            });
            QTimer::singleShot(5000, &nested, &QEventLoop::quit); // never waits for good
            nested.exec();
        };
        const std::u16string before = Dump();
        const size_t notesBefore = CountNotes();
        // The steps that Undo can take back (the last case's undone step goes with the next one).
        auto undoSteps = [this] {
            return Doc().undoBuffer->Groups().size() - Doc().undoBuffer->UndoneCount();
        };
        const size_t stepsBefore = undoSteps();
        const size_t stepCount = TwoTapsAroundTheLoop(*tree, pluginTicks[0], pluginTicks[1]);
        ASSERT_TRUE(Trigger(CommandId::PluginFirst));

        EXPECT_EQ(seen.pressed, c.gesture);
        EXPECT_EQ(seen.depthWhilePressed, c.gesture ? 2 : 1) << "a gesture's group inside the plug-in's";
        EXPECT_EQ(seen.gestureOver, c.cancelled || !c.gesture);
        EXPECT_EQ(seen.depthBeforeRelease, c.gesture && !c.cancelled ? 2 : 1);
        EXPECT_EQ(seen.depthAfterRelease, 1) << "the plug-in's group stays open";
        for (size_t i = 0; i < stepCount; ++i) {
            EXPECT_EQ(tree->results[i], 1) << "step " << i;
        }
        EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
        EXPECT_EQ(undoSteps(), stepsBefore + 1) << "one step";
        // The chart holds the plug-in's two notes and what the user's gesture left.
        EXPECT_EQ(CountNotes(), notesBefore + 2 + c.userNotes);
        size_t pluginTaps = 0;
        size_t userTaps = 0;
        for (const auto& note : Doc().chart->notes) {
            pluginTaps +=
                note->kind == NoteKind::TAP && (note->tick == pluginTicks[0] || note->tick == pluginTicks[1]);
            userTaps += note->kind == NoteKind::TAP && note->tick == emptyTick;
        }
        EXPECT_EQ(pluginTaps, 2u);
        EXPECT_EQ(userTaps, c.userNotes);
        ASSERT_TRUE(Trigger(CommandId::EditUndo));
        EXPECT_EQ(Dump(), before) << "one undo gives back the chart before the command";
        EXPECT_FALSE(S().playing);
    }
    *hooks.loop = nullptr;
    nestedLoopWork = nullptr;
    answers = {DialogResult::No};
    Quit();
}

// While a plug-in command waits in a nested event loop with its edit in an open group, the editor keeps
// the chart and its window: the close button, File > Exit, New, Open, a recent file, a dropped file and
// Import are each refused with a box that says why, and Space starts no playback. The title shows the
// chart modified from the plug-in's first edit on. Once the command returned, Exit asks to save, and the
// saved file holds the plug-in's edits.
TEST_F(PluginMenuTest, WhileACommandWaitsInItsLoopTheChartAndTheWindowStayAndNothingPlays) {
    Install(TOV_TREE_PLUGIN_SO, "Tree", "Tree");
    SwitchOnBeforeStart(u"Tree.so;");
    const auto other = CopySample("other.tvxc");
    const auto chart = CopySample();
    const auto sus = dir / "song.sus";
    std::ofstream(sus) << "#00010:14\n";
    ASSERT_TRUE(Start({Utf8ToWide(other.string())}));
    ASSERT_TRUE(app->OpenDocumentFile(chart)); // the recent files: this chart, then the other
    ASSERT_EQ(app->RecentFiles().Files().size(), 2u);
    ASSERT_TRUE(boxes.empty());
    ChartViewWidget* widget = ShowActiveView();
    ASSERT_NE(widget, nullptr);
    const TreeFixtureHooks hooks = LoadedTreeFixture(Plugins() / "Tree.so");
    FixtureTree* const tree = hooks.tree;
    ASSERT_NE(tree, nullptr);
    int32_t lastTick = 0;
    ForEachNoteRecursive(Doc().chart->notes,
                         [&lastTick](const ChuniNotePtr& n) { lastTick = std::max(lastTick, n->tick); });
    const int32_t pluginTicks[] = {lastTick + 1920, lastTick + 3840};

    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(ToQString(Utf8ToWide(other.string())))});
    const struct {
        const char* name;
        std::function<void()> attempt;
    } attempts[] = {
        {"the close button", [this] { Frame().close(); }},
        {"File > Exit", [this] { Frame().Action(CommandId::AppExit)->trigger(); }},
        {"File > New", [this] { Frame().Action(CommandId::FileNew)->trigger(); }},
        {"File > Open",
         [this, &other] {
             fileAnswer = other;
             Frame().Action(CommandId::FileOpen)->trigger();
         }},
        {"a recent file", [this] { Frame().Action(CommandId::FileMruFirst + 1)->trigger(); }},
        {"a dropped file",
         [this, &dropped] {
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&Frame(), &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&Frame(), &drop);
         }},
        {"File > Import",
         [this, &sus] {
             fileAnswer = sus;
             Frame().Action(CommandId::Import)->trigger();
         }},
    };
    struct Seen {
        QString title;
        std::vector<std::string> refusals; // what went wrong with each attempt; empty when refused
        bool played = true;
    } seen;
    const std::u16string refusal = app->GetResString(StringId::PluginCommandRunning);
    const ChuniChartPtr pluginChart = Doc().chart;
    nestedLoopWork = [&] {
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [&] {
            seen.title = Frame().windowTitle();
            for (const auto& a : attempts) {
                const size_t shown = boxes.size();
                const size_t asked = dialogs.size();
                a.attempt();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                std::string wrong;
                if (app->MainFrame() == nullptr || !Frame().isVisible()) {
                    wrong += " the window went;";
                }
                if (Doc().chart != pluginChart) {
                    wrong += " the chart was replaced;";
                }
                if (boxes.size() != shown + 1 || refusal.find(boxes.back().instruction) != 0 ||
                    boxes.back().instruction.empty()) {
                    wrong += " no refusal box;";
                }
                if (dialogs.size() != asked) {
                    wrong += " a file was asked for;";
                }
                seen.refusals.push_back(std::string(a.name) + ":" + wrong);
                if (app->MainFrame() == nullptr) {
                    break;
                }
            }
            // Space, as the view widget takes it, and the play command as its button gives it.
            if (app->MainFrame() != nullptr) {
                auto playing = [this] { return app->PlaybackEngine().IsPlaying() || S().playing; };
                QTest::keyClick(Frame().ActiveViewWidget(), Qt::Key_Space);
                seen.played = playing();
                if (!seen.played) { // a second start would stop what the first started
                    Frame().Action(CommandId::PlayFromCursor)->trigger();
                    seen.played = playing();
                }
            }
            nested.quit();
        });
        QTimer::singleShot(5000, &nested, &QEventLoop::quit); // never waits for good
        nested.exec();
    };
    const size_t stepCount = TwoTapsAroundTheLoop(*tree, pluginTicks[0], pluginTicks[1]);
    ASSERT_TRUE(Trigger(CommandId::PluginFirst));
    ASSERT_NE(app->MainFrame(), nullptr);
    for (size_t i = 0; i < stepCount; ++i) {
        EXPECT_EQ(tree->results[i], 1) << "step " << i;
    }
    EXPECT_EQ(seen.title, QStringLiteral("sample.tvxc * - Tovalund 1.8.0")) << "the open group's edit";
    ASSERT_EQ(seen.refusals.size(), std::size(attempts));
    for (size_t i = 0; i < std::size(attempts); ++i) {
        EXPECT_EQ(seen.refusals[i], std::string(attempts[i].name) + ":");
    }
    EXPECT_FALSE(seen.played);
    Pump();
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    EXPECT_FALSE(Doc().IsHeld());
    EXPECT_EQ(Doc().chart, pluginChart);
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), 1u) << "the command is one step";

    // Now Exit asks to save, and the file holds the plug-in's two notes.
    *hooks.loop = nullptr;
    nestedLoopWork = nullptr;
    const size_t before = boxes.size();
    answers = {DialogResult::Yes};
    Quit();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().ids.front(), int32_t{DialogResult::Yes}) << "the question to save";
    CTovalundDoc saved;
    ASSERT_TRUE(saved.OpenDocumentFile(chart));
    size_t pluginNotes = 0;
    for (const auto& note : saved.chart->notes) {
        pluginNotes += note->tick == pluginTicks[0] || note->tick == pluginTicks[1];
    }
    EXPECT_EQ(pluginNotes, 2u);
}

// Runs the editor's first start in a process of its own (tests/app/StartEditor.cpp) on the test's folders;
// a process that stops (as one that hangs) is ended, as the user ends it. True when start-up came back.
bool FirstStartCameBack(const std::filesystem::path& programFolder, const std::filesystem::path& configBase,
                        const std::filesystem::path& scratch) {
    const std::string program = TOV_START_EDITOR;
    const std::string folders[] = {programFolder.string(), configBase.string()};
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& folder : folders) {
        argv.push_back(const_cast<char*>(folder.c_str()));
    }
    argv.push_back(nullptr);
    const std::filesystem::path out = scratch / "start.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (scratch / "start-errors.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        ADD_FAILURE() << "cannot start " << program;
        return true;
    }
    // The program ends itself after a minute; a stop is answered at once.
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(out);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return printed.find("started") != std::string::npos;
}

// A module whose load ends the editor (its constructor aborts, exits, crashes, or the load never comes
// back): the start after it loads the other modules, names it in a box, and leaves it switched off, in
// the profile at once and at every start after.
TEST_F(PluginMenuTest, AModuleWhoseLoadEndedTheEditorIsSwitchedOffAtTheNextStart) {
    const struct {
        const char* name;
        const char* module;
    } cases[] = {
        {"aborts", TOV_ABORTS_ON_LOAD_SO},
        {"exits", TOV_EXITS_ON_LOAD_SO},
        {"crashes", TOV_CRASHES_ON_LOAD_SO},
        {"never comes back", TOV_STOPS_ON_LOAD_SO},
    };
    const std::filesystem::path root = dir.path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        programFolder = root / (std::string("program-") + c.name);
        configBase = root / (std::string("config-") + c.name);
        std::filesystem::create_directories(configFolder());
        InstallSample();
        Install(c.module, "Dies", "Dies"); // listed, and loaded, before the sample
        SwitchOnBeforeStart(u"Dies.so;SampleMirror.so;");

        EXPECT_FALSE(FirstStartCameBack(programFolder, configBase, root)) << "the module ended the start";
        EXPECT_EQ(StoredPlugins(), u"Dies.so;SampleMirror.so;") << "written at exit only, which never came";

        ASSERT_TRUE(Start({}));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
        EXPECT_NE(boxes[0].instruction.find(u"Dies.so"), std::u16string::npos) << "it names the module";
        EXPECT_EQ(StoredPlugins(), u"SampleMirror.so;") << "off in the profile at once";
        const auto& records = app->Plugins().Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_FALSE(records[0].enabled);
        EXPECT_FALSE(records[0].command);
        EXPECT_TRUE(records[1].command) << "the other module loads";
        ASSERT_EQ(OpenExtensionsMenu().size(), 1u);
        Quit();
        EXPECT_EQ(StoredPlugins(), u"SampleMirror.so;");

        // The start after that one says nothing of it any more.
        boxes.clear();
        ASSERT_TRUE(Start({}));
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(app->Plugins().Records().at(0).enabled);
        Quit();
    }
}

} // namespace
