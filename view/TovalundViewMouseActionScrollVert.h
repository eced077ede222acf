#pragma once

#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// The view's own scroll bar: the line buttons and the track scroll (again and again while held, through
// the repeat timer); the thumb is dragged. Offered while playing too.
class TovalundViewMouseActionScrollVert : public TovalundViewMouseAction {
public:
    // The thumb is dragged only farther than this many DIPs sideways of the press; beyond, the view
    // springs back to where the drag began.
    static constexpr int32_t kSnapBackDistance = 100;

    int32_t GetActionType() const override { return MouseActionType::ScrollVert; }
    bool HandlesAutoScroll() const override { return true; }
    bool WantsRepeatTimer() const override { return true; }
    bool ClearsSelectionOnStart() const override { return false; }
    void Reset() override { savedScrollTick = 0; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void EndDrag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

    int32_t savedScrollTick = 0;
};
