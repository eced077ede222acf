#pragma once

#include "view/TovalundViewMouseAction.h"

// The pen near the left or right edge of a note drags that edge; the pen then places notes of the
// width last dragged. A cancelled drag gives the pen its width back with the note's.
class TovalundViewMouseActionResizeNote : public TovalundViewMouseAction {
public:
    // The outer quarters of a note's head are its edges.
    static constexpr float kEdgeZone = 0.25f;

    int32_t GetActionType() const override { return MouseActionType::ResizeNote; }
    void Reset() override {
        rightEdge = false;
        penWidthBefore = 0;
    }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

    bool rightEdge = false;
    // The pen width when the drag began.
    int32_t penWidthBefore = 0;
};
