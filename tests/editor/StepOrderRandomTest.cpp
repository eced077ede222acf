// Random edit sequences through the document's edit operations, with the undo and redo commands between
// them: after every step the chart is the one the pass over the whole chart gives (roots, pieces and
// events in their order, curve caches and re-sort marks included), though the commands put in order only
// what the step touched. So is it after steps of every size on a large chart, which the commands put in
// order either way.

#include "tests/editor/StepOrderTwins.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kRuns = 300;
constexpr int kOperations = 40;

bool UndoCommand(CTovalundDoc& doc, bool undo) {
    return undo ? doc.UndoAndRefresh() : doc.RedoAndRefresh();
}

class StepOrderRandom : public ::testing::TestWithParam<uint32_t> {};

TEST_P(StepOrderRandom, UndoAndRedoGiveTheChartOfTheWholeChartPass) {
    std::mt19937 random(GetParam());
    for (int run = 0; run < kRuns; ++run) {
        StepOrderTwins twins;
        ASSERT_TRUE(twins.Run(random, kOperations, UndoCommand))
            << "seed " << GetParam() << ", run " << run << ": " << twins.fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StepOrderRandom, ::testing::Values(1u, 67u, 20261215u));

TEST(StepOrderLargeChart, StepsOfEverySizeGiveTheChartOfTheWholeChartPass) {
    StepOrderTwins twins;
    std::vector<bool> wholeChart;
    ASSERT_TRUE(twins.RunOnLargeChart(100000, UndoCommand, wholeChart)) << twins.fault;
    // Both ways were taken.
    EXPECT_NE(std::count(wholeChart.begin(), wholeChart.end(), true), 0);
    EXPECT_NE(std::count(wholeChart.begin(), wholeChart.end(), false), 0);
}

} // namespace
