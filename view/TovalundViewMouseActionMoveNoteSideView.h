#pragma once

#include "chart/ChuniNote.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// The pen on an air note in the side view (the air-height strip left of the lanes) drags it in time
// and air height.
class TovalundViewMouseActionMoveNoteSideView : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::MoveNoteSideView; }
    void Reset() override { heldNote.reset(); }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

    ChuniNotePtr heldNote;
    int32_t grabX = 0;
    int32_t grabY = 0;
};
