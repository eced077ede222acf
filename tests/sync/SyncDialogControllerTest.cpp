/*
 * Tests drive RivelkaSyncDialogController through a fake sync client, a fake shell and a real
 * document, checking the launcher question, the link's states, what goes out to the simulator and
 * how its incoming commands are checked. The fixture gives the controller three things: a client
 * it keeps a raw pointer to for delivering notifications and messages, a SyncDocumentEditor whose
 * cursor callback records ticks and sends a SetCursor, and a dispatcher that runs each call at
 * once. Because calls run at once, every effect can be asserted right after the call that caused
 * it. Tests follow the link's order: Open, the Connected notification, Handshake, then
 * ChartLoaded. Linked() reaches the end of that order with the sent log emptied. Plain tests at
 * the end check the launcher folder helper, the string table's texts and the game option table.
 */
#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "platform/StringTable.h"
#include "sync/RivelkaGameOptions.h"
#include "sync/RivelkaSyncDialogController.h"
#include "sync/SyncDocumentEditor.h"
#include "tests/support/TempDir.h"
#include "tests/sync/SyncFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RivelkaSyncMessage;

// Looks a text up by id in the Japanese string table, so the expected box texts are read from the
// table rather than written out in the tests.
std::u16string Text(uint32_t id) {
    return tov::JapaneseStringTable().Get(id);
}

// Builds a Play message as the simulator would send it, with a start time in seconds and a
// playback rate.
std::shared_ptr<BodyPlay> Play(double start, double rate) {
    return std::make_shared<BodyPlay>(start, rate);
}

class SyncDialogControllerTest : public ::testing::Test {
public:
    SyncDialogControllerTest() {
        // Stored settings are global app state. Resetting them here and in the destructor keeps
        // one test's PrettyRvc or ConvertStraightAirSlide change from reaching the next test.
        GetAppState().StoredSettings = AppSettings{};
        // With a folder already stored, Open starts the client without asking for the launcher;
        // tests that need the question clear it.
        settings.RivelkaAppDir = u"/opt/rivelka";
        auto fakeClient = std::make_unique<FakeSyncClient>();
        // The raw pointer is taken before ownership moves into the controller, so tests can keep
        // driving the client; it points into the controller's client for as long as dialog lives.
        client = fakeClient.get();
        // dialog is only assigned below; the lambda reads it when the editor moves the cursor,
        // which happens after construction.
        auto editor = std::make_unique<SyncDocumentEditor>([this](CTovalundView*, int32_t tick) {
            // What the view's SetCursorTick does: move the cursor and tell the simulator.
            cursorTicks.push_back(tick);
            dialog->SendSetCursor(doc.chart->TickToSeconds(tick));
        });
        dialog = std::make_unique<RivelkaSyncDialogController>(std::move(fakeClient), std::move(editor),
                                                               &shell, settings,
                                                               [](std::function<void()> call) { call(); });
        // The first hook counts change notifications and the second counts requests to close the
        // window; tests read both counters.
        dialog->SetHooks({[this] { ++changes; }, [this] { ++closeRequests; }});
        shell.dialog = dialog.get();
        doc.NewDocument();
        // The controller serves the fresh document with no view; the chart text and the cursor
        // moves below all go through this document.
        dialog->SetServedView(&doc, nullptr);
    }
    ~SyncDialogControllerTest() override { GetAppState().StoredSettings = AppSettings{}; }

    // Each launcher question takes the next answer from the copied list; when the list is empty
    // the question is cancelled by returning false. For example, Open({a, b}) answers a, then b,
    // and cancels a third question.
    bool Open(std::vector<std::u16string> answers = {}) {
        return dialog->Open([this, answers](std::u16string& file) mutable {
            ++launcherQuestions;
            if (answers.empty()) {
                return false;
            }
            file = answers.front();
            answers.erase(answers.begin());
            return true;
        });
    }
    // Opened, connected, handshake done and the first chart loaded; nothing recorded as sent.
    void Linked() {
        ASSERT_TRUE(Open());
        client->notify(SyncNotifyCode::Connected);
        client->Deliver(std::make_shared<BodyHandshake>());
        client->Deliver(std::make_shared<BodyChartLoaded>());
        // Clearing the log leaves only what the test's own steps send, without the LoadChart2 from
        // the handshake.
        client->sent.clear();
    }
    // Gives the text the document currently serializes to, for comparison with LoadChart2 and
    // ReloadChart bodies; the writer's cursor callback does nothing, so no SetCursor comes from
    // it.
    std::u16string ChartText() {
        std::u16string text;
        SyncDocumentEditor writer([](CTovalundView*, int32_t) {});
        writer.Serve(&doc, nullptr);
        EXPECT_TRUE(writer.WriteChartText(text));
        return text;
    }

    SyncShell shell;
    FakePlaybackEngine playback;
    FakeAudioDecoder audio;
    FakeClipboard clipboard;
    CTovalundDoc doc{EditorServices{&shell, &playback, &audio, &clipboard}};
    AppSettings settings;
    FakeSyncClient* client = nullptr;
    std::unique_ptr<RivelkaSyncDialogController> dialog;
    std::vector<int32_t> cursorTicks;
    int launcherQuestions = 0;
    int changes = 0;
    int closeRequests = 0;
};

// ---- Opening ----

TEST_F(SyncDialogControllerTest, OpeningAsksForTheLauncherWhileNoFolderIsStoredAndAgainAfterAFailedStart) {
    // With no stored folder the launcher is asked for first. The first answer's start fails. The
    // second answer's double slash is dropped from the folder that is stored and passed to the
    // client.
    settings.RivelkaAppDir.clear();
    // One answer is used per start, in order: the first start fails and the second succeeds.
    client->startAnswers = {false, true};
    ASSERT_TRUE(Open({u"/games/old/RIVELKA.exe", u"/games/rivelka//RIVELKA.exe"}));
    EXPECT_EQ(launcherQuestions, 2);
    EXPECT_EQ(client->roots, (std::vector<std::u16string>{u"/games/old", u"/games/rivelka"}));
    EXPECT_EQ(settings.RivelkaAppDir, u"/games/rivelka");
    // Three boxes, in order: the prompt before the first question, the failure, and the prompt
    // before the second question.
    ASSERT_EQ(shell.boxes.size(), 3u);
    EXPECT_EQ(shell.boxes[0].text, Text(StringId::SyncChooseLauncher));
    EXPECT_EQ(shell.boxes[0].type, 0x80000040u);
    EXPECT_EQ(shell.boxes[1].text, Text(StringId::SyncStartFailed));
    EXPECT_EQ(shell.boxes[1].type, 0x10u);
    EXPECT_EQ(shell.boxes[2].text, Text(StringId::SyncChooseLauncher));
    EXPECT_TRUE(dialog->IsWindowOpen());
    // Open returns with the window up but not yet connected, and every option box has no selection
    // (-1).
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusWaiting);
    for (int32_t selection : dialog->State().selection) {
        EXPECT_EQ(selection, -1);
    }
}

TEST_F(SyncDialogControllerTest, CancellingTheLauncherChoiceClosesTheWindowWithoutStarting) {
    settings.RivelkaAppDir.clear();
    // Cancelling the question makes Open return false before any start, so roots stays empty.
    EXPECT_FALSE(Open());
    EXPECT_FALSE(dialog->IsWindowOpen());
    EXPECT_TRUE(client->roots.empty());
    EXPECT_TRUE(settings.RivelkaAppDir.empty());

    // A stored folder is used without asking; a failed start forgets it and asks.
    settings.RivelkaAppDir = u"/gone";
    client->startAnswers = {false};
    EXPECT_FALSE(Open());
    EXPECT_EQ(client->roots, (std::vector<std::u16string>{u"/gone"}));
    // The failed start cleared the stored folder. The question that followed was cancelled because
    // no answers were given, so Open still fails.
    EXPECT_TRUE(settings.RivelkaAppDir.empty());
}

// Each start error is tried with a fresh box list. Only Executable clears the folder and asks for
// the launcher again. Every other error shows one box formatted with the socket folder and the
// cause, and keeps the folder.
TEST_F(SyncDialogControllerTest, OnlyASimulatorThatCannotBeStartedClearsTheFolderEveryOtherCauseIsNamed) {
    const std::string socketFolder = "/run/user/1000/tovalund";
    struct Case {
        SyncStartError error;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {SyncStartError::Executable, "/opt/rivelka/core/bin/app.exe: No such file or directory"},
        {SyncStartError::SocketFolder, "it belongs to uid 1001, not to uid 1000"},
        {SyncStartError::SocketPath, "the socket path is 120 bytes long; a socket address holds 107"},
        {SyncStartError::Socket, "bind: Address already in use"},
        {SyncStartError::Resources, "eventfd: Too many open files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        settings.RivelkaAppDir = u"/opt/rivelka";
        client->startAnswers = {false};
        // The failure carries the error kind, the socket folder and the cause text that fill the
        // message's two arguments.
        client->failure = {c.error, socketFolder, c.cause};
        shell.boxes.clear();
        launcherQuestions = 0;
        EXPECT_FALSE(Open()); // the launcher's choice, when asked for, is cancelled
        EXPECT_FALSE(dialog->IsWindowOpen());
        ASSERT_FALSE(shell.boxes.empty());
        if (c.error == SyncStartError::Executable) {
            EXPECT_EQ(shell.boxes[0].text, Text(StringId::SyncStartFailed));
            EXPECT_EQ(shell.boxes[0].type, 0x10u);
            EXPECT_TRUE(settings.RivelkaAppDir.empty());
            EXPECT_EQ(launcherQuestions, 1) << "the folder is asked for again";
            continue;
        }
        ASSERT_EQ(shell.boxes.size(), 1u);
        // The expected text takes the folder first and the cause second. The find checks below
        // also require both to appear, so a format text that dropped an argument would fail.
        const std::u16string arguments[] = {Utf8ToWide(socketFolder), Utf8ToWide(c.cause)};
        EXPECT_EQ(shell.boxes[0].text,
                  tov::FormatMessageText(Text(StringId::SyncLinkStartFailed), arguments));
        EXPECT_NE(shell.boxes[0].text.find(Utf8ToWide(socketFolder)), std::u16string::npos);
        EXPECT_NE(shell.boxes[0].text.find(Utf8ToWide(c.cause)), std::u16string::npos);
        EXPECT_EQ(shell.boxes[0].type, 0x80000010u);
        EXPECT_EQ(settings.RivelkaAppDir, u"/opt/rivelka") << "the simulator's folder is kept";
        EXPECT_EQ(launcherQuestions, 0);
    }
}

TEST_F(SyncDialogControllerTest, TheSimulatorsFolderReachesTheClientWithItsOwnBytes) {
    // The folder holds the bytes 0xFF and 0xFE, which are not valid UTF-8; they must reach the
    // client's root unchanged when converted back to path bytes.
    settings.RivelkaAppDir = PathBytesToWide("/opt/r\xFF\xFE ゲーム");
    ASSERT_TRUE(Open());
    ASSERT_EQ(client->roots.size(), 1u);
    EXPECT_EQ(WideToPathBytes(client->roots[0]), "/opt/r\xFF\xFE ゲーム");
}

TEST(SyncLauncherFolderTest, TheFolderIsTheFilesParentWithoutTrailingSeparators) {
    // Both separators before the file name are trimmed, so "/opt/rivelka//RIVELKA.exe" gives
    // "/opt/rivelka". The root keeps "/", and a bare file name has no folder, so it gives an empty
    // string.
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"/opt/rivelka/RIVELKA.exe", u"/opt/rivelka"},
        {u"/opt/rivelka//RIVELKA.exe", u"/opt/rivelka"},
        {u"/home/ユーザー/ゲーム/RIVELKA.exe", u"/home/ユーザー/ゲーム"},
        {u"/RIVELKA.exe", u"/"},
        {u"RIVELKA.exe", u""},
        {u"/opt/r\xDCFF\xDCFE/RIVELKA.exe", u"/opt/r\xDCFF\xDCFE"}, // a name that is not UTF-8
    };
    for (const auto& [file, folder] : cases) {
        EXPECT_EQ(RivelkaSyncDialogController::LauncherFolder(file), folder) << WideToUtf8(file);
    }
}

// ---- The link's course ----

TEST_F(SyncDialogControllerTest, TheHandshakeSendsTheWholeChartWithItsFolder) {
    // The sample chart is read from the source tree, so the folder sent is its real parent
    // directory.
    const std::filesystem::path sample = std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc";
    ASSERT_TRUE(doc.OpenDocumentFile(sample));
    // Plain and pretty settings must both send the same export text. OnDestroy at the end of each
    // pass lets the next Open start a new link.
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty ? "pretty" : "plain");
        GetAppState().StoredSettings.PrettyRvc = pretty;
        ASSERT_TRUE(Open());
        client->notify(SyncNotifyCode::Connected);
        // After Connected the status is Preparing and nothing has gone out; the chart is sent only
        // when the handshake arrives.
        EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusPreparing);
        EXPECT_TRUE(client->sent.empty());
        client->Deliver(std::make_shared<BodyHandshake>());
        EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusConnected);
        EXPECT_TRUE(dialog->IsHandshakeDone());
        ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2}));
        auto load = client->Last<BodyLoadChart2>(TypeLoadChart2);
        EXPECT_EQ(load->folder, Utf8ToWide(sample.parent_path().string()));
        EXPECT_EQ(load->value, 2001u);
        // The export command's text, without its CR LF: the sync uses no straight AIR-SLIDE conversion.
        GetAppState().StoredSettings.ConvertStraightAirSlide = false;
        std::string exported;
        ASSERT_TRUE(doc.ExportRvcText(exported));
        EXPECT_EQ(WideToUtf8(load->text), exported);
        // The text must hold no CR at all and must begin with the header line; rfind from position
        // 0 matches only at the very start.
        EXPECT_EQ(load->text.find(u'\r'), std::u16string::npos);
        EXPECT_EQ(load->text.rfind(u"' Created with Tovalund", 0), 0u);
        dialog->OnDestroy();
        client->sent.clear();
    }
}

// Once linked, saving sends the whole chart again with the saved file's folder, and importing an
// .rvc sends it with an empty folder.
TEST_F(SyncDialogControllerTest, OpeningSavingAndImportingSendTheChartAgain) {
    Linked();
    TempDir dir;
    const std::filesystem::path saved = dir / "chart.tvxc";
    ASSERT_TRUE(doc.DoSave(saved));
    ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2}));
    EXPECT_EQ(client->Last<BodyLoadChart2>(TypeLoadChart2)->folder, Utf8ToWide(dir.path().string()));
    EXPECT_EQ(client->Last<BodyLoadChart2>(TypeLoadChart2)->text, ChartText());

    // The import file holds the document's own chart text, so the import succeeds and the chart
    // stays the same.
    const std::filesystem::path rvc = dir.Write("import.rvc", WideToUtf8(ChartText()));
    ASSERT_EQ(doc.ImportChart(rvc), ImportResult::Ok);
    ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2, TypeLoadChart2}));
    EXPECT_EQ(client->Last<BodyLoadChart2>(TypeLoadChart2)->folder, u"");
}

// A link lost before the handshake shows SyncConnectFailed, while one lost after the handshake
// ends without a box. Both ask once for the window to close, and OnClose then agrees without a
// question.
TEST_F(SyncDialogControllerTest, ALinkLostBeforeTheHandshakeShowsItsBoxAndTheWindowClosesItself) {
    struct Case {
        const char* name;
        bool handshake;
        size_t boxes;
    };
    for (const Case& c : {Case{"before the handshake", false, 1}, Case{"after it", true, 0}}) {
        SCOPED_TRACE(c.name);
        shell.boxes.clear();
        closeRequests = 0;
        ASSERT_TRUE(Open());
        client->notify(SyncNotifyCode::Connected);
        if (c.handshake) {
            client->Deliver(std::make_shared<BodyHandshake>());
        }
        client->notify(SyncNotifyCode::Ended);
        EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusDisconnected);
        EXPECT_FALSE(dialog->IsHandshakeDone());
        EXPECT_EQ(closeRequests, 1);
        ASSERT_EQ(shell.boxes.size(), c.boxes);
        if (c.boxes != 0) {
            EXPECT_EQ(shell.boxes[0].text, Text(StringId::SyncConnectFailed));
            EXPECT_EQ(shell.boxes[0].type, 0x80000010u);
        }
        EXPECT_TRUE(dialog->OnClose());
        dialog->OnDestroy();
        // After OnDestroy the client is no longer started, in both cases.
        EXPECT_FALSE(client->started);
    }
}

TEST_F(SyncDialogControllerTest, ClosingDependsOnHowFarTheLinkGot) {
    // OnClose refuses while waiting for the simulator and agrees once connected before the
    // handshake. After the handshake it asks and follows the answer. Once the link has ended it
    // agrees without asking, which is why the box count stays at 2.
    ASSERT_TRUE(Open());
    EXPECT_FALSE(dialog->OnClose()) << "still waiting for the simulator";
    client->notify(SyncNotifyCode::Connected);
    EXPECT_TRUE(dialog->OnClose()) << "connected, no handshake";
    client->Deliver(std::make_shared<BodyHandshake>());
    shell.boxAnswer = MessageBoxButton::No;
    EXPECT_FALSE(dialog->OnClose());
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, Text(StringId::SyncConfirmClose));
    EXPECT_EQ(shell.boxes[0].type, 0x80000124u);
    shell.boxAnswer = MessageBoxButton::Yes;
    EXPECT_TRUE(dialog->OnClose());
    client->notify(SyncNotifyCode::Ended);
    EXPECT_TRUE(dialog->OnClose()) << "ended";
    EXPECT_EQ(shell.boxes.size(), 2u);
    dialog->OnDestroy();
    // The link is stopped once, although OnClose agreed several times before OnDestroy.
    EXPECT_EQ(client->stops, 1);
    EXPECT_FALSE(dialog->IsWindowOpen());
}

// The link ends while the question on closing is open: the window goes whatever the answer.
TEST_F(SyncDialogControllerTest, ALinkEndedWhileTheCloseQuestionIsOpenClosesTheWindowOnEitherAnswer) {
    for (const int32_t answer : {MessageBoxButton::No, MessageBoxButton::Yes}) {
        SCOPED_TRACE(answer);
        Linked();
        closeRequests = 0;
        shell.boxes.clear();
        shell.boxAnswer = answer;
        // whileBoxOpen runs during the question, so Ended arrives before the answer is read;
        // OnClose must return true even when the answer is No.
        shell.whileBoxOpen = [this] { client->notify(SyncNotifyCode::Ended); };
        EXPECT_TRUE(dialog->OnClose());
        shell.whileBoxOpen = nullptr;
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].text, Text(StringId::SyncConfirmClose));
        EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusDisconnected);
        EXPECT_EQ(closeRequests, 1);
        dialog->OnDestroy();
        EXPECT_FALSE(client->started);
    }
}

TEST_F(SyncDialogControllerTest, NotificationsOfAStoppedLinkAreDropped) {
    ASSERT_TRUE(Open());
    // The first link's notify callback is kept. After OnDestroy and a second Open the client holds
    // the new link's callback. The old one's Ended must change nothing: the status stays Preparing
    // from the new Connected, with no close request and no box.
    SyncNotify first = client->notify;
    dialog->OnDestroy();
    ASSERT_TRUE(Open());
    client->notify(SyncNotifyCode::Connected);
    first(SyncNotifyCode::Ended);
    EXPECT_EQ(dialog->State().statusId, StringId::SyncStatusPreparing);
    EXPECT_EQ(closeRequests, 0);
    EXPECT_TRUE(shell.boxes.empty());
}

// ---- Senders ----

TEST_F(SyncDialogControllerTest, NothingIsSentBeforeTheHandshake) {
    // Before the handshake every sender does nothing and SendPlay returns false.
    ASSERT_TRUE(Open());
    client->notify(SyncNotifyCode::Connected);
    dialog->SendLoadChart(u"/x");
    dialog->SendReloadChart();
    dialog->SendSetCursor(1.0);
    dialog->SendPause();
    dialog->OnOptionChanged(0, 3);
    EXPECT_FALSE(dialog->SendPlay(0.0, 1.0));
    EXPECT_TRUE(client->sent.empty());
    // The document plays by itself meanwhile.
    doc.StartPlayback(0, 1.0f);
    EXPECT_EQ(playback.plays.size(), 1u);
}

TEST_F(SyncDialogControllerTest, EditsWhileTheSimulatorLoadsGiveOneReloadWithTheLastText) {
    // Reloads during a load are merged. Three title edits send nothing until ChartLoaded, which
    // then releases one ReloadChart with the last text.
    ASSERT_TRUE(Open());
    client->notify(SyncNotifyCode::Connected);
    client->Deliver(std::make_shared<BodyHandshake>());
    ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2}));
    for (const char16_t* title : {u"one", u"two", u"三"}) {
        doc.chart->header.title = title;
        dialog->SendReloadChart();
    }
    EXPECT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2}));
    client->Deliver(std::make_shared<BodyChartLoaded>());
    ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2, TypeReloadChart}));
    EXPECT_EQ(client->Last<BodyReloadChart>(TypeReloadChart)->text, ChartText());
    // Confirms the expected text really holds the last title, so the comparison above is not
    // between two stale texts.
    EXPECT_NE(ChartText().find(u"三"), std::u16string::npos);

    // The next edit waits for this reload to be loaded in turn.
    doc.chart->header.title = u"four";
    dialog->SendReloadChart();
    EXPECT_EQ(client->sent.size(), 2u);
    client->Deliver(std::make_shared<BodyChartLoaded>());
    // That ChartLoaded acknowledges the first reload and releases the pending one, making three
    // messages.
    ASSERT_EQ(client->sent.size(), 3u);
    EXPECT_EQ(client->Last<BodyReloadChart>(TypeReloadChart)->text, ChartText());
    // Loaded and nothing pending: an edit goes out at once.
    client->Deliver(std::make_shared<BodyChartLoaded>());
    dialog->SendReloadChart();
    EXPECT_EQ(client->sent.size(), 4u);
}

TEST_F(SyncDialogControllerTest, PlayIsHeldUntilTheChartIsLoadedThenSentWithTheCursorsTime) {
    // A play while the chart loads is held. StartPlayback at tick 960 plays nothing locally and
    // sends nothing. The second StartPlayback and the direct SendPlay are refused. On ChartLoaded
    // the first held request goes out with start 960 / 960 = 1.0 s, and the document plays from
    // tick 960, not 1920.
    ASSERT_TRUE(Open());
    client->notify(SyncNotifyCode::Connected);
    client->Deliver(std::make_shared<BodyHandshake>());
    client->sent.clear();

    doc.StartPlayback(960, 1.0f); // 1 s at the default 120 BPM
    EXPECT_TRUE(playback.plays.empty()) << "nothing plays while the simulator loads";
    EXPECT_TRUE(client->sent.empty());
    doc.StartPlayback(1920, 1.0f);
    EXPECT_FALSE(dialog->SendPlay(1.0, 1.0)) << "a second Play while one is held is refused";
    EXPECT_TRUE(playback.plays.empty());

    client->Deliver(std::make_shared<BodyChartLoaded>());
    ASSERT_EQ(client->SentTypes(), (std::vector<int>{TypePlay}));
    EXPECT_EQ(client->Last<BodyPlay>(TypePlay)->startTime, 1.0);
    EXPECT_EQ(client->Last<BodyPlay>(TypePlay)->rate, 1.0);
    ASSERT_EQ(playback.plays.size(), 1u);
    EXPECT_EQ(playback.plays[0].tick, 960);
}

TEST_F(SyncDialogControllerTest, MovingTheCursorOrPausingDropsAHeldPlay) {
    // A held play is dropped by a later SetCursor or Pause: after ChartLoaded only that command
    // goes out and nothing plays locally.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "cursor" : "pause");
        ASSERT_TRUE(Open());
        client->notify(SyncNotifyCode::Connected);
        client->Deliver(std::make_shared<BodyHandshake>());
        client->sent.clear();
        EXPECT_FALSE(dialog->SendPlay(0.5, 1.0));
        if (way == 0) {
            dialog->SendSetCursor(2.0);
        } else {
            dialog->SendPause();
        }
        client->Deliver(std::make_shared<BodyChartLoaded>());
        EXPECT_EQ(client->SentTypes(), (std::vector<int>{way == 0 ? TypeSetCursor : TypePause}));
        EXPECT_TRUE(playback.plays.empty());
        dialog->OnDestroy();
    }
}

TEST_F(SyncDialogControllerTest, AnEndedLinkTakesItsHeldPlayAndPendingReloadWithIt) {
    // Ended drops the held play and the pending reload. After the next link's handshake and
    // ChartLoaded only its LoadChart2 has gone out, and SendPlay returns true because the new
    // chart is loaded.
    ASSERT_TRUE(Open());
    client->notify(SyncNotifyCode::Connected);
    client->Deliver(std::make_shared<BodyHandshake>());
    doc.chart->header.title = u"edited";
    dialog->SendReloadChart(); // pending: the chart is still loading
    EXPECT_FALSE(dialog->SendPlay(0.5, 1.0));
    client->notify(SyncNotifyCode::Ended);
    ASSERT_TRUE(dialog->OnClose());
    dialog->OnDestroy();

    ASSERT_TRUE(Open());
    client->sent.clear();
    client->notify(SyncNotifyCode::Connected);
    client->Deliver(std::make_shared<BodyHandshake>());
    client->Deliver(std::make_shared<BodyChartLoaded>());
    EXPECT_EQ(client->SentTypes(), (std::vector<int>{TypeLoadChart2}));
    EXPECT_TRUE(playback.plays.empty());
    EXPECT_TRUE(dialog->SendPlay(0.0, 1.0)) << "the new link's chart is loaded";
}

// ---- The simulator's commands ----

TEST_F(SyncDialogControllerTest, TheSimulatorsCommandsActWithoutBeingEchoed) {
    // Commands from the simulator act on the document. Play at 1.0 s and rate 1.5 starts local
    // playback at tick 960 at 1.5, SetCursor at 0.5 s moves the cursor to tick 480, and Pause
    // stops playback. None of them is sent back.
    Linked();
    client->Deliver(Play(1.0, 1.5));
    ASSERT_EQ(playback.plays.size(), 1u);
    EXPECT_EQ(playback.plays[0].tick, 960);
    EXPECT_EQ(playback.plays[0].rate, 1.5f);
    client->Deliver(std::make_shared<BodySetCursor>(0.5));
    EXPECT_EQ(cursorTicks, (std::vector<int32_t>{480}));
    client->Deliver(std::make_shared<BodyPause>());
    EXPECT_FALSE(playback.playing);
    EXPECT_TRUE(client->sent.empty()) << "nothing echoed";

    // The user's own commands go out again.
    dialog->SendSetCursor(0.25);
    doc.StartPlayback(0, 1.0f);
    // The user's cursor move and play after them are sent as usual.
    EXPECT_EQ(client->SentTypes(), (std::vector<int>{TypeSetCursor, TypePlay}));
}

TEST_F(SyncDialogControllerTest, TheSimulatorsNumbersAreCheckedBeforeTheyReachTheChart) {
    // NaN or infinite starts and rates are dropped, and so are zero or negative rates. Finite
    // values out of range are clamped: a start of -5 s plays from tick 0, 1e300 s plays from
    // maxTick, and a rate of 1e300 plays at 16.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // maxTick is kMaxPeerSeconds at 960 ticks per second, the default 120 BPM rate used throughout
    // these tests.
    const int32_t maxTick = static_cast<int32_t>(RivelkaSyncDialogController::kMaxPeerSeconds * 960.0);
    struct PlayCase {
        const char* name;
        double start;
        double rate;
        bool plays;
        int32_t tick;
        float playedRate;
    };
    const std::vector<PlayCase> plays = {
        {"normal", 1.0, 0.5, true, 960, 0.5f},           {"NaN start", nan, 1.0, false, 0, 0},
        {"infinite start", inf, 1.0, false, 0, 0},       {"NaN rate", 1.0, nan, false, 0, 0},
        {"infinite rate", 1.0, inf, false, 0, 0},        {"zero rate", 1.0, 0.0, false, 0, 0},
        {"negative rate", 1.0, -1.0, false, 0, 0},       {"negative start", -5.0, 1.0, true, 0, 1.0f},
        {"huge start", 1e300, 1.0, true, maxTick, 1.0f}, {"huge rate", 1.0, 1e300, true, 960, 16.0f},
    };
    Linked();
    for (const PlayCase& c : plays) {
        playback.plays.clear();
        client->Deliver(Play(c.start, c.rate));
        if (!c.plays) {
            EXPECT_TRUE(playback.plays.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(playback.plays.size(), 1u) << c.name;
        EXPECT_EQ(playback.plays[0].tick, c.tick) << c.name;
        EXPECT_EQ(playback.plays[0].rate, c.playedRate) << c.name;
    }
    const std::vector<std::pair<double, std::vector<int32_t>>> cursors = {
        {nan, {}}, {inf, {}}, {-inf, {}}, {-1.0, {0}}, {1e300, {maxTick}}, {0.5, {480}}};
    for (const auto& [seconds, ticks] : cursors) {
        cursorTicks.clear();
        client->Deliver(std::make_shared<BodySetCursor>(seconds));
        EXPECT_EQ(cursorTicks, ticks) << seconds;
    }
    // None of the incoming commands produced an outgoing message.
    EXPECT_TRUE(client->sent.empty());
}

TEST_F(SyncDialogControllerTest, GameOptionsFollowTheSimulatorAndGoBackWhenTheUserChangesThem) {
    Linked();
    auto options = std::make_shared<BodyOptionChanged>();
    // Each incoming byte becomes its box's selection, and a byte beyond the box's items becomes
    // -1. For example, 61 for box 0 (62 items) is kept, while 0xFF for box 5 (11 items) gives -1.
    options->options = {61, 1, 0, 10, 9, 0xFF, 5, 0, 0, 0, 4, 5, 16, 9};
    client->Deliver(options);
    EXPECT_EQ(dialog->State().selection,
              (std::array<int32_t, kOptionCount>{61, 1, 0, 10, 9, -1, 5, 0, 0, 0, 4, 5, 16, 9}));
    // One past the last item of each box, and a byte that is negative when taken as signed: none.
    options = std::make_shared<BodyOptionChanged>();
    options->options = {62, 2, 2, 11, 10, 11, 11, 11, 11, 11, 5, 6, 17, 10};
    client->Deliver(options);
    for (int32_t selection : dialog->State().selection) {
        EXPECT_EQ(selection, -1);
    }
    options = std::make_shared<BodyOptionChanged>();
    // 0x80 is beyond every box's items. Byte 3 is 0x7F, which is 127 and beyond box 3's 11 items,
    // so it also gives -1.
    options->options.fill(0x80);
    options->options[3] = 0x7F;
    client->Deliver(options);
    EXPECT_EQ(dialog->State().selection[0], -1);
    EXPECT_EQ(dialog->State().selection[3], -1);
    EXPECT_TRUE(client->sent.empty()) << "the simulator's own choices are not sent back";

    // Two user changes give two messages. The one checked holds 3 at byte 4 and kNoOption at every
    // other byte, so the out-of-range 99 for box 10 does not appear in it.
    dialog->OnOptionChanged(4, 3);
    dialog->OnOptionChanged(10, 99);
    ASSERT_EQ(client->sent.size(), 2u);
    auto sent = client->Last<BodyOptionChanged>(TypeOptionChanged);
    std::array<uint8_t, kOptionCount> expected;
    expected.fill(kNoOption);
    expected[4] = 3;
    EXPECT_EQ(sent->options, expected);
}

TEST_F(SyncDialogControllerTest, TheWindowsChecksAreItsState) {
    // The auto-update check reads false without a window, both before Open and after OnDestroy,
    // and reads as checked after Open. Changing it while the window is open fires the change hook.
    EXPECT_FALSE(dialog->AutoUpdateChecked());
    dialog->SetAutoUpdate(true);
    EXPECT_FALSE(dialog->AutoUpdateChecked()) << "no window";
    ASSERT_TRUE(Open());
    EXPECT_TRUE(dialog->AutoUpdateChecked());
    dialog->OnGameSettingsClicked(true);
    EXPECT_TRUE(dialog->State().gameSettingsShown);
    const int before = changes;
    dialog->SetAutoUpdate(false);
    EXPECT_FALSE(dialog->AutoUpdateChecked());
    EXPECT_GT(changes, before);
    dialog->OnDestroy();
    dialog->SetAutoUpdate(true);
    EXPECT_FALSE(dialog->AutoUpdateChecked());
}

TEST(SyncTextsTest, TheDialogsTextsAreInTheStringTable) {
    // The fixed ids must return these exact texts. For 561 only the first line is checked, and for
    // 558 only that it names the launcher's file.
    const std::vector<std::pair<uint32_t, std::u16string>> texts = {
        {554, u"状態: 接続待機中"},
        {555, u"状態: 準備中"},
        {556, u"状態: 接続"},
        {557, u"状態: 切断"},
        {559, u"RIVELKA の起動に失敗しました"},
        {560, u"RIVELKA SYNC を終了しますか?"},
        {SyncDialogResource::kAutoUpdateText, u"ノーツの移動中も譜面を同期させる(&S)"},
        {SyncDialogResource::kGameSettingsText, u"ゲーム設定(&O)"},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(tov::JapaneseStringTable().Get(id), text) << id;
    }
    EXPECT_EQ(tov::JapaneseStringTable().Get(561).find(u"RIVELKA と接続できませんでした\n"), 0u);
    EXPECT_NE(tov::JapaneseStringTable().Get(558).find(u"(RIVELKA.exe)"), std::u16string::npos);
}

TEST(SyncGameOptionsTest, FourteenBoxesInTheMessagesByteOrder) {
    // The table lists the fourteen boxes in the order of the option message's bytes, giving each
    // one's combo id, label, item count and whether it is shown; only box 1 is hidden. These
    // counts are the bounds used above; for example, 62 speeds make byte 62 out of range.
    const RivelkaGameOptionTable& options = RivelkaGameOptions();
    const std::vector<int32_t> combos = {1106, 1120, 1107, 1108, 1109, 1110, 1111,
                                         1112, 1113, 1114, 1116, 1115, 1117, 1118};
    const std::vector<size_t> counts = {62, 2, 2, 11, 10, 11, 11, 11, 11, 11, 5, 6, 17, 10};
    // The labels come from the string table under ids of their own, in the same order.
    const std::vector<std::u16string> labels = {
        u"スピード設定(&P):",          u"ミラー設定(&M):",
        u"オートプレイ(&A):",          u"ガイド音ボリューム(&G):",
        u"TAP成功音変更(&T):",         u"TAP成功音ボリューム(&V):",
        u"ExTAP成功音ボリューム(&E):", u"HOLD/SLIDE成功音ボリューム(&H):",
        u"AIR成功音ボリューム(&R):",   u"FLICK成功音ボリューム(&F):",
        u"ガイドライン(&L):",          u"フィールドカラー(&C):",
        u"フィールドウォール(&W):",    u"フィールドインフォ(&I):"};
    for (size_t i = 0; i < kOptionCount; ++i) {
        EXPECT_EQ(options[i].comboId, combos[i]) << i;
        EXPECT_EQ(tov::JapaneseStringTable().Get(options[i].labelId), labels[i]) << i;
        EXPECT_EQ(options[i].items.size(), counts[i]) << i;
        EXPECT_EQ(options[i].shown, i != 1) << i;
    }
    // Spot checks of the speed list: the first two items, 15.00 and 16.00 at 56 and 57, and SONIC
    // as item 61, the last of 62.
    const auto& speeds = options[0].items;
    EXPECT_EQ(speeds[0], u"1.00");
    EXPECT_EQ(speeds[1], u"1.25");
    EXPECT_EQ(speeds[56], u"15.00");
    EXPECT_EQ(speeds[57], u"16.00");
    EXPECT_EQ(speeds[61], u"SONIC");
    EXPECT_EQ(options[11].items.front(), u"-5");
    EXPECT_EQ(options[12].items.back(), u"16");
}

} // namespace
