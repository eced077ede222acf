#pragma once

#include "chart/ChuniChartObject.h"

#include <cstdint>
#include <memory>

// A rectangle in view DIPs. Right and bottom are exclusive wherever a point is tested against it.
struct ChartRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const ChartRect&) const = default;
    // No area: nothing can lie inside it.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Inclusive left and top, exclusive right and bottom.
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The chart position under a view point.
struct ChartPointPosition {
    int32_t lane = 0;        // exact lane clamped to 0..15, rounded down
    int32_t laneFloor = 0;   // the same as lane
    int32_t laneCeil = 0;    // the clamped exact lane rounded up
    float exactLane = 0.0f;  // unclamped lane coordinate (16 at the right edge of the lanes)
    int32_t height = 0;      // air height in the side view, 0..360 in steps of 10
    int32_t tick = 0;        // never below 0
    int32_t snappedTick = 0; // tick snapped to the snap grid counted from its measure's start

    bool operator==(const ChartPointPosition&) const = default;
};

// What a hit test found under a view point.
enum ChartHitKind : int32_t {
    CHART_HIT_NONE = 0,
    CHART_HIT_NOTE = 1,          // a note head, a child note, a CLICK line or an AIR arrow
    CHART_HIT_LONG_BODY = 2,     // body of a HOLD, SLIDE, AIR-HOLD, AIR-SLIDE or AIR-CRUSH (the begin note)
    CHART_HIT_SIDE_NOTE = 3,     // an AIR-SLIDE or AIR-CRUSH note in the side view
    CHART_HIT_SIDE_BODY = 4,     // an AIR-SLIDE or AIR-CRUSH body in the side view (the begin note)
    CHART_HIT_SELECTION = 6,     // inside the selection frame or the range selection
    CHART_HIT_SELECTION_TOP = 7, // scale handle on the frame's top edge (the later end)
    CHART_HIT_SELECTION_BOTTOM = 8, // scale handle on the frame's bottom edge (the earlier end)
    CHART_HIT_FRONT_NOTE = 9,       // a note in the front view
    CHART_HIT_TIMELINE = 10,
    CHART_HIT_NOTE_SPEED = 11,
    CHART_HIT_BPM = 12,
    CHART_HIT_BEAT = 13,
    CHART_HIT_REFERENCE_IMAGE = 14,      // middle of a reference image's handle column
    CHART_HIT_REFERENCE_IMAGE_EDGE = 15, // its top or bottom 20 DIPs (relativeY below 0.5: the top)
    CHART_HIT_SCROLL_STRIP = 16,
    CHART_HIT_SCROLL_THUMB = 17,
    CHART_HIT_SCROLL_PAGE_UP = 18,
    CHART_HIT_SCROLL_PAGE_DOWN = 19,
    CHART_HIT_SCROLL_LINE_UP = 20,
    CHART_HIT_SCROLL_LINE_DOWN = 21,
    // Handles of a floating curved slide, answered by its own hit test.
    CHART_HIT_CURVED_SLIDE_START = 22,
    CHART_HIT_CURVED_SLIDE_WIDTH = 23,
    CHART_HIT_CURVED_SLIDE_END = 24,
    CHART_HIT_CURVED_SLIDE_BUTTON1 = 25,
    CHART_HIT_CURVED_SLIDE_BUTTON2 = 26,
};

// The answer of a hit test at a view point. A plain record: the renderer, the front view and floating
// objects fill it; gestures keep a copy of the one that started them.
struct ChartHitInfo {
    bool hit = false;
    ChartPointPosition position; // filled whenever the renderer is attached, hit or not
    ChartRect objectRect;        // only the range-selection hover test fills it
    int32_t pointX = 0;
    int32_t pointY = 0;
    float relativeX = 0.0f; // 0 at the zone's left edge, 1 at its right edge
    float relativeY = 0.0f; // 0 at the zone's top edge, 1 at its bottom edge
    int32_t offsetX = 0;    // the point minus the zone's reference corner
    int32_t offsetY = 0;
    ChartHitKind kind = CHART_HIT_NONE;
    std::shared_ptr<ChuniChartObject> object; // the note, event or floating object hit

    void Clear() { *this = ChartHitInfo(); }
};
