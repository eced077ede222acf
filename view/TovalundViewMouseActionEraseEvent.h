#pragma once

#include "view/TovalundViewMouseAction.h"

// The eraser on an event marker deletes the event at the button-up, when the pointer is still on it.
class TovalundViewMouseActionEraseEvent : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::EraseEvent; }
    bool DeletesOnly() const override { return true; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) override { return true; }
    void Release(uint32_t keyFlags, ClientPoint point) override;
};
