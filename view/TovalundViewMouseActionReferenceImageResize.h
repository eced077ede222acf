#pragma once

#include "view/TovalundViewMouseActionReferenceImageMove.h"

// The pen drags the upper or lower end of a reference image's handle column; an image is never shorter
// than 120 ticks.
class TovalundViewMouseActionReferenceImageResize : public TovalundViewMouseActionReferenceImageMove {
public:
    static constexpr int32_t kMinimumLength = 120;

    int32_t GetActionType() const override { return MouseActionType::ReferenceImageResize; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
};
