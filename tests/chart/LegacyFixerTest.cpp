/*
 * Tests for the legacy chart fixer. MakeLine builds an AIR-CRUSH line, and Fix puts it alone in a
 * fresh chart with renumbered ids before running ReplaceUnevenAirCrush. The tests then check
 * whether AT-flagged pieces collapse into a crush interval or are replaced by separate head-only
 * notes, which AddedNotes reads from the chart's roots after the first. The last tests cover the
 * ExTAP direction replacement and the gate that runs both fixes only for format version 0.
 */
#include "chart/ChuniChartLegacyFixer.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/NoteTreeRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// This is the flag the fixer reads on a line's head and last piece. Every fixed line is checked to
// have it cleared; a line the fixer skips keeps it.
constexpr int32_t AT = NoteExtraFlag::AT;

// An AIR-CRUSH line: begin at tick 0 (x 0, width 4, height 80) with the given head flag, relay points
// at the given ticks and an end with the given tick, lane, width, height and flag.
struct Line {
    // Tests fill these fields with brace lists in declaration order. For example, {AT, {240, 480},
    // 700, AT, 8, 8, 160} sets endX 8, endWidth 8 and endHeight 160.
    int32_t headFlag = 0;
    std::vector<int32_t> relays;
    int32_t endTick = 720;
    int32_t endFlag = 0;
    int32_t endX = 0;
    int32_t endWidth = 4;
    int32_t endHeight = 80;
};

ChuniNotePtr MakeLine(const Line& line) {
    auto begin = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4, 80);
    begin->extraFlag = line.headFlag;
    begin->timeline = 2;
    for (int32_t t : line.relays) {
        // Relay points are added in the listed order, before the end. Child returns the added
        // note, so its timeline can be set on the same line.
        Child(begin, Note(NoteKind::AIRCRUSH, LongAttribute::ST, t, 0, 4, 80))->timeline = 2;
    }
    auto end = Child(begin, Note(NoteKind::AIRCRUSH, LongAttribute::EN, line.endTick, line.endX,
                                 line.endWidth, line.endHeight));
    end->extraFlag = line.endFlag;
    end->timeline = 2;
    return begin;
}

struct Fixed {
    ChuniChartPtr chart;
    ProofreadFindingList findings;
};

Fixed Fix(const ChuniNotePtr& line) {
    // RenumberIds runs before the fixer so that the line's notes have non-zero ids, which
    // AddedNotes requires of the notes the fixer makes.
    Fixed f{ChuniChart::Create(), {}};
    f.chart->AddNote(line);
    f.chart->RenumberIds();
    ChuniChartLegacyFixer::ReplaceUnevenAirCrush(f.chart, f.findings);
    return f;
}

// The head-only notes added after the original roots: (tick, x, width, height) of each.
std::vector<std::array<int32_t, 4>> AddedNotes(const ChuniChart& chart) {
    std::vector<std::array<int32_t, 4>> out;
    // The loop starts at 1 because index 0 is the single line that Fix added, so this helper only
    // fits one-root charts.
    for (size_t i = 1; i < chart.notes.size(); ++i) {
        const auto& n = *chart.notes[i];
        EXPECT_EQ(n.kind, NoteKind::AIRCRUSH);
        EXPECT_EQ(n.crushColour, CrushColour::Transparent);
        EXPECT_EQ(n.crushInterval, kCrushIntervalHeadOnly);
        EXPECT_EQ(n.timeline, 2);
        EXPECT_NE(n.noteId, 0);
        EXPECT_EQ(n.children.size(), 1u);
        if (!n.children.empty()) {
            // Each added note is a two-note line whose EN end sits exactly one tick after its
            // head.
            EXPECT_EQ(n.children[0]->tick, n.tick + 1);
            EXPECT_EQ(n.children[0]->longAttribute, LongAttribute::EN);
            EXPECT_EQ(n.children[0]->timeline, 2);
            EXPECT_NE(n.children[0]->noteId, 0);
        }
        out.push_back({n.tick, n.x, n.width, n.height});
    }
    return out;
}

// Marks at 0, 240, 480 and 720 are evenly spaced, so the line takes interval 240. Its relays are
// dropped, leaving the end, and no note or finding is made.
TEST(LegacyFixer, EvenMarksBecomeAnInterval) {
    const auto line = MakeLine({AT, {240, 480}, 720, AT});
    const auto f = Fix(line);
    EXPECT_EQ(line->crushInterval, 240);
    ASSERT_EQ(line->children.size(), 1u);
    EXPECT_EQ(line->children[0]->longAttribute, LongAttribute::EN);
    EXPECT_EQ(line->extraFlag, 0);
    EXPECT_EQ(line->children[0]->extraFlag, 0);
    EXPECT_TRUE(f.findings.empty());
    EXPECT_EQ(f.chart->notes.size(), 1u);
}

TEST(LegacyFixer, UnevenMarksBecomeSingleNotes) {
    // End at 700, lane 8, width 8, height 160: the relay points at 240 and 480 are placed on the path.
    const auto line = MakeLine({AT, {240, 480}, 700, AT, 8, 8, 160});
    const auto f = Fix(line);
    // The gaps 240, 240 and 220 are uneven, so no interval fits. The head becomes head-only and
    // each mark becomes its own note.
    EXPECT_EQ(line->crushInterval, kCrushIntervalHeadOnly);
    ASSERT_EQ(line->children.size(), 1u);
    EXPECT_EQ(line->children[0]->tick, 700);
    EXPECT_EQ(line->extraFlag, 0);
    EXPECT_EQ(line->children[0]->extraFlag, 0);
    // F = 240/700: x = floor(8 * 0.342857) = 2, width = ceil(4 + 4 * 0.342857) = 6,
    // height = round(80 + 80 * 0.342857) = 107; F = 480/700: x 5, width ceil(6.742857) = 7, height 135;
    // and one more at the end's place, as its flag was set.
    const std::vector<std::array<int32_t, 4>> expected = {
        {240, 2, 6, 107}, {480, 5, 7, 135}, {700, 8, 8, 160}};
    EXPECT_EQ(AddedNotes(*f.chart), expected);
    ASSERT_EQ(f.findings.size(), 1u);
    // Code 21 is the finding this replacement reports, and it points at the line's head.
    EXPECT_EQ(f.findings[0].code, 21);
    EXPECT_EQ(f.findings[0].object, line);
    // An empty string means the chart breaks no note-tree rule after the fix.
    EXPECT_EQ(FindNoteTreeViolation(*f.chart), "");
}

TEST(LegacyFixer, FlagCombinations) {
    struct Case {
        const char* what;
        Line line;
        int32_t interval;
        size_t children; // left on the line
        size_t added;    // head-only notes made
        size_t findings;
    };
    // A head without the flag is not a mark. In the "even marks but no head flag" case, only 240
    // and 480 become notes, and the interval stays 0. When marks do not advance (0, 0, 0), the
    // step is zero, so both later marks become notes.
    const std::vector<Case> cases = {
        {"head flag only, no marks", {AT, {}, 720, 0}, kCrushIntervalHeadOnly, 1, 0, 0},
        {"no flags, no marks", {0, {}, 720, 0}, 0, 1, 0, 0},
        {"relay points without flags", {0, {240, 480}, 720, 0}, 0, 1, 2, 1},
        {"last flag only, no relay points: its end is a mark", {0, {}, 720, AT}, 0, 1, 1, 1},
        {"even marks but no head flag", {0, {240}, 480, AT}, 0, 1, 2, 1},
        {"even marks but no end flag", {AT, {240, 480}, 720, 0}, kCrushIntervalHeadOnly, 1, 2, 1},
        {"marks that do not advance", {AT, {0}, 0, AT}, kCrushIntervalHeadOnly, 1, 2, 1},
    };
    for (const auto& c : cases) {
        const auto line = MakeLine(c.line);
        const auto f = Fix(line);
        EXPECT_EQ(line->crushInterval, c.interval) << c.what;
        EXPECT_EQ(line->children.size(), c.children) << c.what;
        // One is subtracted because the line itself is the only original root.
        EXPECT_EQ(f.chart->notes.size() - 1, c.added) << c.what;
        EXPECT_EQ(f.findings.size(), c.findings) << c.what;
        EXPECT_EQ(line->extraFlag, 0) << c.what;
        EXPECT_EQ(FindNoteTreeViolation(*f.chart), "") << c.what;
    }
}

TEST(LegacyFixer, LastFlagOnANonMarkEnd) {
    // The last piece carries the flag but is no end note, so there are no marks: the line keeps no
    // interval and gets a head-only note at that piece.
    auto line = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
    auto last = Child(line, Note(NoteKind::AIRCRUSH, LongAttribute::EX, 960, 4, 2, 100));
    last->extraFlag = AT;
    last->timeline = 2;
    line->timeline = 2;
    const auto f = Fix(line);
    // Without the head flag, the line is not replaced by an interval or a head-only head. Its
    // flagged last piece still becomes a note, and no finding is reported.
    EXPECT_EQ(line->crushInterval, 0);
    EXPECT_EQ(last->extraFlag, 0);
    const std::vector<std::array<int32_t, 4>> expected = {{960, 4, 2, 100}};
    EXPECT_EQ(AddedNotes(*f.chart), expected);
    EXPECT_TRUE(f.findings.empty());

    // With the head flag too, it is replaced: the head-only note and a finding.
    auto both = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
    both->extraFlag = AT;
    both->timeline = 2;
    auto bothLast = Child(both, Note(NoteKind::AIRCRUSH, LongAttribute::EX, 960, 4, 2, 100));
    bothLast->extraFlag = AT;
    bothLast->timeline = 2;
    const auto g = Fix(both);
    // Once the head is flagged too, the head turns head-only and a finding is reported, while the
    // added note is the same.
    EXPECT_EQ(both->crushInterval, kCrushIntervalHeadOnly);
    EXPECT_EQ(AddedNotes(*g.chart), expected);
    EXPECT_EQ(g.findings.size(), 1u);
}

// Three inputs are left unchanged: a line that already has a non-zero interval, a flagged
// AIR-CRUSH begin with no pieces, and a HOLD.
TEST(LegacyFixer, LinesThatAreLeftAlone) {
    auto withInterval = MakeLine({AT, {240}, 720, AT});
    withInterval->crushInterval = 120;
    auto childless = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    childless->extraFlag = AT;
    auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 0);
    Child(hold, Note(NoteKind::HOLD, LongAttribute::ST, 240));
    for (const auto& note : {withInterval, childless, hold}) {
        // The piece count is taken before fixing, because the fixer changes children in place.
        const size_t before = CountNotes(note->children);
        const auto f = Fix(note);
        EXPECT_EQ(f.chart->notes.size(), 1u);
        EXPECT_TRUE(f.findings.empty());
        EXPECT_EQ(CountNotes(note->children), before);
    }
    EXPECT_EQ(withInterval->extraFlag, AT);
}

TEST(LegacyFixer, SegmentsAndPendingPoints) {
    // Relay points after the last non-relay piece get no note; a segment of zero length puts its points
    // on its start; a line of relay points only keeps its last one as its end.
    auto line = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 2, 4);
    line->timeline = 2;
    // The begin at 0 and the LC at 0 make a zero-length segment. The relay at 0 is therefore
    // placed on the segment's start, which gives the expected x 2 and width 4.
    Child(line, Note(NoteKind::AIRCRUSH, LongAttribute::ST, 0, 0, 4))->timeline = 2;
    Child(line, Note(NoteKind::AIRCRUSH, LongAttribute::LC, 0, 6, 2))->timeline = 2;
    // This relay comes after the LC, which is the last non-relay piece, so it gets no note and the
    // LC stays as the only child.
    Child(line, Note(NoteKind::AIRCRUSH, LongAttribute::ST, 480, 0, 4))->timeline = 2;
    const auto f = Fix(line);
    const std::vector<std::array<int32_t, 4>> expected = {{0, 2, 4, 80}};
    EXPECT_EQ(AddedNotes(*f.chart), expected);
    ASSERT_EQ(line->children.size(), 1u);
    EXPECT_EQ(line->children[0]->longAttribute, LongAttribute::LC);

    auto relaysOnly = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    Child(relaysOnly, Note(NoteKind::AIRCRUSH, LongAttribute::ST, 240));
    Child(relaysOnly, Note(NoteKind::AIRCRUSH, LongAttribute::ST, 480));
    // With no end piece, the last relay at 480 is turned into the EN end.
    const auto g = Fix(relaysOnly);
    ASSERT_EQ(relaysOnly->children.size(), 1u);
    EXPECT_EQ(relaysOnly->children[0]->tick, 480);
    EXPECT_EQ(relaysOnly->children[0]->longAttribute, LongAttribute::EN);
    EXPECT_EQ(FindNoteTreeViolation(*g.chart), "");
}

TEST(LegacyFixer, AddedNotesTakeFreshIdsFromTheChart) {
    auto chart = ChuniChart::Create();
    chart->AddNote(MakeLine({AT, {240, 480}, 700, AT}));
    // The first line adds notes at 240, 480 and 700, and the unflagged line adds one at its relay
    // 100. That makes the four two-note lines counted below.
    chart->AddNote(MakeLine({0, {100}, 200, 0}));
    chart->RenumberIds();
    const int32_t before = chart->nextId;
    ProofreadFindingList findings;
    ChuniChartLegacyFixer::ReplaceUnevenAirCrush(chart, findings);
    std::set<int32_t> ids;
    size_t count = 0;
    ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr& n) {
        ids.insert(n->noteId);
        ++count;
    });
    // The set size equals the count only if no two notes in the whole tree share an id.
    EXPECT_EQ(ids.size(), count);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(chart->nextId, before + 2 * 4); // four added lines of two notes each
    // Added notes come after the original roots, in the order made.
    ASSERT_EQ(chart->notes.size(), 6u);
    EXPECT_EQ(chart->notes[2]->tick, 240);
    EXPECT_EQ(chart->notes[5]->tick, 100);
}

TEST(LegacyFixer, ExTapEffect) {
    auto chart = ChuniChart::Create();
    auto outsideIn = Note(NoteKind::ExTAP, 0, 0);
    outsideIn->direction = NoteDirection::OI;
    auto insideOut = Note(NoteKind::ExTAP, 0, 10);
    insideOut->direction = NoteDirection::IO;
    auto tap = Note(NoteKind::TAP, 0, 20);
    tap->direction = NoteDirection::OI;
    for (const auto& n : {outsideIn, insideOut, tap}) {
        chart->AddNote(n);
    }
    ProofreadFindingList findings;
    // Only the ExTAP with OI becomes C and gets finding code 20. An IO ExTAP and a TAP with OI are
    // not touched.
    ChuniChartLegacyFixer::ReplaceRemovedExTapEffect(chart, findings);
    EXPECT_EQ(outsideIn->direction, NoteDirection::C);
    EXPECT_EQ(insideOut->direction, NoteDirection::IO);
    EXPECT_EQ(tap->direction, NoteDirection::OI);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, 20);
    EXPECT_EQ(findings[0].object, outsideIn);
}

TEST(LegacyFixer, OnlyChartsOfTheOldFormat) {
    auto chart = ChuniChart::Create();
    auto exTap = Note(NoteKind::ExTAP, 0, 0);
    exTap->direction = NoteDirection::OI;
    chart->AddNote(exTap);
    chart->AddNote(MakeLine({AT, {240, 480}, 720, AT}));
    ProofreadFindingList findings;

    chart->header.formatVersion = 1;
    // At format version 1, neither fix runs: the ExTAP keeps OI and the even line keeps interval
    // 0.
    EXPECT_FALSE(ChuniChartLegacyFixer::NeedsFixing(*chart));
    EXPECT_FALSE(ChuniChartLegacyFixer::FixIfNeeded(chart, findings));
    EXPECT_EQ(exTap->direction, NoteDirection::OI);
    EXPECT_EQ(chart->notes[1]->crushInterval, 0);

    chart->header.formatVersion = 0;
    EXPECT_TRUE(ChuniChartLegacyFixer::NeedsFixing(*chart));
    // At version 0, both fixes run. The even line gets 240 without a finding, so the one finding
    // is the ExTAP's code 20.
    EXPECT_TRUE(ChuniChartLegacyFixer::FixIfNeeded(chart, findings));
    EXPECT_EQ(exTap->direction, NoteDirection::C);
    EXPECT_EQ(chart->notes[1]->crushInterval, 240);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, 20);

    // A null chart gives false and touches the findings list it is given.
    EXPECT_FALSE(ChuniChartLegacyFixer::FixIfNeeded(nullptr, findings));
}

} // namespace
