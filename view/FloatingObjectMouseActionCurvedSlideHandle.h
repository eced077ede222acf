#pragma once

#include "render/FloatingObjectCurvedSlide.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// Shapes a floating curved slide by its handles: a drag of the start handle moves the slide's start
// (tick and lane), of the width handle its width, of the end handle where it ends; a click on either
// toggle flips that symmetry. Every change repaints the view at once. Nothing is recorded for undo: the
// slide is not part of the chart until it is committed.
class FloatingObjectMouseActionCurvedSlideHandle : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::FloatingCurvedSlideHandle; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void Reset() override { slide_.reset(); }
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

private:
    // The slide whose handle is being dragged.
    FloatingObjectCurvedSlidePtr slide_;
    void Changed(FloatingObjectCurvedSlide& slide);
};

// Appends the handle gesture to the view's chain.
void AddFloatingObjectCurvedSlideHandleAction(CTovalundView& view);
