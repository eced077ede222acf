// The sync dialog's logic over the real link and the stand-in simulator, its notifications posted to the
// test's thread as the application posts them to the UI thread.

#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "sync/CRivelkaSyncClient.h"
#include "sync/RivelkaSyncDialogController.h"
#include "sync/SyncDocumentEditor.h"
#include "tests/sync/SyncFakes.h"
#include "tests/sync/SyncLinkSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace RivelkaSyncMessage;

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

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
        auto editor = std::make_unique<SyncDocumentEditor>([this](CTovalundView*, int32_t tick) {
            cursorTicks.push_back(tick);
            dialog->SendSetCursor(doc.chart->TickToSeconds(tick));
        });
        CRivelkaSyncClient::Options options;
        options.connectTimeout = 10s;
        dialog = std::make_unique<RivelkaSyncDialogController>(std::make_unique<CRivelkaSyncClient>(options),
                                                               std::move(editor), &shell, settings,
                                                               posted.Poster());
        dialog->SetHooks({{}, [this] { ++closeRequests; }});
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
    ASSERT_TRUE(dialog->Open({}));
    ASSERT_TRUE(posted.PumpUntil([&] { return dialog->IsHandshakeDone(); }));
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusConnected);
    ASSERT_TRUE(posted.PumpUntil(
        [&] { return !playback.plays.empty() && !cursorTicks.empty() && !playback.playing; }));
    EXPECT_EQ(playback.plays[0].tick, doc.chart->SecondsToTick(1.0));
    EXPECT_EQ(cursorTicks, (std::vector<int32_t>{doc.chart->SecondsToTick(0.5)}));

    root.Touch("local");
    dialog->SendSetCursor(2.0);
    ASSERT_TRUE(posted.PumpUntil([&] { return closeRequests == 1; }));
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusDisconnected);
    EXPECT_TRUE(shell.boxes.empty()) << "the link ended after the handshake";

    const std::vector<std::string> frames = root.Frames();
    ASSERT_EQ(frames.size(), 2u) << root.Log();
    EXPECT_EQ(frames[1], "32 " + BodyHex(BodySetCursor(2.0))) << "no Play, SetCursor or Pause echoed";
    ASSERT_EQ(frames[0].substr(0, 3), "68 ");
    const std::string body = Unhex(frames[0].substr(3));
    SyncStream stream = SyncStream::Reading(body);
    Header header;
    header.type = TypeLoadChart2;
    auto load = std::static_pointer_cast<BodyLoadChart2>(CreateBody(header, stream));
    ASSERT_TRUE(load);
    EXPECT_EQ(load->folder, Utf8ToWide(sample.parent_path().string()));
    std::string exported;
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
    EXPECT_EQ(shell.boxes[0].type, 0x80000010u);
    EXPECT_TRUE(dialog->OnClose());
    dialog->OnDestroy();
    EXPECT_FALSE(dialog->IsWindowOpen());
}

} // namespace
