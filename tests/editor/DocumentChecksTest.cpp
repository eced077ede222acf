#include "editor/AppState.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DocumentChecks : public EditorFixture {
public:
    DocumentChecks() { fakes.app.boxes.clear(); }

    std::u16string Box(size_t i) const { return i < fakes.app.boxes.size() ? fakes.app.boxes[i].text : u""; }

    static constexpr uint32_t kWarning = MessageBoxType::SplitInstruction | MessageBoxType::IconWarning;
};

const std::u16string kRuleRefusal =
    u"出力に失敗しました。\r\nRivelka Chart 規格に違反したノーツが見つかりました。\n"
    u"詳しくは[校閲] ウィンドウを確認してください。";
const std::u16string kSongIdRefusal = u"出力に失敗しました。\r\n楽曲 ID を設定する必要があります。";

TEST_F(DocumentChecks, WidthRuleOnlyInCompatibilityMode) {
    auto wide = Root(NoteKind::TAP, 0, 480, 0, 5);
    doc.chart->header.exVersion = 0;
    EXPECT_FALSE(doc.CheckBeforeExport());
    ASSERT_EQ(doc.findings.size(), 1u);
    EXPECT_EQ(doc.findings[0].object, wide);
    EXPECT_EQ(doc.findings[0].code, 6);
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(Box(0), kRuleRefusal);
    EXPECT_EQ(fakes.app.boxes[0].type, kWarning);
    EXPECT_EQ(fakes.app.proofread.bound, &doc);
    EXPECT_TRUE(fakes.app.proofread.visible);
    EXPECT_EQ(fakes.app.proofread.listed, 1u);
    EXPECT_EQ(view.hints, std::vector<int32_t>{UPDATE_HINT_CHART_CHANGED});

    // The same chart under the current rules is free in its widths; the old findings go.
    doc.chart->header.exVersion = 1;
    EXPECT_TRUE(doc.CheckBeforeExport());
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_EQ(fakes.app.boxes.size(), 1u);
}

TEST_F(DocumentChecks, RuleViolationsComeBeforeTheSongId) {
    Root(NoteKind::TAP, 0, 960, 0, 4);
    Root(NoteKind::FLICK, 0, 960, 2, 4);
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    Child(slide, NoteKind::SLIDE, LongAttribute::ST, 240, 0, 4);
    auto late = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 240, 0, 4);
    doc.chart->header.songId.clear();
    EXPECT_FALSE(doc.CheckBeforeExport());
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(Box(0), kRuleRefusal);
    EXPECT_TRUE(fakes.app.sheetFolders.empty());
    // Two overlapping ground notes and one piece not after its predecessor, sorted by tick.
    ASSERT_EQ(doc.findings.size(), 3u);
    EXPECT_EQ(doc.findings[0].object, late);
    EXPECT_EQ(doc.findings[0].code, 19);
    EXPECT_EQ(doc.findings[1].code, 7);
    EXPECT_EQ(doc.findings[2].code, 7);
}

TEST_F(DocumentChecks, AnEmptySongIdOpensThePropertiesAndStopsTheExport) {
    Root(NoteKind::TAP, 0, 960, 0, 4);
    doc.chart->header.songId.clear();
    doc.SetPathName("/charts/song/chart.tvxc");
    // The user fills in the id in the sheet: the export still does not go on.
    fakes.app.editInSheet = [](ChuniChart& c) { c.header.songId = u"S1"; };
    EXPECT_FALSE(doc.CheckBeforeExport());
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(Box(0), kSongIdRefusal);
    EXPECT_EQ(fakes.app.boxes[0].type, kWarning);
    ASSERT_EQ(fakes.app.sheetFolders.size(), 1u);
    EXPECT_EQ(fakes.app.sheetFolders[0], u"/charts/song");
    EXPECT_EQ(doc.chart->header.songId, u"S1");
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_TRUE(doc.CheckBeforeExport());
}

TEST_F(DocumentChecks, ChartPropertiesMarkTheChartModifiedAndReloadTheMusic) {
    doc.SetPathName("/charts/song/chart.tvxc");
    fakes.app.sheetAnswer = false;
    EXPECT_FALSE(doc.EditChartProperties());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(fakes.audio.paths.empty());

    fakes.app.sheetAnswer = true;
    fakes.app.editInSheet = [](ChuniChart& c) { c.header.musicFile = u"audio\\track.ogg"; };
    const int redraws = fakes.app.waveform.redraws;
    EXPECT_TRUE(doc.EditChartProperties());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(fakes.audio.paths.size(), 1u);
    EXPECT_EQ(fakes.audio.paths[0], std::filesystem::path("/charts/song/audio/track.ogg"));
    EXPECT_EQ(fakes.app.waveform.redraws, redraws + 1);
    // Not undoable, so an undo cannot make the chart look saved.
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(480, 100.0);
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_TRUE(doc.IsModified());

    // A chart never saved has no folder to find its music in.
    doc.SetPathName({});
    EXPECT_TRUE(doc.EditChartProperties());
    EXPECT_EQ(fakes.audio.paths.back(), std::filesystem::path());
    EXPECT_EQ(fakes.app.sheetFolders.back(), u"");
}

TEST_F(DocumentChecks, Proofreading) {
    auto a = Root(NoteKind::TAP, 0, 960, 0, 4);
    auto b = Root(NoteKind::TAP, 0, 960, 3, 4);
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 480, 8, 4);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 480, 8, 4);
    doc.findings.push_back({a, 20});

    // Cancelled: nothing changes.
    fakes.app.proofreadAnswer = false;
    EXPECT_TRUE(doc.RunProofreading());
    EXPECT_GE(fakes.app.offeredRules, 1u);
    ASSERT_EQ(doc.findings.size(), 1u);
    EXPECT_EQ(doc.findings[0].code, 20);
    EXPECT_TRUE(view.hints.empty());

    // Nothing checked: the long-note order still runs.
    fakes.app.proofreadAnswer = true;
    EXPECT_FALSE(doc.RunProofreading());
    ASSERT_EQ(doc.findings.size(), 1u);
    EXPECT_EQ(doc.findings[0].object, end);

    // The overlap rule checked: its findings and the order rule's, by tick.
    fakes.app.proofreadChecks.assign(fakes.app.offeredRules, 1);
    EXPECT_FALSE(doc.RunProofreading());
    ASSERT_EQ(doc.findings.size(), 3u);
    EXPECT_EQ(doc.findings[0].object, end);
    EXPECT_EQ(doc.findings[1].object, a);
    EXPECT_EQ(doc.findings[2].object, b);
    EXPECT_EQ(fakes.app.proofread.listed, 3u);

    // A clean chart: the pane is shown with its empty list.
    doc.chart->notes.clear();
    const int shows = fakes.app.proofread.shows;
    EXPECT_TRUE(doc.RunProofreading());
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_EQ(fakes.app.proofread.shows, shows + 1);
    EXPECT_EQ(fakes.app.proofread.listed, 0u);
    EXPECT_EQ(view.hints.back(), UPDATE_HINT_CHART_CHANGED);
}

TEST_F(DocumentChecks, PlaybackWithoutTheSimulator) {
    CTovalundDoc other(fakes.Services());
    fakes.playback.document = &other;
    doc.StartPlayback(1920, 1.5f);
    EXPECT_EQ(fakes.playback.document, &doc);
    EXPECT_EQ(fakes.playback.musicFreed, 1); // the other document's music
    ASSERT_EQ(fakes.playback.plays.size(), 1u);
    EXPECT_EQ(fakes.playback.plays[0].tick, 1920);
    EXPECT_EQ(fakes.playback.plays[0].rate, 1.5f);
    EXPECT_TRUE(fakes.app.sync.plays.empty());

    doc.StopPlayback();
    EXPECT_FALSE(fakes.playback.playing);
    EXPECT_EQ(fakes.playback.notifications, std::vector<int32_t>{2});
    EXPECT_EQ(fakes.app.sync.pauses, 1);
    // Stopping again stops nothing but still pauses a linked simulator.
    doc.StopPlayback();
    EXPECT_EQ(fakes.playback.notifications.size(), 1u);
    EXPECT_EQ(fakes.app.sync.pauses, 2);
    fakes.playback.document = nullptr;
}

TEST_F(DocumentChecks, PlaybackWithTheSimulatorLinked) {
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(960, 60.0);
    doc.CommitUndoGroup();
    fakes.app.sync.handshakeDone = true;

    // The simulator has not loaded the chart yet: nothing plays here either.
    fakes.app.sync.playAnswer = false;
    doc.StartPlayback(1920, 1.0f);
    ASSERT_EQ(fakes.app.sync.plays.size(), 1u);
    EXPECT_DOUBLE_EQ(fakes.app.sync.plays[0].seconds, 3.0); // 960 ticks at 120, 960 at 60
    EXPECT_TRUE(fakes.playback.plays.empty());

    fakes.app.sync.playAnswer = true;
    doc.StartPlayback(960, 0.5f);
    ASSERT_EQ(fakes.app.sync.plays.size(), 2u);
    EXPECT_DOUBLE_EQ(fakes.app.sync.plays[1].rate, 0.5);
    ASSERT_EQ(fakes.playback.plays.size(), 1u);
    EXPECT_EQ(fakes.playback.plays[0].tick, 960);

    // Without a main window there is no simulator link to ask.
    fakes.app.mainWindow = false;
    doc.StartPlayback(0, 1.0f);
    doc.StopPlayback();
    EXPECT_EQ(fakes.app.sync.plays.size(), 2u);
    EXPECT_EQ(fakes.app.sync.pauses, 0);
    EXPECT_EQ(fakes.playback.plays.size(), 2u);
    fakes.playback.document = nullptr;
}

} // namespace
