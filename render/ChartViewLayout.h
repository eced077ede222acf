#pragma once

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"
#include "editor/ChartHitInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Where the lanes, the side view and the visible ticks of one frame of the chart view lie, in view DIPs
// (x to the right, y downward). Ticks grow upward: a later tick lies higher on the screen.
struct ChartViewLayout {
    int32_t laneLeft = 0;      // left edge of lane 0
    int32_t laneTop = 0;       // always 0
    int32_t laneRight = 0;     // right edge of lane 15
    int32_t laneBottom = 0;    // view height
    int32_t sideLeft = 0;      // side view: air height 360
    int32_t sideTop = 0;       // always 0
    int32_t sideRight = 0;     // side view: air height 0
    int32_t sideBottom = 0;    // view height
    int32_t firstTick = 0;     // tick at the bottom edge (may be negative)
    int32_t lastTick = 0;      // tick at the top edge
    int32_t visibleTicks = 10; // at least 10

    bool operator==(const ChartViewLayout&) const = default;

    // Rounds to the nearest integer, halves away from zero, saturating at the int32 range.
    static int32_t Round(double value) { return TruncateToInt32(std::round(value)); }
    // Truncates toward zero, saturating at the int32 range.
    static int32_t Trunc(double value) { return TruncateToInt32(value); }

    // Unrounded mappings in double precision.
    double TickToYd(double tick) const {
        const double d = (tick - firstTick) / static_cast<double>(visibleTicks);
        return (1.0 - d) * laneBottom + d * laneTop;
    }
    double LaneToXd(double lane) const {
        const double c = lane / 16.0;
        return (1.0 - c) * laneLeft + c * laneRight;
    }
    double HeightToSideXd(double height) const {
        const double h = height / 360.0;
        return (1.0 - h) * sideRight + h * sideLeft;
    }

    // Rounded pixel positions: Y(t), X(c) and S(h).
    int32_t TickToY(double tick) const { return Round(TickToYd(tick)); }
    int32_t LaneToX(double lane) const { return Round(LaneToXd(lane)); }
    int32_t HeightToSideX(double height) const { return Round(HeightToSideXd(height)); }

    // The same in single precision without rounding: Yf(t) and Xf(c).
    float TickToYf(double tick) const {
        const float d = static_cast<float>((tick - firstTick) / static_cast<double>(visibleTicks));
        return (1.0f - d) * static_cast<float>(laneBottom) + d * static_cast<float>(laneTop);
    }
    float LaneToXf(double lane) const {
        const float c = static_cast<float>(lane / 16.0);
        return (1.0f - c) * static_cast<float>(laneLeft) + c * static_cast<float>(laneRight);
    }

    bool TickVisible(int64_t tick) const { return tick >= firstTick && tick <= lastTick; }
    // A span of ticks meets the visible range.
    bool SpanVisible(int64_t low, int64_t high) const { return low <= lastTick && high >= firstTick; }
    // A long note meets the visible range: its begin tick at or before the last visible tick, the tick of
    // its last child at or after the first.
    bool LongNoteVisible(const ChuniNote& note) const { return SpanVisible(note.tick, LastChildTick(note)); }
};

// Geometry of the renderer's own vertical scroll bar.
struct ChartScrollBarGeometry {
    ChartRect upButton;
    ChartRect thumb;
    ChartRect track;
    ChartRect downButton;
    ChartRect strip;
    int32_t range = 0;    // scroll range in ticks
    int32_t page = 0;     // page size in ticks (the visible ticks)
    int32_t position = 0; // thumb position in ticks, counted from the top
};

// Chart-space bounds of one object or of a set. An object without lane extent has laneLow == laneHigh.
struct ChartObjectBounds {
    float laneLow = 0.0f;
    int32_t tickLow = 0;
    float laneHigh = 0.0f;
    int32_t tickHigh = 0;

    bool operator==(const ChartObjectBounds&) const = default;
};

// Ticks of the bottom margin, the space below tick 0 at the start of the chart, per zoom level.
int32_t ZoomBottomMargin(int32_t zoomLevel);
// Divisor of the tick scale per zoom level (1 at level 0 .. 160 at level 9).
int32_t ZoomDivisor(int32_t zoomLevel);
