#pragma once

#include "view/TovalundViewMouseActionSelect2.h"

// The eraser: a click deletes the note under the pointer; a band deletes what it encloses (through the
// view's delete command, as a step of its own).
class TovalundViewMouseActionEraseNotes2 : public TovalundViewMouseActionSelect2 {
public:
    int32_t GetActionType() const override { return MouseActionType::EraseNotes2; }
    bool UsesRawHitInfo() const override { return true; }
    bool DeletesOnly() const override { return true; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    void EndDrag(uint32_t keyFlags, ClientPoint point) override;
};
