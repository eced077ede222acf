#pragma once

#include "render/CChartRenderer.h"

#include <cstdint>
#include <vector>

// Where the lanes and the air heights of one front-view frame lie, in DIPs. The 16 lanes run across the
// pane; air heights grow upward from `bottom`, scaled by the height zoom and shifted by the offset.
struct FrontViewLayout {
    int32_t laneLeft = 0;
    int32_t laneRight = 0;
    int32_t top = 24;
    int32_t bottom = 40;
    int32_t heightOffset = 0; // the height at the bottom edge is -heightOffset
    int32_t heightScale = 1;  // 1, 2, 4, 8 or 16

    double LaneToXd(double lane) const {
        const double c = lane / 16.0;
        return (1.0 - c) * laneLeft + c * laneRight;
    }
    int32_t LaneToX(double lane) const { return ChartViewLayout::Round(LaneToXd(lane)); }
    double HeightToYd(double height) const {
        const double f = (heightOffset + height) * heightScale / 360.0;
        return (1.0 - f) * bottom + f * top;
    }
    int32_t HeightToY(double height) const { return ChartViewLayout::Round(HeightToYd(height)); }
};

// The renderer of the front-view pane: the air notes at the edit cursor as a player sees them from the
// front, lanes across and air height upward. It draws AIR-SLIDE and AIR-CRUSH notes within 60 ticks of
// the cursor of the state it is attached to (the pane's own state, which holds the bound view's cursor)
// and answers which of the notes exactly at the cursor lies under a point. The note trees that can be
// near the cursor come from the renderer's root-note index, so neither costs a walk of the chart.
class CChartRendererFrontView : public CChartRenderer {
public:
    // Notes this many ticks or more from the cursor are not drawn.
    static constexpr int32_t kMarkTickRange = 60;
    // A note is hit within this many DIPs of its height line.
    static constexpr int32_t kHitTolerance = 4;
    static constexpr int32_t kMaxZoomLevel = 4;

    // Height scale, height snap (tenths) and the lowest offset of a zoom level (clamped to 0..4).
    static int32_t HeightScale(int32_t level);
    static int32_t HeightSnap(int32_t level);
    static int32_t LowestOffset(int32_t level);

    // Stores the level and the offset, first raising the offset to the level's lowest offset; the
    // offset is written back.
    void SetZoom(int32_t& offset, int32_t level);
    int32_t HeightOffset() const { return heightOffset_; }
    int32_t HeightZoomLevel() const { return heightZoomLevel_; }

    // The layout for the attached state's size; false (and a default layout) while unattached.
    bool ComputeFrontLayout(FrontViewLayout& layout) const;
    // The chart position under a point: lanes across the front layout, the snapped air height in
    // `height`, the cursor tick in `tick` and `snappedTick`. All zero while unattached.
    ChartPointPosition PointToChartPosition(int32_t x, int32_t y) const;
    // The AIR-CRUSH or AIR-SLIDE note exactly at the cursor tick under a point (DIPs), as a
    // `CHART_HIT_FRONT_NOTE`; `position` is filled whenever the renderer is attached.
    ChartHitInfo HitTest(int32_t x, int32_t y);
    // Paints one frame on the render target.
    void Draw();

private:
    // The AIR-SLIDE begin notes, then the root AIR-CRUSH begin notes, whose trees may meet low..high.
    void CollectBegins(int64_t low, int64_t high);
    bool Shown(const ChuniNote& note) const;
    void DrawGrid(const FrontViewLayout& layout);
    void DrawMark(const FrontViewLayout& layout, const ChuniNote& note, bool crush);
    bool HitNote(const FrontViewLayout& layout, const ChuniNotePtr& note, int32_t x, int32_t y,
                 float exactLane, ChartHitInfo& hit) const;

    int32_t heightOffset_ = 0;
    int32_t heightZoomLevel_ = 0;
    // Reused between frames.
    std::vector<const NoteSpanIndex::Entry*> roots_;
    std::vector<ChuniNotePtr> airSlides_;
    std::vector<ChuniNotePtr> airCrushes_;
};
