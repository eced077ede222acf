// The waveform pane's tooltip and the frame's commands under a real window manager (openbox on an Xvfb of
// the test's own), driven with real pointer and key events (xdotool): the pane docked at the right, the
// tooltip shown over it, the tooltip's own window given the focus by the window system, keys pressed and
// released, the program deactivated and activated again, a Ctrl+click on the chart, F4 (the proofreading
// dialog, run modally and ended by a timer) and the extensions menu filled again, round after round; then
// the same with the chart playing, and the program quit by the keyboard with a key change still waiting.
// A window freed under its own delivery ends the program (the sanitizer build reports it). Skipped, with
// the reason, where Xvfb, xdotool, openbox or the X utilities are missing.

#include "tests/app/LayoutXvfbFixture.h"
#include "tests/app/TreeFixtureHooks.h"

#include "app/CPaneWaveform.h"
#include "audio/AudioFileWriter.h"
#include "platform/QtSettingsStore.h"
#include "resource/ControlIds.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 900;
constexpr int kRounds = 12;

constexpr char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>1</number></desktops>
</openbox_config>
)";

QString Hex(WId window) {
    return QStringLiteral("0x%1").arg(window, 0, 16);
}

// The tooltip window Qt shows, or null while none is shown.
QWidget* ShownTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

class WaveformTooltipXvfbTest : public LayoutXvfbFixture {
protected:
    static void SetUpTestSuite() {
        StartSession("app_tooltip_xvfb_tests", kScreenWidth, kScreenHeight, kOpenboxConfig);
    }

    void SetUp() override {
        LayoutXvfbFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Music under the whole chart: a tone, so that the pane draws a waveform.
        std::vector<float> music(44100 * 8);
        for (size_t i = 0; i < music.size(); ++i) {
            music[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
        }
        ASSERT_TRUE(WriteMonoAudioFile(dir / "music.wav", music, 44100, AudioFileType::Wav));
        chart = dir / "song.tvxc";
        CTovalundDoc doc;
        doc.NewDocument();
        doc.chart->header.musicFile = u"music.wav";
        ASSERT_TRUE(doc.DoSave(chart));
    }

    // The editor on the chart, its window at a place of the test's, the waveform pane docked at the
    // right; the proofreading dialog ends by itself a little after it is shown.
    void StartWithPane() {
        ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 5000));
        Frame().setGeometry(QRect(60, 40, 1000, 760));
        ASSERT_TRUE(ShowPane(PaneId::Waveform));
        Settle();
        ASSERT_FALSE(Pane(PaneId::Waveform)->isFloating());
        ASSERT_EQ(Frame().dockWidgetArea(Pane(PaneId::Waveform)), Qt::RightDockWidgetArea);
        pane = app->WaveformPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->BoundView(), nullptr);
        ASSERT_GT(pane->width(), 50);
        app->dialogScript = [this](CTovalundDialog& dialog) {
            ++dialogsRun;
            QTimer::singleShot(150, &dialog, [&dialog] { dialog.EndDialog(DialogResult::Cancel); });
        };
        ASSERT_TRUE(Activate());
    }

    // One turn of the loop: the application's own (idle work included), or inside a plug-in's nested loop
    // Qt's alone, as there.
    void Turn() {
        if (insidePluginLoop) {
            QCoreApplication::processEvents();
        } else {
            app->PumpMessagePass(false);
        }
        QThread::msleep(2);
    }
    // Runs the loop until the condition holds, 5 seconds at most.
    bool Loop(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 5000 || app->MainFrame() == nullptr) {
                return condition();
            }
            Turn();
        }
        return true;
    }
    // The loop for a while.
    void Run(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (app->MainFrame() != nullptr && clock.elapsed() < milliseconds) {
            Turn();
        }
    }
    // xdotool, then the application's loop for a moment, so that what it sent has come.
    bool Tool(const QStringList& arguments) {
        const bool done = XvfbSession::Tool(arguments);
        Run(150);
        return done;
    }
    QPoint PaneCentre() const { return pane->mapToGlobal(QPoint(pane->width() / 2, pane->height() / 2)); }
    QPoint ChartPoint() const {
        QWidget* view = app->MainFrame()->ActiveViewWidget();
        return view->mapToGlobal(QPoint(view->width() / 2, view->height() / 3));
    }
    static QStringList MoveTo(QPoint at) {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }
    static QStringList CtrlClick() {
        return {QStringLiteral("keydown"), QStringLiteral("ctrl"),  QStringLiteral("click"),
                QStringLiteral("1"),       QStringLiteral("keyup"), QStringLiteral("ctrl")};
    }
    // The main window active, as the window manager makes it.
    bool Activate() {
        XvfbSession::Tool({QStringLiteral("windowactivate"), QString::number(Frame().winId())});
        return Loop([this] {
            return QGuiApplication::applicationState() == Qt::ApplicationActive &&
                   QApplication::activeWindow() == &Frame();
        });
    }
    // The main window minimized by the window manager, which then gives the keyboard to no window of the
    // program: the program is deactivated.
    bool Deactivate() {
        XvfbSession::Tool({QStringLiteral("windowminimize"), QString::number(Frame().winId())});
        return Loop([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; });
    }
    // The pointer onto the pane, a Ctrl+click there and a small move: the tooltip shows. True once it did.
    bool HoverUntilTheTip(int round) {
        const QPoint at = PaneCentre() + QPoint(0, (round % 5) * 7);
        Tool(MoveTo(at));
        Tool(CtrlClick());
        Tool(MoveTo(at + QPoint(2, 2)));
        return Loop([this] { return ShownTip() != nullptr && pane->HoverValid(); });
    }
    // F4 where the keyboard is: the proofreading dialog runs and its timer ends it.
    bool Proofread() {
        const int before = dialogsRun;
        XvfbSession::Tool({QStringLiteral("key"), QStringLiteral("F4")});
        return Loop([&] { return dialogsRun == before + 1 && QApplication::activeModalWidget() == nullptr; });
    }
    // The extensions menu filled again, as it is each time it opens, and a turn of the loop after it.
    void RefillExtensionsMenu() {
        emit Frame().ExtensionsMenu()->aboutToShow();
        Turn();
    }

    // One round of the random driver's sequence: the tooltip over the pane, its window given the focus by
    // the window system with keys right behind, the program deactivated with Shift held and activated
    // again, a Ctrl+click on the chart and F4, the extensions menu filled again before and after. False
    // (with the failure) when a step did not happen.
    bool Round(int round) {
        if (!HoverUntilTheTip(round)) {
            ADD_FAILURE() << "no tooltip over the pane";
            return false;
        }
        EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("位置: ")));
        ++tips;
        // The window system gives the tooltip's window the focus, and the keys come right behind, in one
        // go, the button held on the pane: Shift held with Tab, then Tab Tab Return.
        if (QWidget* tip = ShownTip()) {
            Tool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("windowfocus"),
                  Hex(tip->winId()), QStringLiteral("keydown"), QStringLiteral("shift"),
                  QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("keyup"),
                  QStringLiteral("shift"), QStringLiteral("key"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Return"), QStringLiteral("mouseup"),
                  QStringLiteral("1")});
        }
        // Once more with the window manager's own request, and Shift held while the program loses the
        // keyboard.
        if (QWidget* again = ShownTip()) {
            Tool({QStringLiteral("windowactivate"), Hex(again->winId())});
        }
        XvfbSession::Tool({QStringLiteral("keydown"), QStringLiteral("shift")});
        if (Deactivate()) {
            ++deactivations;
        }
        XvfbSession::Tool({QStringLiteral("keyup"), QStringLiteral("shift")});
        if (!Activate()) {
            ADD_FAILURE() << "the main window did not come back";
            return false;
        }
        // The chart: a Ctrl+click, then F4, with the extensions menu filled again before and after.
        RefillExtensionsMenu();
        Tool(MoveTo(ChartPoint()));
        Tool(CtrlClick());
        if (!Proofread()) {
            ADD_FAILURE() << "F4 ran no proofreading dialog";
            return false;
        }
        RefillExtensionsMenu();
        return app->MainFrame() != nullptr;
    }

    std::filesystem::path chart;
    CPaneWaveform* pane = nullptr;
    int dialogsRun = 0;
    int tips = 0;
    int deactivations = 0;
    bool insidePluginLoop = false;
};

// The random driver's sequence, round after round: no window of the program is freed under its own
// delivery, and every step does what it does.
TEST_F(WaveformTooltipXvfbTest, TheTooltipFocusedKeysDeactivationAndF4RoundAfterRound) {
    StartWithPane();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Round(round));
    }
    EXPECT_EQ(tips, kRounds);
    EXPECT_EQ(dialogsRun, kRounds);
    EXPECT_EQ(deactivations, kRounds) << "the program was not deactivated";
    answers = {DialogResult::No};
}

// The same rounds while a plug-in's command, chosen from the extensions menu, waits in a nested loop
// (Qt's loop runs there, the program's own does not): the menu is filled again under the item that runs.
TEST_F(WaveformTooltipXvfbTest, TheRoundsWhileAPluginsCommandWaitsInItsNestedLoop) {
    const std::filesystem::path plugins = programFolder / "plugins";
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(TOV_TREE_PLUGIN_SO, plugins / "Tree.so",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(plugins / "Tree.ini") << "[ja_JP]\ntitle=Tree\n";
    {
        tov::QtSettingsStore store(configFolder() / "Tovalund2_ja_JP.ini");
        store.WriteString(u"Settings", u"Plugins", u"Tree.so;");
        ASSERT_TRUE(store.Flush());
    }
    StartWithPane();
    const TreeFixtureHooks hooks = LoadedTreeFixture(plugins / "Tree.so");
    ASSERT_NE(hooks.tree, nullptr);
    *hooks.tree = FixtureTree{};
    hooks.tree->steps[0] = {TreeLoop, 0, 0, 0, {}};
    constexpr int kInside = 4;
    int rounds = 0;
    nestedLoopWork = [&] {
        insidePluginLoop = true;
        while (rounds < kInside && Round(rounds)) {
            ++rounds;
        }
        insidePluginLoop = false;
    };
    QAction* item = Frame().Action(CommandId::PluginFirst);
    ASSERT_NE(item, nullptr);
    app->PumpMessagePass(false);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(rounds, kInside);
    EXPECT_EQ(hooks.tree->results[0], 1) << "the command ran";
    EXPECT_EQ(dialogsRun, kInside);
    // After the command: a round in the program's own loop again.
    EXPECT_TRUE(Round(kInside));
    *hooks.loop = nullptr;
    nestedLoopWork = nullptr;
    answers = {DialogResult::No};
}

// Two lifetimes at once: the chart playing while keys change over the pane and the tooltip's window is
// given the focus (the pane shows no tooltip then); and the program quit by the keyboard (Alt+F4, the
// caption's close key) with a key change over the pane still waiting for the pane's turn.
TEST_F(WaveformTooltipXvfbTest, PlayingAndQuittingByTheKeyboardWithAKeyChangeWaiting) {
    StartWithPane();
    ASSERT_TRUE(HoverUntilTheTip(0));
    // Space plays where the keyboard is (the chart view); the pane's tooltip goes.
    Tool(MoveTo(PaneCentre()));
    XvfbSession::Tool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(Loop([this] { return pane->BoundView()->GetState()->playing; })) << "the chart did not play";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Tool(MoveTo(PaneCentre() + QPoint(0, round * 9)));
        Tool({QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("keyup"),
              QStringLiteral("shift")});
        if (QWidget* tip = ShownTip()) {
            Tool({QStringLiteral("windowfocus"), Hex(tip->winId()), QStringLiteral("key"),
                  QStringLiteral("Tab")});
        }
        EXPECT_TRUE(pane->TipText().isEmpty()) << "a tooltip while playing";
        ASSERT_TRUE(Activate());
    }
    XvfbSession::Tool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(Loop([this] { return !pane->BoundView()->GetState()->playing; }));

    // Shift pressed and released over the pane and Alt+F4 right behind them, in one go: the window closes
    // (nothing to save) while the pane's key change may still wait; the loop ends.
    ASSERT_TRUE(HoverUntilTheTip(1));
    ASSERT_FALSE(Doc().IsModified());
    XvfbSession::Tool({QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("keyup"),
                       QStringLiteral("shift"), QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(PumpUntil([this] { return app->MainFrame() == nullptr; }, std::chrono::milliseconds(5000)))
        << "Alt+F4 did not close the window";
    for (int i = 0; i < 5; ++i) {
        app->PumpMessagePass(false);
    }
}

} // namespace
