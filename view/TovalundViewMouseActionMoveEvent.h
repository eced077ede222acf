#pragma once

#include "view/TovalundViewMouseAction.h"

// The pen drags a BPM, timeline-speed or note-speed marker in time; a move onto another event of the
// same kind is refused by the document and the marker stays at its last place.
class TovalundViewMouseActionMoveEvent : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::MoveEvent; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) override { return true; }
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
};
