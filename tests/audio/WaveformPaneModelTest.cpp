// What the waveform pane draws: the measure grid, the waveform rows across a tempo change, and the time
// under the pointer; none of them may loop for ever on odd signatures, tempos or zoom.

#include "audio/WaveformPaneModel.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/editor/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

void AddBpm(ChuniChart& chart, int32_t tick, double bpm) {
    auto e = Event<ChuniChartEventBPMChange>();
    e->tick = tick;
    e->bpm = bpm;
    chart.AddBPMChange(e);
}

void AddBeat(ChuniChart& chart, int32_t measure, int32_t numerator, int32_t denominator) {
    auto e = Event<ChuniChartEventBeatChange>();
    e->measure = measure;
    e->numerator = numerator;
    e->denominator = denominator;
    chart.AddBeatChange(e);
}

// "#n@tick" for measure lines, "b" and "h" with the tick for beat and half-beat lines.
std::string Describe(const std::vector<WaveformGridLine>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (l.kind) {
        case WaveformGridKind::Measure:
            out += '#' + std::to_string(l.measureNumber) + '@' + std::to_string(l.tick);
            break;
        case WaveformGridKind::Beat:
            out += 'b' + std::to_string(l.tick);
            break;
        case WaveformGridKind::HalfBeat:
            out += 'h' + std::to_string(l.tick);
            break;
        }
    }
    return out;
}

} // namespace

TEST(WaveformGrid, Walks) {
    struct Case {
        std::string name;
        std::vector<std::array<int32_t, 3>> beats;
        double bottom;
        double top;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"4/4", {}, 0, 1000, "#1@0 h240 b480 h720 b960 #2@1920"},
        {"3/4 from measure 1, measure 0 ends on the bottom",
         {{1, 3, 4}},
         1920,
         3000,
         "#1@0 #2@1920 h2160 b2400 h2640 b2880 #3@3360"},
        {"6/8",
         {{0, 6, 8}},
         0,
         1440,
         "#1@0 h120 b240 h360 b480 h600 b720 h840 b960 h1080 b1200 h1320 #2@1440 #3@2880"},
        // The k-th line lies at k x 1920 / denominator / 2, the product divided: with an odd denominator
        // the lines fall where the chart's timing puts the beats, not a tick short.
        {"2/2", {{0, 2, 2}}, 0, 1920, "#1@0 h480 b960 h1440 #2@1920 #3@3840"},
        {"7/7",
         {{0, 7, 7}},
         0,
         1919,
         "#1@0 h137 b274 h411 b548 h685 b822 h960 b1097 h1234 b1371 h1508 b1645 h1782 #2@1920"},
        {"7/7 from a tick below the middle", {{0, 7, 7}}, 959, 1000, "#1@0 h960 #2@1920"},
        {"5/7", {{0, 5, 7}}, 0, 1400, "#1@0 h137 b274 h411 b548 h685 b822 h960 b1097 h1234 #2@1371 #3@2742"},
        {"5/7 in its second measure", {{0, 5, 7}}, 1971, 2071, "#2@1371 h2056 #3@2742"},
        {"3/9", {{0, 3, 9}}, 0, 700, "#1@0 h106 b213 h320 b426 h533 #2@640 #3@1280"},
        {"11/11 from measure 1",
         {{1, 11, 11}},
         3000,
         3900,
         "#2@1920 h3054 b3141 h3229 b3316 h3403 b3490 h3578 b3665 h3752 #3@3840 #4@5760"},
        {"n/0 and 0/n are passed over", {{1, 3, 0}, {2, 0, 4}}, 3700, 4100, "#2@1920 #3@3840 h4080 #4@5760"},
        {"a measure shorter than a tick ends the walk",
         {{2, 1, 4096}},
         0,
         10000,
         "#1@0 h240 b480 h720 b960 h1200 b1440 h1680 #2@1920 h2160 b2400 h2640 b2880 h3120 b3360 h3600"},
        {"half beats shorter than a tick", {{0, 1024, 1024}}, 0, 2000, "#1@0 #2@1920 #3@3840"},
        {"far up the chart", {}, 2e9, 2e9 + 200, "#1041667@1999998720 b2000000160 #1041668@2000000640"},
        {"a huge measure", {{0, 2147483647, 1}}, 1e9, 1e9 + 500, "#1@0 h1000000320 #2@4123168602240"},
        {"upside down", {}, 1000, 0, ""},
    };
    for (const Case& c : cases) {
        auto chart = ChuniChart::Create();
        for (const auto& b : c.beats) {
            AddBeat(*chart, b[0], b[1], b[2]);
        }
        EXPECT_EQ(Describe(WalkWaveformGrid(*chart, c.bottom, c.top)), c.expected) << c.name;
    }
}

TEST(WaveformTempo, SecondsAtTicks) {
    auto chart = ChuniChart::Create();
    AddBpm(*chart, 0, 120.0);
    AddBpm(*chart, 1920, 240.0);
    AddBpm(*chart, 2400, 0.0); // describes no tempo
    const WaveformTempoMap tempo(*chart);
    struct Case {
        double tick;
        double seconds;
    };
    for (const Case& c : {Case{-960, -1.0}, Case{0, 0.0}, Case{960, 1.0}, Case{1920, 2.0}, Case{2880, 2.5},
                          Case{5760, 4.0}}) {
        EXPECT_DOUBLE_EQ(tempo.SecondsAt(c.tick), c.seconds) << c.tick;
    }
    WaveformLayout layout{1000.0, 0.0, 0.0, 3840.0};
    const WaveformPointer pointer = WaveformPointerAt(layout, tempo, 250.0, 1000.0);
    EXPECT_DOUBLE_EQ(pointer.fraction, 0.25);
    EXPECT_DOUBLE_EQ(pointer.seconds, 2.5);
    EXPECT_EQ(WaveformPointerAt(layout, tempo, 250.0, 0.0).seconds, 0.0);
}

TEST(WaveformRows, FollowTheTempoMap) {
    // 120 BPM, then 240 BPM from 2 s on; 1000 entries a second; markers at 1.0 s and 2.5 s of chart time.
    auto chart = ChuniChart::Create();
    AddBpm(*chart, 1920, 240.0);
    const WaveformTempoMap tempo(*chart);
    std::vector<float> frames(8000, 0.0f);
    frames[1000] = 0.9f;
    frames[2500] = 0.9f;
    const WaveformData data = WaveformOf(frames, 1000);
    const WaveformLayout layout{1000.0, 0.0, 0.0, 3840.0};
    const auto rows = ComputeWaveformRows(data, 0.0, tempo, layout, 200.0f);
    ASSERT_FALSE(rows.empty());
    // Rows that show a marker lie at its tick: 1.0 s at tick 960, 2.5 s at tick 2880 (after the change).
    int nearFirst = 0;
    int nearSecond = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            ASSERT_LT(rows[i].y, rows[i - 1].y) << "bottom to top";
        }
        if (rows[i].outerRightX > 120.0f) { // silence stays at the centre, 100
            const bool first = std::fabs(rows[i].y - layout.TickToY(960)) <= 1.5;
            const bool second = std::fabs(rows[i].y - layout.TickToY(2880)) <= 1.5;
            EXPECT_TRUE(first || second) << "a marker at y " << rows[i].y;
            nearFirst += first ? 1 : 0;
            nearSecond += second ? 1 : 0;
        }
    }
    EXPECT_GE(nearFirst, 1);
    EXPECT_GE(nearSecond, 1);
    // The whole visible time is covered: 0 s at the bottom to 3 s at the top.
    EXPECT_NEAR(rows.front().y, 1000.0, 1.5);
    EXPECT_NEAR(rows.back().y, 0.0, 1.5);
}

TEST(WaveformRows, EnvelopeAndMean) {
    auto chart = ChuniChart::Create();
    const WaveformTempoMap tempo(*chart);
    std::vector<float> frames;
    for (int i = 0; i < 2000; ++i) {
        frames.push_back(i % 2 == 0 ? 0.5f : -0.25f);
    }
    const WaveformData data = WaveformOf(frames, 1000);
    const WaveformLayout layout{100.0, 0.0, 0.0, 1920.0}; // 2 s over 100 pixels: 20 entries a row
    const auto rows = ComputeWaveformRows(data, 0.0, tempo, layout, 200.0f);
    ASSERT_EQ(rows.size(), 100u);
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(row.meanX, 100.0f * (1.0f + 0.125f));
        EXPECT_FLOAT_EQ(row.outerLeftX, 100.0f * (1.0f - 0.25f)); // max(2 × −0.25, minimum −0.25)
        EXPECT_FLOAT_EQ(row.outerRightX, 100.0f * (1.0f + 0.5f)); // min(2 × 0.5, maximum 0.5)
        EXPECT_FLOAT_EQ(row.innerLeftX, 100.0f * (1.0f - 0.25f)); // max(−RMS 0.25, minimum)
        EXPECT_FLOAT_EQ(row.innerRightX, 100.0f * (1.0f + 0.5f)); // min(RMS 0.5, maximum)
    }
}

TEST(WaveformRows, StayBoundedAtAnyZoom) {
    auto chart = ChuniChart::Create();
    const WaveformTempoMap tempo(*chart);
    // 100 entries a second: fewer entries than pixel rows.
    const WaveformData data = WaveformOf(std::vector<float>(300, 0.5f), 100);
    struct Case {
        std::string name;
        WaveformLayout layout;
        double offset;
        size_t minRows;
        size_t maxRows;
    };
    const std::vector<Case> cases = {
        {"fewer entries than rows: one entry a row", {10000.0, 0.0, 0.0, 1920.0}, 0.0, 200, 200},
        {"a segment thinner than a pixel: one row", {1.0, 0.5, 0.0, 1920.0}, 0.0, 1, 1},
        {"far past the music", {1000.0, 0.0, 0.0, 1e9}, 0.0, 1, 1},
        {"music before the chart", {1000.0, 0.0, -1920.0, 3840.0}, -1.0, 200, 200},
        {"nothing visible", {1000.0, 0.0, 0.0, 0.0}, 0.0, 0, 0},
        {"zoomed in far", {1e6, 0.0, 100.0, 10.0}, 0.0, 1, 2},
    };
    for (const Case& c : cases) {
        const auto rows = ComputeWaveformRows(data, c.offset, tempo, c.layout, 100.0f);
        EXPECT_GE(rows.size(), c.minRows) << c.name;
        EXPECT_LE(rows.size(), c.maxRows) << c.name;
    }
    EXPECT_TRUE(ComputeWaveformRows(WaveformData{}, 0.0, tempo, cases[0].layout, 100.0f).empty());
}
