#pragma once

#include "view/TovalundViewMouseAction.h"

// A double-click with the pen toggles an attribute of the note under it (AIR-CRUSH notes, the ends of
// AIR-HOLDs and AIR-SLIDEs, relay and control points) or opens the value dialog of the event marker
// under it.
class TovalundViewMouseActionNoteDblClk : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::NoteDblClk; }
    bool HandlesDoubleClick() const override { return true; }
    void Reset() override { armed = false; }
    bool CanStartDoubleClick(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool PressDoubleClick(uint32_t keyFlags, ClientPoint point) override;
    void AfterStart() override;

    bool armed = false;

private:
    void ToggleNote();
    void EditEvent();
};
