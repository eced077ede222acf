#pragma once

#include "view/TovalundViewMouseAction.h"

// Ctrl+click with the pen or the range tool: adds the note (with the notes stacked on it at its tick) or
// the event to the selection, or takes it out again.
class TovalundViewMouseActionSelectNote2 : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::SelectNote2; }
    bool ClearsSelectionOnStart() const override { return false; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
};
