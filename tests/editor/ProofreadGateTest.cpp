// The rules the export gate runs and the proofreading command offers.

#include "editor/ProofreadGate.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProofreadGate, TheCommandOffersFifteenRulesInListOrder) {
    const auto chart = ChuniChart::Create();
    const ProofreadRuleList rules = MakeOfferedProofreadRules(chart);
    std::vector<int32_t> ids;
    for (const auto& rule : rules) {
        ASSERT_NE(rule, nullptr);
        ids.push_back(rule->GetId());
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18}));
}

// The gate's rules in their order, before any sorting: widths (only below EXVER 1), the long-note order,
// then overlaps.
TEST(ProofreadGate, WidthsThenOrderThenOverlaps) {
    auto chart = ChuniChart::Create();
    auto overlapA = MakeNote(NoteKind::TAP, 0, 0, 0, 4);
    auto overlapB = MakeNote(NoteKind::FLICK, 0, 0, 2, 4);
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 960, 0, 4);
    auto early = MakeNote(NoteKind::HOLD, LongAttribute::EN, 960, 0, 4);
    hold->AddChild(early);
    auto wide = MakeNote(NoteKind::TAP, 0, 1920, 8, 5);
    for (const auto& n : {overlapA, overlapB, hold, wide}) {
        chart->AddNote(n);
    }
    struct Case {
        int32_t exVersion;
        bool exLong;
        std::vector<std::pair<ChuniNotePtr, int32_t>> expected;
    };
    const Case cases[] = {
        {0, false, {{wide, 6}, {early, 19}, {overlapA, 7}, {overlapB, 7}}},
        {0, true, {{wide, 6}, {early, 19}, {overlapA, 7}, {overlapB, 7}}},
        {1, false, {{early, 19}, {overlapA, 7}, {overlapB, 7}}},
        {2, false, {{early, 19}, {overlapA, 7}, {overlapB, 7}}},
    };
    for (const auto& c : cases) {
        chart->header.exVersion = c.exVersion;
        chart->header.exLong = c.exLong;
        ProofreadFindingList findings;
        RunExportGate(chart, findings);
        ASSERT_EQ(findings.size(), c.expected.size()) << c.exVersion;
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].object, c.expected[i].first) << c.exVersion << " #" << i;
            EXPECT_EQ(findings[i].code, c.expected[i].second) << c.exVersion << " #" << i;
        }
    }
}

class ProofreadCommand : public EditorFixture {};

TEST_F(ProofreadCommand, RulesAreNamedFromTheShellsStringTable) {
    fakes.app.proofreadAnswer = false;
    EXPECT_TRUE(doc.RunProofreading());
    EXPECT_EQ(fakes.app.offeredIds,
              (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18}));
    ASSERT_EQ(fakes.app.offeredNames.size(), 15u);
    EXPECT_EQ(fakes.app.offeredNames[5], u"ベジェ曲線禁止");
}

TEST_F(ProofreadCommand, EveryCheckedRuleRunsThenTheOrderRuleAndTheListIsSortedByTick) {
    doc.chart->header.exLong = true;
    doc.chart->header.exVersion = 0;
    // Tick 1920: a SLIDE of width 5 that neither moves nor changes width (rules 1-4 on its begin and end,
    // rule 9), its end before its relay point (rule 19).
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 1920, 0, 5);
    auto relay = Child(slide, NoteKind::SLIDE, LongAttribute::ST, 2400, 0, 5);
    auto slideEnd = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 2400, 0, 5);
    // Tick 0: a down AIR on an ExTAP pointing down (rules 12, 14), which sits on a HOLD's begin (rule 18).
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 8, 4);
    Child(hold, NoteKind::HOLD, LongAttribute::EN, 480, 8, 4);
    auto ex = Root(NoteKind::ExTAP, 0, 0, 8, 4);
    ex->direction = NoteDirection::D;
    auto air = Child(ex, NoteKind::AIR, 0, 0, 8, 4);
    air->direction = NoteDirection::D;
    fakes.app.proofreadChecks.assign(15, 1);
    EXPECT_FALSE(doc.RunProofreading());

    std::vector<std::pair<ChuniChartObject*, int32_t>> found;
    for (const auto& f : doc.findings) {
        found.emplace_back(f.object.get(), f.code);
    }
    // Rules in list order, each in its walk order; then sorted by tick, keeping that order at equal ticks.
    const std::vector<std::pair<ChuniChartObject*, int32_t>> expected = {
        {ex.get(), 12},   {air.get(), 14},     {hold.get(), 18},    {slide.get(), 1},
        {slide.get(), 2}, {slide.get(), 3},    {slide.get(), 4},    {slide.get(), 9},
        {relay.get(), 1}, {slideEnd.get(), 1}, {relay.get(), 2},    {slideEnd.get(), 2},
        {relay.get(), 3}, {slideEnd.get(), 3}, {slideEnd.get(), 4}, {slideEnd.get(), 19},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(fakes.app.proofread.bound, &doc);
    EXPECT_EQ(fakes.app.proofread.listed, expected.size());
}

} // namespace
