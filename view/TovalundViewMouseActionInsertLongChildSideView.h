#pragma once

#include "view/TovalundViewMouseActionMoveNoteSideView.h"

// The pen on an AIR-SLIDE or AIR-CRUSH body in the side view adds a point there, on the line between
// its neighbours; the drag then moves the new point in time and height.
class TovalundViewMouseActionInsertLongChildSideView : public TovalundViewMouseActionMoveNoteSideView {
public:
    int32_t GetActionType() const override { return MouseActionType::InsertLongChildSideView; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
};
