#pragma once

#include "view/TovalundViewMouseAction.h"

// The eraser on a reference image's handle column removes the image at the button-up, when the pointer
// is still on it. Images keep no undo records: the removal marks the chart modified.
class TovalundViewMouseActionReferenceImageErase : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::ReferenceImageErase; }
    bool DeletesOnly() const override { return true; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) override { return true; }
    void Release(uint32_t keyFlags, ClientPoint point) override;
};
