#pragma once

#include "render/ChartViewLayout.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// A drag inside the selection frame moves the selected notes and speed events in lane and time. The
// move is previewed while dragging and made at the drop, where a result that breaks a long note or puts
// two events of one kind on one tick is rolled back with a beep.
class TovalundViewMouseActionMoveSelection2 : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::MoveSelection2; }
    bool ClearsSelectionOnStart() const override { return false; }
    void Reset() override;
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void EndDrag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

    ChartObjectBounds bounds;
    float laneDelta = 0.0f;
    int32_t tickDelta = 0;

private:
    // Moves the selection by the deltas; false when the result is refused.
    bool MoveSelection();
};
