// The chart view's playback commands and the tempo analysis, driven without a window: fakes of the shell,
// the engine and the decoder record what the view asks of them.

#include "editor/AppState.h"
#include "resource/StringIds.h"
#include "tests/editor/FakeServices.h"
#include "tests/view/FakeViewHost.h"
#include "view/CTovalundView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fake shell that answers two string ids with fixed text so a notice can be matched, records each
// ShowMessageBox call as a Notice, counts refreshes of the front view and logs every change of the
// wait cursor.
class PlaybackShell : public FakeAppShell {
public:
    // The arguments of one ShowMessageBox call; its unnamed int argument is not kept.
    struct Notice {
        std::u16string content;
        std::u16string instruction;
        uint32_t type = 0;
        bool offerDontShowAgain = false;
        std::u16string key;
    };
    std::u16string GetResString(uint32_t id) override {
        switch (id) {
        case StringId::SaveBeforePlaying:
            return u"save first";
        case StringId::NewChartNotSaved:
            return u"never saved";
        default:
            return FakeAppShell::GetResString(id);
        }
    }
    // Answers with answerWhenSkipped, the answer a skipped box would give, so the view carries on
    // as the notice test expects and plays afterwards.
    int32_t ShowMessageBox(const std::u16string& content, const std::u16string& instruction, uint32_t type,
                           int32_t, bool offer, int32_t answerWhenSkipped,
                           const std::u16string& key) override {
        notices.push_back({content, instruction, type, offer, key});
        return answerWhenSkipped;
    }
    void RefreshFrontView() override { ++frontRefreshes; }
    void SetWaitCursor(bool on) override {
        waitCursor = on;
        waitCursorChanges.push_back(on);
    }
    // Latches true once any box is shown while the wait cursor is on. Nothing clears it between
    // cases, so one check covers every case of a test.
    int32_t DoMessageBox(const std::u16string& text, uint32_t type) override {
        boxWhileWaiting = boxWhileWaiting || waitCursor;
        return FakeAppShell::DoMessageBox(text, type);
    }

    std::vector<Notice> notices;
    int frontRefreshes = 0;
    bool waitCursor = false;
    bool boxWhileWaiting = false;
    std::vector<bool> waitCursorChanges;
};

class ViewPlaybackTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the shell, engine, decoder and host exist before
    // doc takes their addresses. AppState is reset so settings from another test do not leak in.
    ViewPlaybackTest() : doc(EditorServices{&shell, &engine, &decoder}) {
        GetAppState() = AppState{};
        view = std::make_unique<CTovalundView>(doc, host);
        doc.NewDocument();
        // A path makes the chart count as saved, so the never-saved notice stays away unless a
        // test clears it.
        doc.SetPathName("/charts/song.tvxc");
    }
    // The view goes first, while doc still exists; AppState is then reset again for the next test.
    ~ViewPlaybackTest() override {
        view.reset();
        GetAppState() = AppState{};
    }

    // Tests set cursorTick and playing straight on this state instead of through mouse or key
    // input.
    CTovalundViewState& S() { return *view->GetState(); }

    PlaybackShell shell;
    FakePlaybackEngine engine;
    FakeAudioDecoder decoder;
    FakeViewHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
};

} // namespace

// Where and how fast each play command starts, and which of them stop a run instead.
TEST_F(ViewPlaybackTest, PlayCommandsStartAtTheCursorOrTheStartOrStop) {
    struct Case {
        const char* name;
        int32_t command;
        bool playing;
        // Expected: the play asked for (none when `tick` < 0), and the notifications of the engine.
        int32_t tick;
        float rate;
        std::vector<int32_t> notifications;
    };
    // Example: PlayVariableRate with PlaybackRate 75 is expected as a play at tick 960 and rate
    // 0.75. The other starting commands expect rate 1.0, and PlayFromStart expects tick 0 whatever
    // the cursor.
    const Case cases[] = {
        {"from the cursor", CommandId::PlayFromCursor, false, 960, 1.0f, {}},
        {"at the variable rate", CommandId::PlayVariableRate, false, 960, 0.75f, {}},
        {"from the start", CommandId::PlayFromStart, false, 0, 1.0f, {}},
        {"from the cursor while playing stops", CommandId::PlayFromCursor, true, -1, 0.0f, {2, 6}},
        {"variable rate while playing stops", CommandId::PlayVariableRate, true, -1, 0.0f, {2, 6}},
        {"from the start while playing starts again", CommandId::PlayFromStart, true, 0, 1.0f, {2}},
    };
    // Each case clears the recorded plays, notifications and pauses and binds the document again,
    // so no case sees what an earlier one recorded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.plays.clear();
        engine.notifications.clear();
        shell.sync.pauses = 0;
        engine.BindDocument(&doc);
        engine.playing = c.playing;
        S().cursorTick = 960;
        GetAppState().PlaybackRate = 75;
        // Taken before the command, so the check below counts only this command's refresh.
        const int fronts = shell.frontRefreshes;

        ASSERT_TRUE(view->OnCommand(c.command));

        EXPECT_EQ(engine.notifications, c.notifications);
        // A stopping case records no play, leaves the engine stopped and pauses the linked
        // simulator exactly once.
        if (c.tick < 0) {
            EXPECT_TRUE(engine.plays.empty());
            EXPECT_FALSE(engine.playing);
            EXPECT_EQ(shell.sync.pauses, 1); // a linked simulator pauses too
            continue;
        }
        ASSERT_EQ(engine.plays.size(), 1u);
        EXPECT_EQ(engine.plays[0].tick, c.tick);
        EXPECT_FLOAT_EQ(engine.plays[0].rate, c.rate);
        EXPECT_EQ(engine.document, &doc);
        EXPECT_EQ(shell.frontRefreshes, fronts + 1);
    }
    // The fixture's path is still set, so none of the six cases shows the never-saved notice.
    EXPECT_TRUE(shell.notices.empty()); // the chart has a file
}

TEST_F(ViewPlaybackTest, AChartNeverSavedPlaysAfterANoticeTheUserMayTurnOff) {
    // An empty path makes the chart count as never saved.
    doc.SetPathName({});
    S().cursorTick = 480;
    ASSERT_TRUE(view->OnCommand(CommandId::PlayFromCursor));
    ASSERT_EQ(shell.notices.size(), 1u);
    const PlaybackShell::Notice& notice = shell.notices[0];
    EXPECT_EQ(notice.instruction, u"never saved");
    EXPECT_EQ(notice.content, u"save first");
    EXPECT_TRUE(notice.offerDontShowAgain);
    EXPECT_EQ(notice.key, u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}");
    // Only the low four bits are compared, so icon or other flags set in higher bits do not change
    // the result.
    EXPECT_EQ(notice.type & 0xFu, MessageBoxType::Ok);
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_EQ(engine.plays[0].tick, 480);

    // Stopping asks nothing.
    ASSERT_TRUE(view->OnCommand(CommandId::PlayFromCursor));
    EXPECT_EQ(shell.notices.size(), 1u);
    EXPECT_FALSE(engine.playing);
}

// While a command holds the document (a plug-in's waiting in its own loop), no play command starts or
// asks anything, not even about a chart never saved; once it lets go, playing works again.
TEST_F(ViewPlaybackTest, NothingPlaysOrAsksWhileTheDocumentIsHeld) {
    doc.SetPathName({});
    doc.Hold();
    for (int32_t command :
         {CommandId::PlayFromCursor, CommandId::PlayVariableRate, CommandId::PlayFromStart}) {
        // The return value is not checked; the test only requires that nothing plays and nothing
        // is asked.
        view->OnCommand(command);
    }
    EXPECT_TRUE(engine.plays.empty());
    EXPECT_TRUE(shell.notices.empty());
    doc.Unhold();
    ASSERT_TRUE(view->OnCommand(CommandId::PlayFromCursor));
    EXPECT_EQ(engine.plays.size(), 1u);
    // The path is still empty, so the first play after Unhold shows the notice exactly once.
    EXPECT_EQ(shell.notices.size(), 1u);
}

TEST_F(ViewPlaybackTest, PlayCommandsAreEnabledWithAnEngineAndPlayShowsItRuns) {
    for (int32_t id : {CommandId::PlayFromCursor, CommandId::PlayFromStart, CommandId::PlayVariableRate,
                       CommandId::AnalyzeBpm}) {
        SCOPED_TRACE(id);
        CommandState state;
        ASSERT_TRUE(view->OnUpdateCommand(id, state));
        EXPECT_TRUE(state.enabled);
        EXPECT_FALSE(state.checked);
    }
    // Also while playing (when it stops), and then checked.
    engine.playing = true;
    // Both the engine and the view state are marked as playing before the play command's state is
    // queried.
    S().playing = true;
    CommandState play;
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::PlayFromCursor, play));
    EXPECT_TRUE(play.enabled);
    EXPECT_TRUE(play.checked);

    // A document without an engine or a decoder has nothing to play or analyse with.
    PlaybackShell bareShell;
    // A null engine and a null decoder stand for a build with no playback and no tempo analysis.
    CTovalundDoc bare(EditorServices{&bareShell, nullptr, nullptr});
    FakeViewHost bareHost;
    CTovalundView bareView(bare, bareHost);
    bare.NewDocument();
    for (int32_t id : {CommandId::PlayFromCursor, CommandId::PlayFromStart, CommandId::PlayVariableRate,
                       CommandId::AnalyzeBpm}) {
        SCOPED_TRACE(id);
        CommandState state;
        ASSERT_TRUE(bareView.OnUpdateCommand(id, state));
        EXPECT_FALSE(state.enabled);
    }
}

TEST_F(ViewPlaybackTest, TempoAnalysisShowsTheFirstFourProposalsOrSaysThereIsNoMusic) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::vector<int32_t> proposals;
        std::u16string text;
        uint32_t type;
        int analyses;
    };
    // "no music" has no samples, so the decoder is never called and its proposal of 150 is never
    // shown; an error box appears instead. With five proposals, only the first four are listed,
    // one "#n: bpm" line each. With no proposals, only the heading line is shown.
    const Case cases[] = {
        {"no music", {}, {150}, u"音源が読み込まれていません", MessageBoxType::IconError, 0},
        {"five proposals",
         std::vector<float>(4096, 0.5f),
         {150, 75, 225, 100, 120},
         u"BPM 自動解析結果\n#1: 150\n#2: 75\n#3: 225\n#4: 100\n",
         0x80000040u,
         1},
        {"nothing proposed", std::vector<float>(16, 0.5f), {}, u"BPM 自動解析結果\n", 0x80000040u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes, wait-cursor log and analysis count are cleared for each case; the proposals
        // and the waveform are replaced.
        shell.boxes.clear();
        shell.waitCursorChanges.clear();
        decoder.analyses = 0;
        doc.waveform = WaveformOf(c.samples);
        decoder.proposals = c.proposals;

        ASSERT_TRUE(view->OnCommand(CommandId::AnalyzeBpm));

        EXPECT_EQ(decoder.analyses, c.analyses);
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].text, c.text);
        EXPECT_EQ(shell.boxes[0].type, c.type);
        // The analysis runs under the wait cursor, which is gone before the box shows.
        const std::vector<bool> waits =
            c.analyses != 0 ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(shell.waitCursorChanges, waits);
        EXPECT_FALSE(shell.boxWhileWaiting);
    }
}
