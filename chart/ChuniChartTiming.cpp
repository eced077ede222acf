#include "chart/ChuniChart.h"

#include "base/SafeMath.h"

#include <cmath>
#include <cstdint>

// Conversions between ticks, measures and seconds.
//
// Tempo and signature events that cannot describe time (a BPM that is not a positive finite number, a
// signature whose numerator or denominator is not positive) are passed over: the tempo or signature
// before them stays in force. Every other chart gives the plain arithmetic below; intermediate sums are
// kept in 64 bits or doubles and every result saturates into the int32 range.

namespace {
constexpr double kDefaultBpm = 120.0;

bool UsableBpm(const ChuniChartEventBPMChange& e) {
    return std::isfinite(e.bpm) && e.bpm > 0.0;
}

bool UsableBeat(const ChuniChartEventBeatChange& e) {
    return e.numerator > 0 && e.denominator > 0;
}

double BeatRatio(const ChuniChartEventBeatChange& e) {
    return static_cast<double>(e.numerator) / static_cast<double>(e.denominator);
}

// Ticks per second at a tempo, as 1920 / (b * 0.25 / 60) is the length of a 4/4 measure in seconds.
double SegmentSeconds(int64_t ticks, double bpm) {
    return static_cast<double>(ticks) / 1920.0 / (bpm * 0.25 / 60.0);
}
} // namespace

double ChuniChart::TickToSeconds(int32_t tick) const {
    int64_t previous = 0;
    double bpm = kDefaultBpm;
    double sum = 0.0;
    for (const auto& e : bpmEvents) {
        if (!UsableBpm(*e)) {
            continue;
        }
        if (e->tick > tick) {
            break;
        }
        sum += SegmentSeconds(e->tick - previous, bpm);
        previous = e->tick;
        bpm = e->bpm;
    }
    return SegmentSeconds(tick - previous, bpm) + sum;
}

int32_t ChuniChart::SecondsToTick(double seconds) const {
    int64_t previous = 0;
    double bpm = kDefaultBpm;
    double sum = 0.0;
    for (const auto& e : bpmEvents) {
        if (!UsableBpm(*e)) {
            continue;
        }
        const double end = SegmentSeconds(e->tick - previous, bpm) + sum;
        if (end > seconds) {
            break;
        }
        previous = e->tick;
        bpm = e->bpm;
        sum = end;
    }
    return TruncateToInt32((seconds - sum) * 1920.0 * (bpm * 0.25 / 60.0) + static_cast<double>(previous));
}

int32_t ChuniChart::MeasureToTick(int32_t measure) const {
    int64_t previous = 0;
    double ratio = 1.0;
    double sum = 0.0;
    for (const auto& e : beatEvents) {
        if (!UsableBeat(*e)) {
            continue;
        }
        if (e->measure > measure) {
            break;
        }
        sum += static_cast<double>((e->measure - previous) * 1920) * ratio;
        previous = e->measure;
        ratio = BeatRatio(*e);
    }
    return TruncateToInt32(static_cast<double>((measure - previous) * 1920) * ratio + sum);
}

int32_t ChuniChart::TickToMeasure(int32_t tick) const {
    double start = 0.0;
    int64_t previous = 0;
    double ratio = 1.0;
    for (const auto& e : beatEvents) {
        if (!UsableBeat(*e)) {
            continue;
        }
        const double end = static_cast<double>(
            TruncateToInt32(static_cast<double>(e->measure - previous) * (ratio * 1920.0) + start));
        if (end >= tick) {
            break;
        }
        start = end;
        previous = e->measure;
        ratio = BeatRatio(*e);
    }
    return TruncateToInt32((tick - start) / (ratio * 1920.0) + static_cast<double>(previous));
}

MeasurePosition ChuniChart::TickToMeasurePosition(int32_t tick) const {
    if (tick == 0) {
        return {0, 0};
    }
    int64_t start = 0;
    int64_t previous = 0;
    double ratio = 1.0;
    for (const auto& e : beatEvents) {
        if (!UsableBeat(*e)) {
            continue;
        }
        const int64_t end =
            start + TruncateToInt32(static_cast<double>((e->measure - previous) * 1920) * ratio);
        if (end >= tick) {
            break;
        }
        start = end;
        previous = e->measure;
        ratio = BeatRatio(*e);
    }
    const int64_t inside = tick - start;
    const int64_t measure = previous + TruncateToInt32(static_cast<double>(inside) / 1920.0 / ratio);
    // A measure shorter than one tick (a signature such as 1/4096) still counts as one tick long.
    int64_t length = TruncateToInt32(ratio * 1920.0);
    if (length < 1) {
        length = 1;
    }
    return {ClampToInt32(measure), static_cast<int32_t>(inside % length)};
}

int32_t ChuniChart::GetObjectTick(const std::shared_ptr<ChuniChartObject>& object) const {
    if (!object) {
        return 0;
    }
    if (auto* note = dynamic_cast<const ChuniNote*>(object.get())) {
        return note->tick;
    }
    if (auto* bpm = dynamic_cast<const ChuniChartEventBPMChange*>(object.get())) {
        return bpm->tick;
    }
    if (auto* timeline = dynamic_cast<const ChuniChartEventTimeline*>(object.get())) {
        return timeline->tick;
    }
    if (auto* speed = dynamic_cast<const ChuniChartEventNoteSpeedModifier*>(object.get())) {
        return speed->tick;
    }
    if (auto* beat = dynamic_cast<const ChuniChartEventBeatChange*>(object.get())) {
        return MeasureToTick(beat->measure);
    }
    return 0;
}
