// The simulator link in the running editor: the start command opens the sync dialog, whose real client
// starts the stand-in simulator from a test root folder; the chart, edits, play and the simulator's own
// commands then travel as the user would see them.

#include "app/sync/CDialogRivelkaSync.h"
#include "platform/StringTable.h"
#include "sync/RivelkaSyncMessage.h"
#include "sync/SyncStream.h"
#include "tests/app/AppFixture.h"
#include "tests/editor/FakeServices.h"
#include "tests/sync/SyncLinkSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace RivelkaSyncMessage;

std::string BodyHex(const Body& body) {
    std::string frame;
    EXPECT_TRUE(WriteFrame(body, frame));
    return HexOf(frame.substr(Header::kSize));
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

class SyncDialogTest : public AppFixture {
protected:
    SyncDialogTest() { playback = &engine; }
    ~SyncDialogTest() override {
        if (app != nullptr) {
            Quit();
        }
    }

    bool StartOnSample() {
        chart = CopySample();
        if (!Start({Utf8ToWide(chart.string())})) {
            return false;
        }
        Pump();
        return true;
    }
    // Runs the application's loop until the condition holds; false when the limit passed first.
    bool PumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kLinkWaitLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            app->PumpMessagePass(false);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    CDialogRivelkaSync& Dialog() { return *Frame().GetSyncDialog(); }
    std::u16string Text(uint32_t id) { return tov::JapaneseStringTable().Get(id); }
    std::u16string StatusText() { return FromQString(Dialog().StatusLabel()->text()); }
    void AddTap(int32_t tick) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::TAP;
        note->tick = tick;
        note->x = 4;
        note->width = 4;
        note->noteId = Doc().chart->DrawId();
        Doc().chart->AddNote(note);
        Doc().UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    }
    std::string ChartText() {
        std::string text;
        GetAppState().StoredSettings.ConvertStraightAirSlide = false;
        EXPECT_TRUE(Doc().ExportRvcText(text));
        return text;
    }
    // A frame's body as the stand-in logged it ("<type> <hex>"), read as T; null when it does not read.
    template <class T>
    std::shared_ptr<T> Decode(const std::string& logged) {
        const std::string body = Unhex(logged.substr(logged.find(' ') + 1));
        SyncStream stream = SyncStream::Reading(body);
        auto message = std::make_shared<T>();
        return message->Read(stream) ? message : nullptr;
    }

    RuntimeFolder runtime;
    SimulatorRoot root;
    FakePlaybackEngine engine;
    std::filesystem::path chart;
};

TEST_F(SyncDialogTest, ChartEditsPlayAndTheSimulatorsCommandsTravelBothWays) {
    ASSERT_TRUE(StartOnSample());
    GetAppState().StoredSettings.RivelkaAppDir = root.Folder();
    BodyOptionChanged options;
    options.options = {3, 1, 0, 10, 2, 0xFF, 5, 5, 5, 5, 4, 5, 16, 0x40};
    root.Scenario("connect\n"
                  "frame 1 0100000002000000\n"
                  "expect 68\n"
                  "waitfile edited\n"
                  "frame 67\n"
                  "expect 66\n"
                  "waitfile played\n"
                  "frame 67\n"
                  "expect 16\n"
                  "frame 17\n"
                  "frame 32 " +
                  BodyHex(BodySetCursor(0.5)) +
                  "\n"
                  "frame 16 " +
                  BodyHex(BodyPlay(1.0, 1.0)) +
                  "\n"
                  "frame 33 " +
                  BodyHex(options) +
                  "\n"
                  "waitfile done\n"
                  "expect 32\n"
                  "exit 0\n");

    ASSERT_TRUE(app->QueryCommandState(CommandId::StartSync).enabled);
    app->OnCommand(CommandId::StartSync);
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("RIVELKA SYNC"));
    ASSERT_TRUE(PumpUntil([&] { return Dialog().IsHandshakeDone(); })) << root.Log();
    EXPECT_EQ(StatusText(), Text(StringId::SyncStatusConnected));

    // The whole chart with its folder; edits while the simulator loads it become one reload with the
    // last text.
    ASSERT_TRUE(PumpUntil([&] { return !root.Frames().empty(); })) << root.Log();
    const std::string loaded = ChartText();
    AddTap(480);
    AddTap(960);
    const std::string edited = ChartText();
    ASSERT_NE(loaded, edited);
    Pump();
    root.Touch("edited");
    ASSERT_TRUE(PumpUntil([&] { return root.Frames().size() >= 2; })) << root.Log();

    // Play before the simulator has loaded the reload: held, nothing plays here.
    View().SetCursorTick(1920);
    const double cursorSeconds = Doc().chart->TickToSeconds(1920);
    Doc().StartPlayback(1920, 1.0f);
    EXPECT_TRUE(engine.plays.empty());
    root.Touch("played");
    ASSERT_TRUE(PumpUntil([&] { return engine.plays.size() == 1; })) << root.Log();
    EXPECT_EQ(engine.plays[0].tick, 1920);

    // The simulator's Pause, SetCursor, Play and options act here.
    ASSERT_TRUE(PumpUntil([&] { return engine.plays.size() == 2; })) << root.Log();
    EXPECT_EQ(engine.plays[1].tick, Doc().chart->SecondsToTick(1.0));
    EXPECT_EQ(S().cursorTick, Doc().chart->SecondsToTick(0.5));
    ASSERT_TRUE(PumpUntil([&] { return Dialog().OptionBox(0)->currentIndex() == 3; }));
    const int expected[] = {3, 1, 0, 10, 2, -1, 5, 5, 5, 5, 4, 5, 16, -1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Dialog().OptionBox(i)->currentIndex(), expected[i]) << "box " << i;
    }
    // A marker of our own: everything sent before it is what the simulator got.
    View().SetCursorTick(0);
    root.Touch("done");
    ASSERT_TRUE(PumpUntil([&] { return !Dialog().isVisible(); })) << root.Log();
    EXPECT_EQ(StatusText(), Text(StringId::SyncStatusDisconnected));
    EXPECT_TRUE(boxes.empty()) << "the link ended after the handshake";
    EXPECT_FALSE(Dialog().IsHandshakeDone());

    const std::vector<std::string> frames = root.Frames();
    ASSERT_EQ(frames.size(), 5u) << root.Log();
    ASSERT_EQ(frames[0].substr(0, 3), "68 ");
    auto load = Decode<BodyLoadChart2>(frames[0]);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->folder, Utf8ToWide(chart.parent_path().string()));
    EXPECT_EQ(WideToUtf8(load->text), loaded);
    ASSERT_EQ(frames[1].substr(0, 3), "66 ");
    auto reload = Decode<BodyReloadChart>(frames[1]);
    ASSERT_TRUE(reload);
    EXPECT_EQ(WideToUtf8(reload->text), edited);
    EXPECT_EQ(frames[2], "32 " + BodyHex(BodySetCursor(cursorSeconds))); // the cursor moved before playing
    EXPECT_EQ(frames[3], "16 " + BodyHex(BodyPlay(cursorSeconds, 1.0)));
    EXPECT_EQ(frames[4], "32 " + BodyHex(BodySetCursor(0.0))) << "nothing of the simulator's echoed";
}

// The simulator moves the cursor of a split view's right half that is gone: the view that stays moves,
// whether the split ended before the link started or while it ran.
TEST_F(SyncDialogTest, TheSimulatorsCursorMovesTheViewThatStaysAfterTheSplitEnds) {
    for (const bool unsplitWhileLinked : {false, true}) {
        SCOPED_TRACE(unsplitWhileLinked ? "unsplit while linked" : "unsplit before the link");
        SimulatorRoot simulator;
        ASSERT_TRUE(StartOnSample());
        GetAppState().StoredSettings.RivelkaAppDir = simulator.Folder();
        simulator.Scenario("connect\nframe 1 0100000002000000\nexpect 68\nwaitfile unsplit\nframe 32 " +
                           BodyHex(BodySetCursor(0.5)) + "\nwaitfile done\nexit 0\n");
        Frame().GetSyncDialog();
        // The right view's initial update names it to the link.
        Frame().OnSplitView();
        ASSERT_TRUE(Frame().IsSplit());
        ASSERT_EQ(Dialog().ServedView(), &Frame().RightViewWidget()->View());
        if (!unsplitWhileLinked) {
            Frame().OnSplitView();
        }
        app->OnCommand(CommandId::StartSync);
        ASSERT_TRUE(PumpUntil([&] { return Dialog().IsHandshakeDone(); })) << simulator.Log();
        if (unsplitWhileLinked) {
            Frame().OnSplitView();
        }
        ASSERT_FALSE(Frame().IsSplit());
        CTovalundView& left = Frame().LeftViewWidget()->View();
        left.SetCursorTick(0);
        simulator.Touch("unsplit");
        const int32_t tick = Doc().chart->SecondsToTick(0.5);
        ASSERT_NE(tick, 0);
        EXPECT_TRUE(PumpUntil([&] { return left.GetState()->cursorTick == tick; })) << simulator.Log();
        simulator.Touch("done");
        ASSERT_TRUE(PumpUntil([&] { return !Dialog().isVisible(); })) << simulator.Log();
        Quit();
    }
}

TEST_F(SyncDialogTest, ALinkLostBeforeTheHandshakeShowsItsBoxAndClosesTheDialog) {
    ASSERT_TRUE(StartOnSample());
    GetAppState().StoredSettings.RivelkaAppDir = root.Folder();
    root.Scenario("connect\nexit 0\n");
    app->OnCommand(CommandId::StartSync);
    ASSERT_TRUE(Dialog().isVisible());
    // Before the simulator is seen to connect, closing does nothing: the link ends by itself.
    Dialog().close();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(StatusText(), Text(StringId::SyncStatusWaiting));
    ASSERT_TRUE(PumpUntil([&] { return !Dialog().isVisible(); })) << root.Log();
    ASSERT_EQ(boxes.size(), 1u);
    const std::u16string text = Text(StringId::SyncConnectFailed);
    const size_t lineFeed = text.find(u'\n');
    EXPECT_EQ(boxes[0].instruction, text.substr(0, lineFeed));
    EXPECT_EQ(boxes[0].content, text.substr(lineFeed + 1));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(StatusText(), Text(StringId::SyncStatusDisconnected));
    EXPECT_FALSE(Dialog().IsWindowOpen());
}

TEST_F(SyncDialogTest, WithoutAFolderTheLaunchersFileIsAskedForAndItsFolderKept) {
    ASSERT_TRUE(StartOnSample());
    GetAppState().StoredSettings.RivelkaAppDir.clear();

    // Cancelled: no window, nothing stored.
    app->OnCommand(CommandId::StartSync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction + boxes[0].content, Text(StringId::SyncChooseLauncher));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::RivelkaLauncher);
    EXPECT_EQ(dialogs[0].second, std::filesystem::path("RIVELKA.exe"));
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(GetAppState().StoredSettings.RivelkaAppDir.empty());

    // Chosen: its folder is stored and the simulator below it started.
    root.Touch("RIVELKA.exe");
    root.Scenario("connect\nframe 1 0100000002000000\nwaiteof\n");
    fileAnswer = root.Path() / "RIVELKA.exe";
    app->OnCommand(CommandId::StartSync);
    EXPECT_EQ(GetAppState().StoredSettings.RivelkaAppDir, root.Folder());
    ASSERT_TRUE(Dialog().isVisible());
    ASSERT_TRUE(PumpUntil([&] { return Dialog().IsHandshakeDone(); })) << root.Log();
    ASSERT_FALSE(root.Argv().empty());

    // The view asks whether moving notes reloads the simulator's chart: the window's check box.
    EXPECT_FALSE(Dialog().AutoUpdateChecked());
    Dialog().AutoUpdateBox()->click();
    EXPECT_TRUE(Dialog().AutoUpdateChecked());

    // The game settings show the option rows; the window ends at the divider's top without them.
    const int without = Dialog().height();
    Dialog().GameSettingsBox()->click();
    EXPECT_GT(Dialog().height(), without);
    EXPECT_TRUE(Dialog().OptionBox(13)->isVisibleTo(&Dialog()));
    EXPECT_FALSE(Dialog().OptionBox(1)->isVisibleTo(&Dialog())) << "the mirror row is hidden";

    // With the link up, closing asks first; No keeps it.
    answers = {DialogResult::No};
    Dialog().close();
    Pump();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(boxes.back().instruction + boxes.back().content, Text(StringId::SyncConfirmClose));
    answers = {DialogResult::Yes};
    Dialog().close();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().IsHandshakeDone());
    EXPECT_TRUE(root.WaitForLog("eof")) << root.Log();
}

// The simulator goes while the question on closing is open, and the user answers No: the window still
// goes with its link, the simulator is reaped, and the start command then opens a new link.
TEST_F(SyncDialogTest, ALinkEndedWhileTheCloseQuestionIsOpenClosesTheWindowAndANewLinkStarts) {
    ASSERT_TRUE(StartOnSample());
    GetAppState().StoredSettings.RivelkaAppDir = root.Folder();
    root.Scenario("connect\nframe 1 0100000002000000\nexpect 68\nwaitfile end\nexit 0\n");
    app->OnCommand(CommandId::StartSync);
    ASSERT_TRUE(PumpUntil([&] { return Dialog().IsHandshakeDone(); })) << root.Log();
    const pid_t pid = root.Pid();
    ASSERT_GT(pid, 0);

    bool endedWhileAsked = false;
    onBox = [&](CTovalundMessageBox& box) {
        if (box.Instruction() + box.Content() != Text(StringId::SyncConfirmClose)) {
            return;
        }
        root.Touch("end");
        // The box's own loop runs what comes meanwhile: the link's end and the close it asks for.
        endedWhileAsked = PumpUntil([&] { return StatusText() == Text(StringId::SyncStatusDisconnected); });
        Pump();
    };
    answers = {DialogResult::No};
    Dialog().close();
    onBox = nullptr;
    ASSERT_TRUE(endedWhileAsked) << root.Log();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().IsWindowOpen());
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); })) << "the simulator is reaped";

    SimulatorRoot next;
    GetAppState().StoredSettings.RivelkaAppDir = next.Folder();
    next.Scenario("connect\nframe 1 0100000002000000\nwaiteof\n");
    app->OnCommand(CommandId::StartSync);
    ASSERT_TRUE(Dialog().isVisible());
    ASSERT_TRUE(PumpUntil([&] { return Dialog().IsHandshakeDone(); })) << next.Log();
    EXPECT_EQ(StatusText(), Text(StringId::SyncStatusConnected));
    EXPECT_NE(next.Pid(), pid);
    answers = {DialogResult::Yes};
    Dialog().close();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(next.WaitForLog("eof")) << next.Log();
}

TEST_F(SyncDialogTest, ASimulatorThatCannotBeStartedIsReportedAndTheFolderAskedForAgain) {
    ASSERT_TRUE(StartOnSample());
    const TempDir empty; // no core/bin/app.exe below it
    GetAppState().StoredSettings.RivelkaAppDir = Utf8ToWide(empty.path().string());
    app->OnCommand(CommandId::StartSync);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].instruction + boxes[0].content, Text(StringId::SyncStartFailed));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(boxes[1].instruction + boxes[1].content, Text(StringId::SyncChooseLauncher));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::RivelkaLauncher);
    EXPECT_TRUE(GetAppState().StoredSettings.RivelkaAppDir.empty());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().IsWindowOpen());
}

TEST_F(SyncDialogTest, TheFolderCommandStoresTheChosenFolder) {
    ASSERT_TRUE(StartOnSample());
    GetAppState().StoredSettings.RivelkaAppDir = u"/old/place";
    ASSERT_TRUE(app->QueryCommandState(CommandId::SimulatorFolder).enabled);
    fileAnswer.clear();
    app->OnCommand(CommandId::SimulatorFolder);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::SimulatorFolder);
    EXPECT_EQ(dialogs[0].second, std::filesystem::path("/old/place"));
    EXPECT_EQ(GetAppState().StoredSettings.RivelkaAppDir, u"/old/place") << "cancelled";
    fileAnswer = root.Path();
    app->OnCommand(CommandId::SimulatorFolder);
    EXPECT_EQ(GetAppState().StoredSettings.RivelkaAppDir, root.Folder());
}

} // namespace
