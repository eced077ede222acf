#pragma once

#include "chart/ChuniChartEvent.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// The pen drags a reference image along the chart by the middle of its handle column. Images keep no
// undo records: the change marks the chart modified, and Escape puts the image back.
class TovalundViewMouseActionReferenceImageMove : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::ReferenceImageMove; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

protected:
    // The image and where it lay when the drag began.
    ChuniChartEventReferenceImagePtr image_;
    int32_t startTick_ = 0;
    int32_t startLength_ = 0;
    // Stores the image's new span; marks the chart modified when it changed.
    void SetSpan(int32_t tick, int32_t length);
};
