// The sync dialog's logic over the real link and the stand-in simulator, its notifications posted to the
// test's thread as the application posts them to the UI thread.

#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "sync/CRivelkaSyncClient.h"
#include "sync/RivelkaSyncDialogController.h"
#include "sync/SyncDocumentEditor.h"
#include "tests/sync/AllocationTracking.h"
#include "tests/sync/SyncFakes.h"
#include "tests/sync/SyncLinkSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace RivelkaSyncMessage;

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Writes the whole frame and drops its Header::kSize header bytes, so the result is the body in
// the same hex that scenario lines like "frame 16 <hex>" and the logged frames use after the type.
std::string BodyHex(const Body& body) {
    std::string frame;
    EXPECT_TRUE(WriteFrame(body, frame));
    return HexOf(frame.substr(Header::kSize));
}

class SyncLinkControllerTest : public ::testing::Test {
public:
    SyncLinkControllerTest() {
        GetAppState().StoredSettings = AppSettings{};
        settings.RivelkaAppDir = root.Folder();
        // The editor's cursor hook records every tick it is given and sends it back out as
        // seconds; the first test checks that none of these sends reaches the simulator while a
        // move that came from it is applied.
        auto editor = std::make_unique<SyncDocumentEditor>([this](CTovalundView*, int32_t tick) {
            cursorTicks.push_back(tick);
            dialog->SendSetCursor(doc.chart->TickToSeconds(tick));
        });
        CRivelkaSyncClient::Options options;
        options.connectTimeout = 10s;
        dialog = std::make_unique<RivelkaSyncDialogController>(std::make_unique<CRivelkaSyncClient>(options),
                                                               std::move(editor), &shell, settings,
                                                               posted.Poster());
        // Only the second hook is set; closeRequests counting up is how the tests see that the
        // link has ended.
        dialog->SetHooks({{}, [this] { ++closeRequests; }});
        // SyncShell hands this dialog out only while its mainWindow is set.
        shell.dialog = dialog.get();
        dialog->SetServedView(&doc, nullptr);
    }
    ~SyncLinkControllerTest() override {
        dialog.reset();
        GetAppState().StoredSettings = AppSettings{};
    }

    RuntimeFolder runtime;
    SimulatorRoot root;
    PostedCalls posted;
    SyncShell shell;
    FakePlaybackEngine playback;
    FakeAudioDecoder audio;
    FakeClipboard clipboard;
    CTovalundDoc doc{EditorServices{&shell, &playback, &audio, &clipboard}};
    AppSettings settings;
    std::unique_ptr<RivelkaSyncDialogController> dialog;
    std::vector<int32_t> cursorTicks;
    int closeRequests = 0;
};

TEST_F(SyncLinkControllerTest, TheSimulatorGetsTheChartAndItsCommandsActHereWithoutEcho) {
    const std::filesystem::path sample = std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc";
    ASSERT_TRUE(doc.OpenDocumentFile(sample));
    root.Scenario("connect\n"
                  "frame 1 0100000002000000\n"
                  "expect 68\n"
                  "frame 67\n"
                  "frame 16 " +
                  BodyHex(BodyPlay(1.0, 1.0)) +
                  "\n"
                  "frame 32 " +
                  BodyHex(BodySetCursor(0.5)) +
                  "\n"
                  "frame 17\n"
                  "waitfile local\n"
                  "expect 32\n"
                  "exit 0\n");
    // Opening starts the link; its notifications arrive only as posted calls, which run solely
    // inside PumpUntil on this thread.
    ASSERT_TRUE(dialog->Open({}));
    ASSERT_TRUE(posted.PumpUntil([&] { return dialog->IsHandshakeDone(); }));
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusConnected);
    // Waits until the simulator's Play has reached playback, its SetCursor has moved the cursor,
    // and playback has stopped again.
    ASSERT_TRUE(posted.PumpUntil(
        [&] { return !playback.plays.empty() && !cursorTicks.empty() && !playback.playing; }));
    EXPECT_EQ(playback.plays[0].tick, doc.chart->SecondsToTick(1.0));
    EXPECT_EQ(cursorTicks, (std::vector<int32_t>{doc.chart->SecondsToTick(0.5)}));

    // Creating "local" lets the scenario go on past its waitfile step, only after the play and
    // cursor have been checked.
    root.Touch("local");
    dialog->SendSetCursor(2.0);
    ASSERT_TRUE(posted.PumpUntil([&] { return closeRequests == 1; }));
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusDisconnected);
    EXPECT_TRUE(shell.boxes.empty()) << "the link ended after the handshake";

    const std::vector<std::string> frames = root.Frames();
    ASSERT_EQ(frames.size(), 2u) << root.Log();
    EXPECT_EQ(frames[1], "32 " + BodyHex(BodySetCursor(2.0))) << "no Play, SetCursor or Pause echoed";
    ASSERT_EQ(frames[0].substr(0, 3), "68 ");
    // The logged body is decoded as a LoadChart2 by giving CreateBody a header of that type.
    const std::string body = Unhex(frames[0].substr(3));
    SyncStream stream = SyncStream::Reading(body);
    Header header;
    header.type = TypeLoadChart2;
    auto load = std::static_pointer_cast<BodyLoadChart2>(CreateBody(header, stream));
    ASSERT_TRUE(load);
    EXPECT_EQ(load->folder, Utf8ToWide(sample.parent_path().string()));
    std::string exported;
    // The expected text is exported with ConvertStraightAirSlide off, so the chart sent must match
    // an export made that way.
    GetAppState().StoredSettings.ConvertStraightAirSlide = false;
    ASSERT_TRUE(doc.ExportRvcText(exported));
    EXPECT_EQ(WideToUtf8(load->text), exported);

    EXPECT_TRUE(dialog->OnClose());
    dialog->OnDestroy();
}

TEST_F(SyncLinkControllerTest, ALinkLostBeforeTheHandshakeShowsItsBox) {
    root.Scenario("connect\nexit 0\n");
    ASSERT_TRUE(dialog->Open({}));
    ASSERT_TRUE(posted.PumpUntil([&] { return closeRequests == 1; }));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, tov::JapaneseStringTable().Get(StringId::SyncConnectFailed));
    // Besides the text, the box's type flags are part of what is checked.
    EXPECT_EQ(shell.boxes[0].type, 0x80000010u);
    EXPECT_TRUE(dialog->OnClose());
    dialog->OnDestroy();
    EXPECT_FALSE(dialog->IsWindowOpen());
}

TEST_F(SyncLinkControllerTest, ABusyEditorAndAFloodingSimulatorStayWithinTheQueuesBound) {
    // Chart-sized frames of types the editor ignores, then far more cursor moves than the queue holds,
    // while the editor's thread runs nothing of what the link posts.
    root.Scenario("connect\nframe 1 0100000002000000\nflood 16 68 15000000\nflood 16 64 15000000\n"
                  "flood 100000 32 8\nwaiteof\n");
    // Memory already held before tracking starts is subtracted, so `grown` is only what opening
    // and running the link added at its peak.
    const size_t before = HeldAllocationBytes();
    StartTrackingAllocations();
    ASSERT_TRUE(dialog->Open({}));
    ASSERT_TRUE(root.WaitForLog("eof")) << "the editor ends the link\n" << root.Log();
    const size_t grown = PeakHeldAllocationBytes() - before;
    StopTrackingAllocations();
    // Nothing posted is run during the flood, so the link alone must hold incoming data to
    // kMaxIncomingBytes, with 1 MiB of slack.
    EXPECT_LT(grown, CRivelkaSyncClient::kMaxIncomingBytes + (1u << 20))
        << grown << " bytes held at the most";
    EXPECT_NE(root.Log().find("flooded 16\nflooded 16\n"), std::string::npos) << "the big frames all went";

    // The editor catches up: the handshake, as many cursor moves as the queue held, then the end.
    ASSERT_TRUE(posted.PumpUntil([&] { return closeRequests == 1; }));
    // The number of messages the incoming queue holds at its byte cap.
    const size_t held = CRivelkaSyncClient::kMaxIncomingBytes / CRivelkaSyncClient::kIncomingMessageBytes;
    // One held message is the handshake, so held - 1 cursor moves reach the editor.
    EXPECT_EQ(cursorTicks.size(), held - 1);
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusDisconnected);
    dialog->OnDestroy();
}

TEST_F(SyncLinkControllerTest, ASocketFolderOfAnotherUserIsRefusedAndNothingOfItIsErased) {
    // Changing the folder's owner needs root, so other runs skip this test.
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving the folder to another user needs root; this run is uid " << geteuid();
    }
    // A uid other than root's, used as the folder's owner.
    const uid_t other = 65534;
    const std::filesystem::path folder = runtime.Path() / "tovalund";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "theirs") << "kept";
    ASSERT_EQ(chown((folder / "theirs").c_str(), other, other), 0);
    ASSERT_EQ(chown(folder.c_str(), other, other), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    root.Scenario("connect\nframe 1 0100000002000000\nwaiteof\n");

    // The start is refused before any window opens, and its box gives the folder path and the
    // owner it found.
    EXPECT_FALSE(dialog->Open({}));
    EXPECT_FALSE(dialog->IsWindowOpen());
    ASSERT_EQ(shell.boxes.size(), 1u);
    const std::u16string arguments[] = {Utf8ToWide(folder.string()),
                                        u"it belongs to uid 65534, not to uid 0"};
    EXPECT_EQ(
        shell.boxes[0].text,
        tov::FormatMessageText(tov::JapaneseStringTable().Get(StringId::SyncLinkStartFailed), arguments));
    // The configured simulator folder is left as it was.
    EXPECT_EQ(settings.RivelkaAppDir, root.Folder());
    // The foreign folder keeps its owner and mode, and its file its content.
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(TempDir::Read(folder / "theirs"), "kept");
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "argv.txt")) << "no simulator was started";

    // Once the folder is ours again, the same simulator links.
    ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
    ASSERT_TRUE(dialog->Open({}));
    EXPECT_TRUE(posted.PumpUntil([&] { return dialog->IsHandshakeDone(); })) << root.Log();
    dialog->OnDestroy();
}

} // namespace
