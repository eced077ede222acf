/*
 * Checks ChuniChart's conversions between ticks, measures and seconds against hand-worked tick
 * counts, and checks that MeasureTable agrees with them. MakeChart turns plain Tempo and Signature
 * rows into BPM and beat-change events and sorts them. Each test builds a fresh chart per case and
 * compares one or more conversions to expected values. Ticks run at 480 per quarter note, so a 4/4
 * measure is 1920 ticks, and a chart without events behaves as 4/4 at 120 BPM, where 1920 ticks
 * take 2 s. Later tests cover broken signatures and tempos, and values at the ends of the int32
 * range.
 */
#include "chart/ChuniChart.h"
#include "chart/TextReaderPostProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Positions as measure'offset in failure messages.
static void PrintTo(const MeasurePosition& p, std::ostream* out) {
    *out << p.measure << '\'' << p.offset;
}

namespace {

// One tempo row for MakeChart: the BPM in force from tick on.
struct Tempo {
    int32_t tick;
    double bpm;
};
// One time-signature row in force from measure on; a measure then lasts 1920 * numerator /
// denominator ticks, so 3/4 gives 1440 and 7/8 gives 1680.
struct Signature {
    int32_t measure;
    int32_t numerator;
    int32_t denominator;
};

// Either list may be empty, which leaves the chart's default 4/4 and 120 BPM.
ChuniChartPtr MakeChart(const std::vector<Tempo>& tempos, const std::vector<Signature>& signatures) {
    auto chart = ChuniChart::Create();
    for (const auto& t : tempos) {
        auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
        e->tick = t.tick;
        e->bpm = t.bpm;
        chart->AddBPMChange(e);
    }
    for (const auto& s : signatures) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = s.measure;
        e->numerator = s.numerator;
        e->denominator = s.denominator;
        chart->AddBeatChange(e);
    }
    // Sorting once after every event is added lets rows be given in any order; each test reads the
    // chart only after this.
    chart->SortEvents();
    return chart;
}

// 4/4 for measures 0-1, 3/4 for 2-3, 7/8 for 4-5, 4/4 from 6. Measure starts, by hand:
// 0, 1920, 3840, 5280, 6720, 8400, 10080, 12000.
const std::vector<Signature> kMixedSignatures = {{2, 3, 4}, {4, 7, 8}, {6, 4, 4}};

// One case: the signatures, a tick, and the measure and offset that TickToMeasurePosition should
// give for it; name labels failures.
struct MeasureCase {
    std::string name;
    std::vector<Signature> signatures;
    int32_t tick;
    MeasurePosition position;
};

TEST(ChartTiming, TickToMeasurePosition) {
    const std::vector<MeasureCase> cases = {
        {"zero", {}, 0, {0, 0}},
        {"plain 4/4", {}, 5759, {2, 1919}},
        {"3/4 start", {{0, 4, 4}, {2, 3, 4}}, 3840, {2, 0}},
        {"3/4 last tick", {{0, 4, 4}, {2, 3, 4}}, 5279, {2, 1439}},
        {"after 3/4 measure", {{0, 4, 4}, {2, 3, 4}}, 5280, {3, 0}},
        {"first event 3/4 inside", {{0, 3, 4}}, 100, {0, 100}},
        {"first event 3/4 next", {{0, 3, 4}}, 1440, {1, 0}},
        {"negative tick", {}, -100, {0, -100}},
        {"7/8 inside", kMixedSignatures, 8399, {4, 1679}},
        {"7/8 second measure", kMixedSignatures, 8400, {5, 0}},
        {"back to 4/4", kMixedSignatures, 10080, {6, 0}},
        {"last 7/8 tick", kMixedSignatures, 10079, {5, 1679}},
        {"4/4 after 7/8", kMixedSignatures, 12001, {7, 1}},
        {"3/4 in mixed", kMixedSignatures, 6000, {3, 720}},
    };
    for (const auto& c : cases) {
        auto chart = MakeChart({}, c.signatures);
        // A tick before 0 stays in measure 0 with a negative offset ({0, -100}). A signature at
        // measure 0 replaces 4/4 from the start, so tick 1440 opens measure 1.
        EXPECT_EQ(chart->TickToMeasurePosition(c.tick), c.position) << c.name;
    }
}

// The last tick of the range lies in the measure that starts before it, not in one that would start
// past the range; the one before it too. The chart's conversions and the measure arithmetic of the text
// formats agree.
TEST(ChartTiming, TheLastTicksLieInTheirMeasure) {
    // 1118481 full 4/4 measures end at 2147483520, leaving offset 127. With 7/8 from measure 2,
    // 2147483647 - 3840 = 2147479807; 1278261 measures of 1680 ticks reach 2147478480, which
    // leaves 1327 and gives measure 2 + 1278261.
    constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
    const std::vector<MeasureCase> cases = {
        {"4/4", {}, kLast, {1118481, 127}},
        {"4/4, the tick before", {}, kLast - 1, {1118481, 126}},
        {"3/4", {{0, 3, 4}}, kLast, {1491308, 127}},
        {"13/16", {{0, 13, 16}}, kLast, {1376592, 127}},
        {"7/8 from measure 2", {{0, 4, 4}, {2, 7, 8}}, kLast, {1278263, 1327}},
        {"7/8 from measure 2, the tick before", {{0, 4, 4}, {2, 7, 8}}, kLast - 1, {1278263, 1326}},
        {"a signature past the range", {{0, 4, 4}, {2000000, 3, 4}}, kLast, {1118481, 127}},
        {"a signature from the last measure", {{0, 4, 4}, {1118481, 1, 4}}, kLast, {1118481, 127}},
    };
    for (const auto& c : cases) {
        auto chart = MakeChart({}, c.signatures);
        EXPECT_EQ(chart->TickToMeasurePosition(c.tick), c.position) << c.name;
        EXPECT_EQ(chart->TickToMeasure(c.tick), c.position.measure) << c.name;
        // The measure's start, tick minus offset (2147483520 in the 4/4 case), must come back
        // exact even though the following measure would start past the int32 range.
        EXPECT_EQ(chart->MeasureToTick(c.position.measure), c.tick - c.position.offset) << c.name;
        // MeasureTable, built from the chart's beat events, is the measure arithmetic used by the
        // text formats, and it must yield the same position.
        const MeasureTable table(chart->beatEvents);
        EXPECT_EQ(table.PositionOfTick(c.tick), c.position) << c.name;
    }
}

TEST(ChartTiming, MeasureToTickAndBack) {
    struct Case {
        std::vector<Signature> signatures;
        int32_t measure;
        int32_t tick;
    };
    const std::vector<Case> cases = {
        {{}, 3, 5760},
        {{{0, 4, 4}, {2, 3, 4}}, 3, 5280},
        {kMixedSignatures, 4, 6720},
        {kMixedSignatures, 5, 8400},
        {kMixedSignatures, 6, 10080},
        {kMixedSignatures, 7, 12000},
        {kMixedSignatures, 0, 0},
    };
    for (const auto& c : cases) {
        auto chart = MakeChart({}, c.signatures);
        EXPECT_EQ(chart->MeasureToTick(c.measure), c.tick) << "measure " << c.measure;
        // The first tick of a measure lies in that measure; the tick before it in the one before.
        EXPECT_EQ(chart->TickToMeasure(c.tick + 1), c.measure) << "measure " << c.measure;
        // Measure 0 has no measure before it, since a tick before 0 still lies in measure 0.
        if (c.measure > 0) {
            EXPECT_EQ(chart->TickToMeasure(c.tick - 1), c.measure - 1) << "measure " << c.measure;
        }
    }
    auto plain = MakeChart({}, {});
    // 5759 is the last tick of measure 2 (3840..5759); 6719 is the last tick of the 3/4 measure 3
    // (5280..6719).
    EXPECT_EQ(plain->TickToMeasure(5759), 2);
    auto mixed = MakeChart({}, kMixedSignatures);
    EXPECT_EQ(mixed->TickToMeasure(6720), 4);
    EXPECT_EQ(mixed->TickToMeasure(6719), 3);
}

TEST(ChartTiming, TicksAndSeconds) {
    struct Case {
        std::string name;
        std::vector<Tempo> tempos;
        int32_t tick;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"default tempo", {}, 1920, 2.0},
        {"half second", {}, 480, 0.5},
        {"negative tick", {}, -480, -0.5},
        {"240 after a measure", {{1920, 240.0}}, 3840, 3.0},
        {"first event late", {{960, 60.0}}, 960, 1.0},
        {"first event late, after", {{960, 60.0}}, 1440, 2.0},
        {"three tempos", {{0, 120.0}, {1920, 240.0}, {3840, 60.0}}, 4320, 4.0},
    };
    // Each case is checked both ways, and the chosen ticks convert exactly. In "three tempos",
    // 1920 ticks at 120 BPM take 2 s, 1920 at 240 take 1 s and 480 at 60 take 1 s, 4 s in all;
    // "first event late" runs at the default 120 BPM up to tick 960.
    for (const auto& c : cases) {
        auto chart = MakeChart(c.tempos, {});
        EXPECT_DOUBLE_EQ(chart->TickToSeconds(c.tick), c.seconds) << c.name;
        EXPECT_EQ(chart->SecondsToTick(c.seconds), c.tick) << c.name;
    }
    auto plain = MakeChart({}, {});
    // At 120 BPM a second is 960 ticks, so 0.0015 s is 1.44 ticks.
    EXPECT_EQ(plain->SecondsToTick(1.0), 960);
    // Truncation toward zero.
    EXPECT_EQ(plain->SecondsToTick(0.0015), 1);
    EXPECT_EQ(plain->SecondsToTick(-0.0015), -1);
}

TEST(ChartTiming, GetObjectTick) {
    auto chart = MakeChart({}, {{0, 4, 4}, {2, 3, 4}});
    auto note = ChuniChartObject::create<ChuniNote>();
    note->tick = 77;
    auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    speed->tick = 88;
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 3;
    auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
    breaker->measure = 2;
    auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    image->tick = 500;
    EXPECT_EQ(chart->GetObjectTick(note), 77);
    EXPECT_EQ(chart->GetObjectTick(speed), 88);
    // A beat change at measure 3 maps to that measure's start: 3840 for two 4/4 measures plus 1440
    // for the 3/4 one.
    EXPECT_EQ(chart->GetObjectTick(beat), 5280);
    // A measure breaker, a reference image (despite its tick of 500) and null all give 0.
    EXPECT_EQ(chart->GetObjectTick(breaker), 0);
    EXPECT_EQ(chart->GetObjectTick(image), 0);
    EXPECT_EQ(chart->GetObjectTick(nullptr), 0);
}

// Charts that cannot describe time must still give finite, defined answers. Signatures with a zero or
// negative part and tempos that are not positive numbers are passed over.
TEST(ChartTiming, DegenerateSignaturesArePassedOver) {
    const std::vector<std::vector<Signature>> broken = {
        {{1, 0, 4}}, // the factory's numerator
        {{1, 4, 0}}, {{1, -3, 4}}, {{1, 0, 0}}, {{0, 0, 1}},
    };
    for (const auto& signatures : broken) {
        auto chart = MakeChart({}, signatures);
        // Each broken list leaves the default 4/4, so measure 3 starts at 5760, and tick 5000 lies
        // 1160 into measure 2, which starts at 3840.
        EXPECT_EQ(chart->MeasureToTick(3), 5760);
        EXPECT_EQ(chart->TickToMeasure(5000), 2);
        EXPECT_EQ(chart->TickToMeasurePosition(5000), (MeasurePosition{2, 1160}));
    }
    // The signature in force before a broken one stays.
    auto chart = MakeChart({}, {{0, 3, 4}, {2, 0, 4}});
    // The 3/4 from measure 0 stays in force, so measure 3 starts at 3 * 1440.
    EXPECT_EQ(chart->MeasureToTick(3), 4320);
    EXPECT_EQ(chart->TickToMeasurePosition(4320), (MeasurePosition{3, 0}));
}

TEST(ChartTiming, DegenerateTemposArePassedOver) {
    for (double bpm : {0.0, -120.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto chart = MakeChart({{960, bpm}}, {});
        // The bad tempo at tick 960 is ignored and 120 BPM holds throughout, so 1920 ticks take 2
        // s in both directions.
        EXPECT_DOUBLE_EQ(chart->TickToSeconds(1920), 2.0) << bpm;
        EXPECT_EQ(chart->SecondsToTick(2.0), 1920) << bpm;
    }
    auto chart = MakeChart({{0, 240.0}, {960, 0.0}}, {});
    // The zero at 960 is passed over and 240 BPM stays, so 1920 ticks take 1 s.
    EXPECT_DOUBLE_EQ(chart->TickToSeconds(1920), 1.0);
}

TEST(ChartTiming, ExtremeValuesSaturate) {
    auto plain = MakeChart({}, {});
    // NaN gives 0, and values past int32 clamp to its ends.
    EXPECT_EQ(plain->SecondsToTick(std::nan("")), 0);
    EXPECT_EQ(plain->SecondsToTick(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(plain->SecondsToTick(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(plain->MeasureToTick(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(plain->MeasureToTick(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());

    // A signature of 2147483647/1 makes one measure far longer than the int32 range, so measure 5
    // saturates and every int32 tick lies in measure 0. At 1e-300 BPM, one second is far less than
    // a tick, and 1920 ticks take more than 1e300 s.
    auto huge = MakeChart({{0, 1e-300}}, {{0, std::numeric_limits<int32_t>::max(), 1}});
    EXPECT_EQ(huge->MeasureToTick(5), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(huge->TickToMeasure(std::numeric_limits<int32_t>::max()), 0);
    EXPECT_EQ(huge->SecondsToTick(1.0), 0);
    EXPECT_GT(huge->TickToSeconds(1920), 1e300);

    // A signature far below one tick per measure still yields positions.
    auto tiny = MakeChart({}, {{0, 1, 1 << 30}});
    const MeasurePosition p = tiny->TickToMeasurePosition(1000);
    // Each tick spans many measures, so the position lands on a measure start with offset 0.
    EXPECT_EQ(p.offset, 0);
    EXPECT_EQ(p.measure, 559240533); // 1000 / 1920 * 2^30, truncated

    // Events at the ends of the int32 range.
    auto far =
        MakeChart({{std::numeric_limits<int32_t>::min(), 60.0}, {std::numeric_limits<int32_t>::max(), 300.0}},
                  {{std::numeric_limits<int32_t>::min(), 5, 4}, {std::numeric_limits<int32_t>::max(), 3, 8}});
    // Only TickToSeconds' result is checked; the other calls only have to return, with events
    // placed at both int32 ends.
    for (int32_t tick :
         {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()}) {
        const double seconds = far->TickToSeconds(tick);
        EXPECT_FALSE(std::isnan(seconds));
        (void)far->SecondsToTick(seconds);
        (void)far->TickToMeasure(tick);
        (void)far->TickToMeasurePosition(tick);
    }
    // The last measure number still saturates at the largest tick despite the signatures at both
    // ends.
    EXPECT_EQ(far->MeasureToTick(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}

} // namespace
