// What the chart readers allocate for lengths and counts that a file promises but does not hold. This
// program replaces operator new (tests/support/AllocationProbe.cpp) to see every request.

#include "chart/ChuniChartTvxc.h"
#include "tests/chart/TvxcFileBytes.h"
#include "tests/support/AllocationProbe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Far more than any of the small files below needs, far less than any length they promise.
constexpr size_t kSmallRequest = 64 * 1024;

TEST(ReaderAllocation, HugeLengthsInANativeFileAllocateNothingLarge) {
    {
        // The probe sees a request of that size.
        AllocationProbe probe;
        const auto block = std::make_unique<char[]>(kSmallRequest);
        block[0] = 1;
        EXPECT_EQ(probe.Largest(), kSmallRequest);
    }
    // Lengths that promise gigabytes fail as soon as the bytes run out, before anything of that size
    // is asked for.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"event chunk", File(Chunk("evnt", "") + "evnt" + Hex("ffffffff") + "rimg" +
                             Hex("0100 0000 0100 0000 0400 0000 ffffff7f"))},
        {"meta text", File("meta" + Hex("ffffffff") + Hex("7469746c 0400ffff") + "abc")},
        {"note chunk", File("dat2" + Hex("ffffffff") + kTapRecord)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2 parser(c.bytes);
        AllocationProbe probe;
        EXPECT_FALSE(parser.Parse(chart, false));
        EXPECT_LT(probe.Largest(), kSmallRequest);
    }
}

} // namespace
