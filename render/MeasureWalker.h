#pragma once

#include "chart/ChuniChart.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// Walks the measures of a chart from measure 0 upward, taking each measure's signature change and
// measure breaker as it comes. Events for measures already passed (an unsorted list) are passed over,
// and signatures that describe no measure (a numerator or denominator that is not positive) keep the
// previous one; a measure is at least one tick long.
struct MeasureWalker {
    explicit MeasureWalker(const ChuniChart& chart) : chart(chart) {}

    const ChuniChart& chart;
    size_t beatIndex = 0;
    size_t breakerIndex = 0;
    int64_t numerator = 4;
    int64_t denominator = 4;
    int64_t length = 1920;
    // The signature change that took effect at the measure last entered, if any.
    std::shared_ptr<ChuniChartEventBeatChange> changed;

    // Enters `measure`: takes its events; true when a measure breaker stands there.
    bool TakeEvents(int64_t measure) {
        changed.reset();
        const auto& beats = chart.beatEvents;
        while (beatIndex < beats.size() && (!beats[beatIndex] || beats[beatIndex]->measure < measure)) {
            ++beatIndex;
        }
        if (beatIndex < beats.size() && beats[beatIndex]->measure == measure) {
            const auto& e = beats[beatIndex++];
            if (e->numerator > 0 && e->denominator > 0) {
                numerator = e->numerator;
                denominator = e->denominator;
                length = std::max<int64_t>(numerator * 1920 / denominator, 1);
                changed = e;
            }
        }
        const auto& breakers = chart.measBreakers;
        while (breakerIndex < breakers.size() &&
               (!breakers[breakerIndex] || breakers[breakerIndex]->measure < measure)) {
            ++breakerIndex;
        }
        if (breakerIndex < breakers.size() && breakers[breakerIndex]->measure == measure) {
            ++breakerIndex;
            return true;
        }
        return false;
    }

    // How many measures from `measure` on can be passed over without missing an event (at most `wanted`).
    int64_t SkippableMeasures(int64_t measure, int64_t wanted) const {
        int64_t skip = wanted;
        const auto& beats = chart.beatEvents;
        const auto& breakers = chart.measBreakers;
        if (beatIndex < beats.size() && beats[beatIndex]) {
            skip = std::min<int64_t>(skip, std::max<int64_t>(beats[beatIndex]->measure - measure, 0));
        }
        if (breakerIndex < breakers.size() && breakers[breakerIndex]) {
            skip = std::min<int64_t>(skip, std::max<int64_t>(breakers[breakerIndex]->measure - measure, 0));
        }
        return skip;
    }
};
