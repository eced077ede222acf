#pragma once

#include "render/ChartViewLayout.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// A drag on the top or bottom handle of the selection frame scales the selected notes and speed events
// in time about the opposite edge.
class TovalundViewMouseActionResizeSelection2 : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::ResizeSelection2; }
    bool ClearsSelectionOnStart() const override { return false; }
    void Reset() override { bottomHandle = false; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void EndDrag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

    bool bottomHandle = false;
    ChartObjectBounds bounds;

private:
    void ScaleSelection();
};
