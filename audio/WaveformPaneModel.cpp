/*
 * Turns the chart and the decoded audio into what the waveform pane draws. WaveformTempoMap builds
 * tempo segments with their start seconds worked out once; SecondsAt turns ticks into chart time
 * for ComputeWaveformRows and WaveformPointerAt, and WaveformIndexAt turns that time into entry
 * indices. ComputeWaveformRows feeds each row's entries to RowStats, which turns them into x
 * positions. WalkWaveformGrid reads only the signature events and does not use the tempo map.
 */
#include "audio/WaveformPaneModel.h"

#include "base/SafeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Seconds of `ticks` at a tempo: a 4/4 measure of 1920 ticks lasts 60 / (bpm × 0.25) seconds.
double TicksToSeconds(double ticks, double bpm) {
    // Example: 1920 ticks at 120 BPM gives 1920 / 1920 / (120 × 0.25 / 60) = 1 / 0.5 = 2 seconds.
    return ticks / 1920.0 / (bpm * 0.25 / 60.0);
}

// Running figures for one row. Negative and non-negative entries are kept apart so that the left
// and right edges each come from their own side; min and max start at the extremes so that the
// first Add sets both.
struct RowStats {
    int64_t count = 0;
    double sum = 0.0;
    int64_t negatives = 0;
    double negativeSum = 0.0;
    double negativeSquares = 0.0;
    int64_t others = 0;
    double otherSum = 0.0;
    double otherSquares = 0.0;
    float minimum = std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::lowest();

    void Add(float v) {
        ++count;
        sum += v;
        if (v < 0.0f) {
            ++negatives;
            negativeSum += v;
            negativeSquares += double{v} * v;
        } else {
            ++others;
            otherSum += v;
            otherSquares += double{v} * v;
        }
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }

    // ComputeWaveformRows calls this only after at least one Add, so count is positive. x maps an
    // entry value v to half × (1 + v): −1 gives 0, 0 gives half, 1 gives the full width. The outer
    // and inner edges are clamped to the row's observed minimum and maximum.
    WaveformRow Row(float y, float half) const {
        const double negativeMean = negatives > 0 ? negativeSum / static_cast<double>(negatives) : 0.0;
        const double negativeRms =
            negatives > 0 ? std::sqrt(negativeSquares / static_cast<double>(negatives)) : 0.0;
        const double otherMean = others > 0 ? otherSum / static_cast<double>(others) : 0.0;
        const double otherRms = others > 0 ? std::sqrt(otherSquares / static_cast<double>(others)) : 0.0;
        auto x = [half](double v) { return static_cast<float>(half * (1.0 + v)); };
        WaveformRow row;
        row.y = y;
        row.meanX = x(sum / static_cast<double>(count));
        row.outerLeftX = x(std::max(2.0 * negativeMean, double{minimum}));
        row.outerRightX = x(std::min(2.0 * otherMean, double{maximum}));
        row.innerLeftX = x(std::max(-negativeRms, double{minimum}));
        row.innerRightX = x(std::min(otherRms, double{maximum}));
        return row;
    }
};

} // namespace

WaveformTempoMap::WaveformTempoMap(const ChuniChart& chart) {
    // The default segment (120 BPM from tick 0 at 0 seconds) is never replaced. segments_
    // therefore has at least one element, which SecondsAt relies on.
    segments_.push_back(Segment{});
    for (const auto& e : chart.bpmEvents) {
        if (!e || !std::isfinite(e->bpm) || e->bpm <= 0.0) {
            continue;
        }
        const Segment& last = segments_.back();
        const auto tick = static_cast<double>(e->tick);
        // An event before the latest segment's start is out of order and is passed over.
        if (tick < last.startTick) {
            continue;
        }
        const double seconds = last.startSeconds + TicksToSeconds(tick - last.startTick, last.bpm);
        // An event at tick 0 still pushes a segment of its own, because size() > 1 protects the
        // default. Example: 150 BPM at tick 0 and then 200 BPM at 1920 gives a second start of
        // 1920 / 1920 / (150 × 0.25 / 60) = 1.6 s.
        if (tick == last.startTick && segments_.size() > 1) {
            segments_.back().bpm = e->bpm; // a later event at the same tick wins
            continue;
        }
        segments_.push_back(Segment{tick, e->bpm, seconds});
    }
}

double WaveformTempoMap::SecondsAt(double tick) const {
    // The last segment starting at or before the tick; the first for ticks before 0.
    auto it = std::upper_bound(segments_.begin() + 1, segments_.end(), tick,
                               [](double t, const Segment& s) { return t < s.startTick; });
    // The search starts at begin() + 1, so it − 1 is never before begin(). Ticks before the second
    // segment's start, negative ones included, use the first segment.
    const Segment& s = *(it - 1);
    return s.startSeconds + TicksToSeconds(tick - s.startTick, s.bpm);
}

double WaveformLayout::TickToY(double tick) const {
    // The negated test also catches NaN, so a zero, negative or NaN span never divides.
    if (!(visibleTicks > 0.0)) {
        return bottomY;
    }
    // Example: bottomY 800, topY 0, bottomTick 0, visibleTicks 3840; tick 1920 gives 800 − 0.5 ×
    // 800 = 400.
    return bottomY - (tick - bottomTick) / visibleTicks * (bottomY - topY);
}

std::vector<WaveformGridLine> WalkWaveformGrid(const ChuniChart& chart, double bottomTick, double topTick) {
    std::vector<WaveformGridLine> lines;
    // Far beyond any tick, and no number: nothing to walk to.
    constexpr double kFar = 1e13;
    // The negated comparison also rejects NaN bounds.
    if (!(bottomTick <= topTick) || topTick < -kFar || bottomTick > kFar) {
        return lines;
    }
    bottomTick = std::max(bottomTick, -kFar);
    topTick = std::min(topTick, kFar);
    const auto& changes = chart.beatEvents;
    size_t next = 0;
    int64_t length = 1920;
    int64_t denominator = 4;
    int64_t start = 0;
    for (int64_t measure = 0; lines.size() < kMaxWaveformGridLines;) {
        // The signature of this measure.
        while (next < changes.size() && (!changes[next] || changes[next]->measure <= measure)) {
            const auto& e = changes[next++];
            if (e && e->measure == measure && e->numerator > 0 && e->denominator > 0) {
                // Example: 7/8 gives 7 × 1920 / 8 = 1680 ticks.
                length = int64_t{e->numerator} * 1920 / e->denominator;
                denominator = e->denominator;
            }
        }
        if (length < 1) {
            break; // a measure shorter than a tick would never move the walk on
        }
        if (static_cast<double>(start) > topTick) {
            // The first measure above the top: drawn (off the pane), then the walk ends.
            lines.push_back({start, WaveformGridKind::Measure, measure + 1});
            break;
        }
        if (static_cast<double>(start + length) < bottomTick) {
            // Below the pane: pass over as many measures as the signature allows at once.
            int64_t skip = static_cast<int64_t>(
                std::min((bottomTick - static_cast<double>(start)) / static_cast<double>(length), 1e12));
            // The jump stops at the next change so that its signature is read when its measure
            // comes; a jump of at least 1 keeps the walk moving.
            if (next < changes.size() && changes[next]) {
                skip = std::min<int64_t>(skip, changes[next]->measure - measure);
            }
            skip = std::max<int64_t>(skip, 1);
            start += skip * length;
            measure += skip;
            continue;
        }
        lines.push_back({start, WaveformGridKind::Measure, measure + 1});
        // The half beats inside the measure that lie on the pane: the k-th at k × 1920 / denominator / 2
        // ticks, the product divided, so that in 5/7 or 7/7 the beats land on the ticks the timing gives
        // them. Half beats shorter than a tick would only pile up on each other.
        if (denominator <= 960) {
            // Dividing twice rounds down at each step. Example: in 5/7 the measure is 1371 ticks;
            // k = 1 gives 274 / 2 = 137 and k = 2 gives 548 / 2 = 274.
            const auto offset = [denominator](int64_t k) { return k * 1920 / denominator / 2; };
            int64_t k = 1;
            if (static_cast<double>(start) < bottomTick) {
                // The first k whose line is at or above the bottom (the offset is k × 960 / denominator,
                // rounded down); need <= length keeps the product small.
                const auto need = static_cast<int64_t>(std::ceil(bottomTick - static_cast<double>(start)));
                // Example: start 0, bottomTick 500, denominator 4: (2000 + 959) / 960 = 3, and
                // offset(3) = 720, while offset(2) = 480 is below the bottom.
                k = std::max<int64_t>(k, (need * denominator + 959) / 960);
            }
            for (; offset(k) < length && static_cast<double>(start + offset(k)) <= topTick &&
                   lines.size() < kMaxWaveformGridLines;
                 ++k) {
                lines.push_back(
                    {start + offset(k), k % 2 == 0 ? WaveformGridKind::Beat : WaveformGridKind::HalfBeat, 0});
            }
        }
        start += length;
        ++measure;
    }
    return lines;
}

int64_t WaveformIndexAt(const WaveformData& data, double musicOffset, double seconds) {
    // Example: halfRate 22050, seconds 1.5, offset 0.5 gives 44100 × 1 = entry 44100.
    return TruncateToInt64(static_cast<double>(data.halfRate) * 2.0 * (seconds - musicOffset));
}

std::vector<WaveformRow> ComputeWaveformRows(const WaveformData& data, double musicOffset,
                                             const WaveformTempoMap& tempo, const WaveformLayout& layout,
                                             float width) {
    std::vector<WaveformRow> rows;
    const auto size = static_cast<int64_t>(data.length);
    if (size == 0 || !(layout.visibleTicks > 0.0)) {
        return rows;
    }
    if (!std::isfinite(musicOffset)) {
        // A non-finite offset would saturate every index, so it counts as 0.
        musicOffset = 0.0;
    }
    const float half = width / 2.0f;
    const double topTick = layout.TopTick();
    // These two bound the entries read in every segment.
    const int64_t firstVisible = WaveformIndexAt(data, musicOffset, tempo.SecondsAt(layout.bottomTick));
    const int64_t lastVisible = WaveformIndexAt(data, musicOffset, tempo.SecondsAt(topTick));
    const auto& segments = tempo.Segments();
    size_t budget = kMaxWaveformRows;
    for (size_t s = 0; s < segments.size() && budget > 0; ++s) {
        const double startTick = segments[s].startTick;
        const double endTick = s + 1 < segments.size() ? segments[s + 1].startTick : topTick;
        if (!(endTick > startTick)) {
            continue;
        }
        const int64_t first = WaveformIndexAt(data, musicOffset, tempo.SecondsAt(startTick));
        const int64_t end = WaveformIndexAt(data, musicOffset, tempo.SecondsAt(endTick));
        const int64_t count = end - first;
        const int64_t low = std::max<int64_t>(first, 0);
        const int64_t high = std::min(end, size);
        // Skips segments with no entries, with none inside the data, or outside the visible ones.
        if (count <= 0 || low >= high || low > lastVisible || high < firstVisible) {
            continue;
        }
        const double y0 = layout.TickToY(startTick);
        const double y1 = layout.TickToY(endTick);
        const double height = y0 - y1;
        // At least one entry per row, however few entries the segment spans.
        const int64_t perRow =
            height >= 1.0 ? std::max<int64_t>(TruncateToInt64(static_cast<double>(count) / height), 1)
                          : count;
        const int64_t stride = perRow / 1024 + 1;
        int64_t row = first;
        const int64_t lowest = std::max<int64_t>(firstVisible, 0);
        if (row < lowest) {
            // Rounding down to a multiple of perRow keeps row boundaries at first + n × perRow, so
            // the rows' y values match those of an unskipped walk.
            row += (lowest - row) / perRow * perRow; // rows wholly below the pane read nothing
        }
        bool past = false;
        // The budget counts every row looked at, including rows that read nothing.
        for (; row < end && !past && budget > 0; row += perRow, --budget) {
            RowStats stats;
            const int64_t rowEnd = std::min(row + perRow, end);
            for (int64_t i = row; i < rowEnd; i += stride) {
                if (i < firstVisible || i < 0) {
                    continue;
                }
                if (i > lastVisible || i >= size) {
                    // Every later entry of this segment also lies past, so the segment ends; later
                    // segments are still looked at.
                    past = true;
                    break;
                }
                stats.Add(data.Entry(static_cast<size_t>(i)));
            }
            if (stats.count == 0) {
                continue;
            }
            // Example: rowEnd halfway through the segment's count puts the row midway between y0
            // and y1.
            const double along = static_cast<double>(rowEnd - first) / static_cast<double>(count);
            rows.push_back(stats.Row(static_cast<float>(y0 + along * (y1 - y0)), half));
        }
    }
    return rows;
}

WaveformPointer WaveformPointerAt(const WaveformLayout& layout, const WaveformTempoMap& tempo, double y,
                                  double height) {
    WaveformPointer pointer;
    if (!(height > 0.0)) {
        return pointer;
    }
    // fraction runs from the top, so y 0 reads the top tick and y = height reads the bottom tick.
    pointer.fraction = y / height;
    pointer.seconds = tempo.SecondsAt(layout.bottomTick + (1.0 - pointer.fraction) * layout.visibleTicks);
    return pointer;
}
