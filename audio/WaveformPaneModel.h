#pragma once

#include "chart/ChuniChart.h"
#include "editor/WaveformData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the waveform pane draws, computed without a toolkit: its tempo map, the measure grid, the
// waveform's rows and the time under the pointer. The pane only maps these to pixels it paints.

// The chart's tempo as the pane reads it: 120 BPM from tick 0 until the first tempo event, then each
// event's tempo until the next. Events that describe no tempo (not a positive finite BPM) or lie before
// the one in force are passed over.
class WaveformTempoMap {
public:
    struct Segment {
        double startTick = 0.0;
        double bpm = 120.0;
        double startSeconds = 0.0;
    };

    explicit WaveformTempoMap(const ChuniChart& chart);

    // The chart time at a tick: the seconds at the start of the segment holding it plus the rest at the
    // segment's tempo. The first segment serves ticks before 0, the last those after the last event.
    double SecondsAt(double tick) const;
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    std::vector<Segment> segments_; // never empty
};

// Where ticks fall in the pane: the lane area's bottom and top y and the ticks at those two edges, as
// the view's renderer lays them out for the pane's size.
struct WaveformLayout {
    double bottomY = 0.0;
    double topY = 0.0;
    double bottomTick = 0.0;
    double visibleTicks = 0.0;

    double TopTick() const { return bottomTick + visibleTicks; }
    // y of a tick (not rounded).
    double TickToY(double tick) const;
};

enum class WaveformGridKind { Measure, Beat, HalfBeat };

struct WaveformGridLine {
    int64_t tick = 0;
    WaveformGridKind kind = WaveformGridKind::Measure;
    int64_t measureNumber = 0; // 1-based; measure lines only
};

// Most grid lines one walk gives.
constexpr size_t kMaxWaveformGridLines = 100000;

// The measure grid between two ticks: measures walked from 0, a signature change at measure i setting
// the measure to numerator × 1920 / denominator ticks (integers) from i on, 4/4 before any. For each
// measure that ends at or above `bottomTick`: its start line, then the lines at k × 1920 / denominator / 2
// ticks (integers, in that order) for k = 1, 2, ... inside it, even k beats and odd k half beats; the walk
// stops after the first measure that starts above `topTick`. Signatures that describe no measure
// (numerator or denominator not positive) are passed over; a measure shorter than one tick ends the walk,
// and half beats shorter than one tick are not drawn.
std::vector<WaveformGridLine> WalkWaveformGrid(const ChuniChart& chart, double bottomTick, double topTick);

// One row of the waveform: its y and the x of the averaged point and of the two envelopes' edges.
struct WaveformRow {
    float y = 0.0f;
    float meanX = 0.0f;       // averaged mode: half width × (1 + mean)
    float outerLeftX = 0.0f;  // from max(2 × mean of the negative samples, minimum)
    float outerRightX = 0.0f; // to min(2 × mean of the other samples, maximum)
    float innerLeftX = 0.0f;  // from max(−RMS of the negative samples, minimum)
    float innerRightX = 0.0f; // to min(RMS of the other samples, maximum)
};

// Most rows one computation gives (a pane is a few thousand pixels tall).
constexpr size_t kMaxWaveformRows = size_t{1} << 16;

// The entry of chart time t: halved rate × 2 × (t − music offset), truncated (saturating).
int64_t WaveformIndexAt(const WaveformData& data, double musicOffset, double seconds);

// The waveform's rows from bottom to top. The time axis is cut at the tempo events (the last segment
// ends at the top tick); each segment that reaches the visible entries is cut into rows of N entries,
// N = its entry count / its height in pixels (at least 1), reading every (N / 1024 + 1)-th entry of the
// visible ones; a row's y is that of its end entry, linear within the segment. Rows that read nothing
// are left out; at most `kMaxWaveformRows` rows are looked at.
std::vector<WaveformRow> ComputeWaveformRows(const WaveformData& data, double musicOffset,
                                             const WaveformTempoMap& tempo, const WaveformLayout& layout,
                                             float width);

// The pointer at `y` (from the top of a pane `height` high): the fraction of the height and the chart
// time under it.
struct WaveformPointer {
    double fraction = 0.0;
    double seconds = 0.0;
};
WaveformPointer WaveformPointerAt(const WaveformLayout& layout, const WaveformTempoMap& tempo, double y,
                                  double height);
