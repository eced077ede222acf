// The findings pane's rows and the note a row leads to; the finding messages of every code.

#include "editor/ProofreadPaneModel.h"
#include "platform/StringTable.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Maps a string id to the Japanese table's text; the message, heading and row checks below all go
// through it, so their expected texts are the Japanese ones.
const ProofreadTextLookup kJapanese = [](uint32_t id) { return tov::JapaneseStringTable().Get(id); };

// Codes 1 to 21 each have a string id and a Japanese text, and the English table must give some
// text for each; codes outside that range give id 0 and the same fixed placeholder whichever table
// is used.
TEST(ProofreadMessages, EveryCodeWithItsTextAndId) {
    // Codes 3, 4 and 6 share this text under three different ids (505, 506, 394), so equal texts
    // do not mean equal ids.
    const char16_t* const kWidth6 = u"ノーツ幅は [1, 2, 3, 4, 6, 8, 16] のいずれかである必要があります。";
    struct Case {
        int32_t code;
        uint32_t id;
        const char16_t* text;
    };
    // No offset maps code to id: code 1 gives 395, code 2 gives 504 and code 6 gives 394, so each
    // pair is checked on its own.
    const Case cases[] = {
        {1, 395, u"ノーツ幅は [1, 2, 4, 8] のいずれかである必要があります。"},
        {2, 504, u"ノーツ幅は [1, 2, 3, 4, 8, 16] のいずれかである必要があります。"},
        {3, 505, kWidth6},
        {4, 506, kWidth6},
        {5, 507, u"ノーツ幅は [1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16] のいずれかである必要があります。"},
        {6, 394, kWidth6},
        {7, 396, u"ノーツが重なっています。"},
        {8, 397, u"ベジェ曲線制御点ノーツが使用されています。"},
        {9, 398, u"SLIDE に移動や幅変化がありません。代わりに HOLD を使用してください。"},
        {10, 399, u"イカす SLIDE が使用されています。"},
        {11, 400, u"A-SLIDE / A-CRUSH / 終点ノーツの無い A-HOLD が使用されています。"},
        {12, 401, u"やべー ExTAP が使用されています。"},
        {13, 402, u"新やべー ExTAP が使用されています。"},
        {14, 403, u"上向き以外の AIR が使用されています。"},
        {15, 404, u"色反転 AIR-UP が使用されています。"},
        {16, 405, u"AIR が設置されていない終点ノーツがあります。"},
        {17, 496, u"始点ノーツが必要です。"},
        {18, 523, u"不完全な ExSLIDE / ExHOLD 始点です。始点が ExTAP 型判定になっていません。"},
        {19, 574, u"ロングノーツの節のタイミングが不正です"},
        {20, 575, u"ExTAPの削除された外内エフェクトは中央エフェクトに置き換わりました"},
        {21, 576, u"AIR-CRUSHの中継点は等間隔に配置する必要があるため単発ノーツに置き換わりました"},
    };
    tov::StringTable english;
    // If Load returns false the test stops here rather than reporting every code's English text as
    // empty.
    ASSERT_TRUE(
        tov::StringTable::Load(std::filesystem::path(TOV_SOURCE_DIR) / "i18n" / "en_US.lang", english));
    // Captures the table by reference, so this lookup is only usable while english is alive.
    const ProofreadTextLookup inEnglish = [&english](uint32_t id) { return english.Get(id); };
    for (const auto& c : cases) {
        EXPECT_EQ(ProofreadFindingMessageId(c.code), c.id) << c.code;
        EXPECT_EQ(ProofreadFindingMessage(c.code, kJapanese), c.text) << c.code;
        // For English only a non-empty text is required, so its wording can change without
        // touching this test.
        EXPECT_FALSE(ProofreadFindingMessage(c.code, inEnglish).empty()) << c.code;
    }
    // 0 and 22 sit just outside the registered range; -1 and both int32 extremes probe the signed
    // ends of it.
    for (int32_t code : {0, 22, -1, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(ProofreadFindingMessageId(code), 0u) << code;
        EXPECT_EQ(ProofreadFindingMessage(code, kJapanese), u"(Unregisterd)") << code;
        EXPECT_EQ(ProofreadFindingMessage(code, inEnglish), u"(Unregisterd)") << code;
    }
    // The pane's own texts.
    EXPECT_EQ(kJapanese(StringId::NoProblemsFound), u"問題は見つかりませんでした。");
    std::vector<std::u16string> headings;
    // The headings come in the order of kProofreadPaneColumns, matching the row fields position,
    // kind, x, width and message.
    for (const auto& column : kProofreadPaneColumns) {
        headings.push_back(kJapanese(column.headingId));
    }
    EXPECT_EQ(headings, (std::vector<std::u16string>{u"拍", u"種別", u"X", u"幅", u"問題"}));
}

TEST(ProofreadRows, KindLabels) {
    struct Case {
        int32_t kind;
        int32_t role;
        const char16_t* label;
    };
    const Case cases[] = {
        {NoteKind::TAP, 0, u"TAP"},
        {NoteKind::TAP, 3, u"TAP"},
        {NoteKind::ExTAP, 0, u"ExTAP"},
        {NoteKind::FLICK, 0, u"FLICK"},
        {NoteKind::DAMAGE, 0, u"DAMAGE"},
        {NoteKind::HOLD, 1, u"HOLD BGN"},
        {NoteKind::HOLD, 5, u"HOLD END"},
        {NoteKind::HOLD, 2, u"HOLD ???"},
        {NoteKind::HOLD, 6, u"HOLD ???"},
        {NoteKind::SLIDE, 1, u"SLIDE BGN"},
        {NoteKind::SLIDE, 2, u"SLIDE STP"},
        {NoteKind::SLIDE, 3, u"SLIDE CTR"},
        {NoteKind::SLIDE, 4, u"SLIDE CRV"},
        {NoteKind::SLIDE, 5, u"SLIDE END"},
        {NoteKind::SLIDE, 6, u"SLIDE ???"},
        {NoteKind::AIR, 0, u"AIR"},
        {NoteKind::AIRHOLD, 1, u"A-HOLD BGN"},
        {NoteKind::AIRHOLD, 2, u"A-HOLD ACT"},
        {NoteKind::AIRHOLD, 5, u"A-HOLD END"},
        {NoteKind::AIRHOLD, 6, u"A-HOLD END"},
        {NoteKind::AIRHOLD, 3, u"A-HOLD ???"},
        {NoteKind::AIRSLIDE, 1, u"A-SLIDE BGN"},
        {NoteKind::AIRSLIDE, 2, u"A-SLIDE ACT"},
        {NoteKind::AIRSLIDE, 3, u"A-SLIDE CTR"},
        {NoteKind::AIRSLIDE, 5, u"A-SLIDE END"},
        {NoteKind::AIRSLIDE, 6, u"A-SLIDE END"},
        {NoteKind::AIRSLIDE, 4, u"A-SLIDE ???"},
        {NoteKind::AIRCRUSH, 1, u"A-CRUSH BGN"},
        {NoteKind::AIRCRUSH, 2, u"A-CRUSH STP"},
        {NoteKind::AIRCRUSH, 3, u"A-CRUSH ACT"},
        {NoteKind::AIRCRUSH, 5, u"A-CRUSH END"},
        {NoteKind::AIRCRUSH, 6, u"A-CRUSH ???"},
        {NoteKind::CLICK, 0, u"???"},
        {12, 1, u"???"},
        {0, 0, u"???"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProofreadKindLabel(c.kind, c.role), c.label) << c.kind << "/" << c.role;
    }
}

// Rows are built only for findings on notes and keep their finding's index, so the BPM event at
// index 1 is dropped and the later rows point to 2 and 3. With 4/4 from measure 0, tick 2400 is
// 1920 + 480: measure 2, offset 480, measures counting from 1.
TEST(ProofreadRows, PositionsAndColumns) {
    auto chart = ChuniChart::Create();
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 0;
    beat->numerator = 4;
    beat->denominator = 4;
    chart->AddBeatChange(beat);
    auto first = MakeNote(NoteKind::TAP, 0, 0, 3, 5);
    auto later = MakeNote(NoteKind::SLIDE, LongAttribute::CC, 2400, 12, 16);
    auto event = ChuniChartObject::create<ChuniChartEventBPMChange>();
    const ProofreadFindingList findings = {{first, 6}, {event, 7}, {later, 17}, {first, 22}};
    const auto rows = BuildProofreadPaneRows(*chart, findings, kJapanese);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].position, u"1' 0");
    EXPECT_EQ(rows[0].kind, u"TAP");
    EXPECT_EQ(rows[0].x, u"3");
    EXPECT_EQ(rows[0].width, u"5");
    EXPECT_EQ(rows[0].message, u"ノーツ幅は [1, 2, 3, 4, 6, 8, 16] のいずれかである必要があります。");
    EXPECT_EQ(rows[0].finding, 0u);
    // The event gets no row; the rows keep the index of their finding.
    EXPECT_EQ(rows[1].position, u"2' 480");
    EXPECT_EQ(rows[1].kind, u"SLIDE CRV");
    EXPECT_EQ(rows[1].x, u"12");
    EXPECT_EQ(rows[1].width, u"16");
    EXPECT_EQ(rows[1].message, u"始点ノーツが必要です。");
    EXPECT_EQ(rows[1].finding, 2u);
    EXPECT_EQ(rows[2].message, u"(Unregisterd)");
    EXPECT_EQ(rows[2].finding, 3u);

    // In 3/4 from the second measure on, tick 3360 is the second beat of measure 3.
    auto three = ChuniChartObject::create<ChuniChartEventBeatChange>();
    three->measure = 1;
    three->numerator = 3;
    three->denominator = 4;
    chart->AddBeatChange(three);
    // 4/4 covers measure 1 (ticks 0 to 1919) and 3/4 measures take 1440 ticks from then on: 3360 =
    // 1920 + 1440 opens measure 3, 3840 is 480 ticks into it, and 1919 is the last tick of measure
    // 1; the figure after the mark is a tick offset within the measure.
    EXPECT_EQ(MeasurePositionText(*chart, 3360), u"3' 0");
    EXPECT_EQ(MeasurePositionText(*chart, 3840), u"3' 480");
    EXPECT_EQ(MeasurePositionText(*chart, 1919), u"1' 1919");

    // No findings: the one row that says so, leading nowhere.
    const auto none = BuildProofreadPaneRows(*chart, {}, kJapanese);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].position, u"");
    EXPECT_EQ(none[0].kind, u"");
    EXPECT_EQ(none[0].message, u"問題は見つかりませんでした。");
    EXPECT_EQ(none[0].finding, ProofreadPaneRow::kNoFinding);
}

// Holds a pane built with the Japanese lookup; it starts unbound and reads nothing from doc until
// Bind.
class PaneModel : public EditorFixture {
public:
    PaneModel() : pane(kJapanese) {}
    ProofreadPaneModel pane;
};

// An unbound pane rebuilds to no rows, a bound one with no findings to the single no-problems row;
// NoteOfRow reads the bound document's findings at call time, so indexes outside the rows and rows
// past a list that shrank without a rebuild both give null.
TEST_F(PaneModel, RowsFollowTheBoundDocument) {
    EXPECT_EQ(pane.BoundDocument(), nullptr);
    pane.Rebuild();
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_EQ(pane.NoteOfRow(0), nullptr);

    pane.Bind(&doc);
    pane.Rebuild();
    ASSERT_EQ(pane.Rows().size(), 1u);
    EXPECT_EQ(pane.NoteOfRow(0), nullptr);

    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 480, 2, 4);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
    // The AIR hangs off the HOLD's end, so a finding can name a note two levels below its root.
    auto air = Child(end, NoteKind::AIR, 0, 960, 2, 4);
    doc.findings = {{hold, 7}, {end, 16}, {air, 14}};
    pane.Rebuild();
    ASSERT_EQ(pane.Rows().size(), 3u);
    EXPECT_EQ(pane.Rows()[1].kind, u"HOLD END");
    for (int64_t row : {-1, 3, 1000}) {
        EXPECT_EQ(pane.NoteOfRow(row), nullptr) << row;
    }
    EXPECT_EQ(pane.NoteOfRow(0), hold);
    EXPECT_EQ(pane.NoteOfRow(1), end);
    EXPECT_EQ(pane.NoteOfRow(2), air);

    // A shorter list than the rows (the findings changed without a rebuild): rows past it lead nowhere.
    doc.findings.resize(1);
    EXPECT_EQ(pane.NoteOfRow(1), nullptr);
    EXPECT_EQ(pane.NoteOfRow(0), hold);

    // Clearing the document empties the chart and the findings.
    doc.DeleteContents();
    pane.Rebuild();
    ASSERT_EQ(pane.Rows().size(), 1u);
    EXPECT_EQ(pane.Rows()[0].finding, ProofreadPaneRow::kNoFinding);
}

// NoteOfRow gives null once a finding's note is unreachable from the chart and the same pointer
// again after undo, with no Rebuild in between, while the row list stays as built.
TEST_F(PaneModel, ARowOfADeletedNoteLeadsNowhere) {
    auto tap = Root(NoteKind::TAP, 0, 480, 0, 4);
    auto other = Root(NoteKind::TAP, 0, 480, 2, 4);
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 960, 0, 4);
    auto relay = Child(slide, NoteKind::SLIDE, LongAttribute::ST, 1200, 2, 4);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 1440, 4, 4);
    doc.findings = {{tap, 7}, {other, 7}, {relay, 9}};
    pane.Bind(&doc);
    pane.Rebuild();

    // Walks roots and children counting pointer-equal matches: 0 shows the note detached, 1 that
    // undo put it back exactly once.
    const auto count = [this](const ChuniNotePtr& note) {
        size_t n = 0;
        ForEachNoteRecursive(doc.chart->notes, [&](const ChuniNotePtr& each) { n += each == note ? 1 : 0; });
        return n;
    };
    // tap is a root (row 0) and relay a child of slide (row 2), so removal from the root list and
    // from a parent are both covered.
    for (const ChuniNotePtr& note : {tap, relay}) {
        const int64_t row = note == tap ? 0 : 2;
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.DeleteObjects({note}));
        doc.CommitUndoGroup();
        ASSERT_EQ(count(note), 0u);
        EXPECT_EQ(pane.NoteOfRow(row), nullptr);
        // The row is kept, a snapshot of the list as it was built.
        EXPECT_EQ(pane.Rows().size(), 3u);

        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(pane.NoteOfRow(row), note);
        EXPECT_EQ(count(note), 1u);
        ASSERT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(pane.NoteOfRow(row), nullptr);
        EXPECT_EQ(count(note), 0u);
        // Each pass ends with the note restored, so the next pass and the check on other start
        // from the full chart.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(count(note), 1u);
    }
    // other shares tick 480 with tap, yet its row still leads to it after tap's deletions.
    EXPECT_EQ(pane.NoteOfRow(1), other);
}

// Membership is found by walking down from the chart's root list: a child whose root is not yet
// added, a child its parent no longer lists, and a note held by another chart are all outside.
TEST(ProofreadRows, ReachableOnlyThroughTheRootList) {
    auto chart = ChuniChart::Create();
    auto root = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 480);
    root->AddChild(end);
    EXPECT_FALSE(IsNoteInChart(*chart, *root));
    EXPECT_FALSE(IsNoteInChart(*chart, *end));
    chart->AddNote(root);
    EXPECT_TRUE(IsNoteInChart(*chart, *root));
    EXPECT_TRUE(IsNoteInChart(*chart, *end));
    // A note that still names its parent but is no longer among its children.
    root->children.clear();
    EXPECT_FALSE(IsNoteInChart(*chart, *end));
    // A note held in a second chart only.
    auto elsewhere = ChuniChart::Create();
    auto loose = MakeNote(NoteKind::TAP, 0, 0);
    elsewhere->AddNote(loose);
    EXPECT_FALSE(IsNoteInChart(*chart, *loose));
}

} // namespace
