// Random edit sequences through the document's edit operations, stepped through with the plug-in's Undo
// and Redo: after every step the chart is the one the pass over the whole chart gives (roots, pieces and
// events in their order, curve caches and re-sort marks included); also after steps of every size on a
// large chart.

#include "tests/editor/StepOrderTwins.h"
#include "tests/plugin/PluginTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kRuns = 300;
constexpr int kOperations = 40;

class UndoSlotsOrderRandom : public ::testing::TestWithParam<uint32_t> {};

TEST_P(UndoSlotsOrderRandom, UndoAndRedoGiveTheChartOfTheWholeChartPass) {
    std::mt19937 random(GetParam());
    for (int run = 0; run < kRuns; ++run) {
        StepOrderTwins twins;
        FakePluginView pluginView;
        {
            Ref<ITovalundPluginContext> context;
            *context.Out() = CTovalundPluginContextImpl::Create(twins.doc, &pluginView);
            PluginRunObjects objects(context.Get());
            ITovalundPluginUndoBuffer* slots = objects.undo.Get();
            // The plug-in's steps alternate with the undo command's.
            bool plugin = true;
            const bool ran = twins.Run(random, kOperations, [slots, &plugin](CTovalundDoc& doc, bool undo) {
                plugin = !plugin;
                if (plugin) {
                    return (undo ? slots->Undo() : slots->Redo()) == 1;
                }
                return undo ? doc.UndoAndRefresh() : doc.RedoAndRefresh();
            });
            ASSERT_TRUE(ran) << "seed " << GetParam() << ", run " << run << ": " << twins.fault;
        }
        ASSERT_EQ(PluginHostRegistry::LiveCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoSlotsOrderRandom, ::testing::Values(2u, 64u, 20261216u));

TEST(UndoSlotsOrderLargeChart, StepsOfEverySizeGiveTheChartOfTheWholeChartPass) {
    StepOrderTwins twins;
    FakePluginView pluginView;
    {
        Ref<ITovalundPluginContext> context;
        *context.Out() = CTovalundPluginContextImpl::Create(twins.doc, &pluginView);
        PluginRunObjects objects(context.Get());
        ITovalundPluginUndoBuffer* slots = objects.undo.Get();
        // Only the plug-in's Undo and Redo.
        std::vector<bool> wholeChart;
        const bool ran = twins.RunOnLargeChart(
            100000, [slots](CTovalundDoc&, bool undo) { return (undo ? slots->Undo() : slots->Redo()) == 1; },
            wholeChart);
        ASSERT_TRUE(ran) << twins.fault;
        EXPECT_NE(std::count(wholeChart.begin(), wholeChart.end(), true), 0);
        EXPECT_NE(std::count(wholeChart.begin(), wholeChart.end(), false), 0);
    }
    ASSERT_EQ(PluginHostRegistry::LiveCount(), 0u);
}

} // namespace
