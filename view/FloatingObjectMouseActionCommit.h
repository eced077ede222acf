#pragma once

#include "editor/FloatingObjectBase.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>
#include <vector>

// While objects float over the chart, a click anywhere but on their handles commits them all, each
// becoming part of the chart, as one undo step; the click does nothing else. A gesture cancelled before
// its button-up (Escape) takes the step back and puts the objects back where they floated.
class FloatingObjectMouseActionCommit : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::FloatingCommit; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
    void Release(uint32_t /*keyFlags*/, ClientPoint /*point*/) override { committed_.clear(); }
    void Reset() override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;

private:
    // The objects the press committed, until the button-up ends the gesture.
    std::vector<FloatingObjectPtr> committed_;
};

// Appends the committing gesture to the view's chain.
void AddFloatingObjectCommitAction(CTovalundView& view);
