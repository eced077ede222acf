#pragma once

#include "view/TovalundViewMouseActionMoveNote.h"

// Shift+drag with the pen on an AIR-CRUSH body sets the AIR-CRUSH's interval to the distance from its
// begin to the pointer.
class TovalundViewMouseActionMoveAirCrushInterval : public TovalundViewMouseActionMoveNote {
public:
    int32_t GetActionType() const override { return MouseActionType::MoveAirCrushInterval; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
};
