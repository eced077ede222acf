#pragma once

#include "view/TovalundViewMouseAction.h"

// The range tool's rubber band: a click moves the edit cursor; a drag selects what the band encloses
// (whole note trees, or with Shift single notes), adding to the selection when Ctrl is held.
class TovalundViewMouseActionSelect2 : public TovalundViewMouseAction {
public:
    int32_t GetActionType() const override { return MouseActionType::Select2; }
    bool ClearsSelectionOnStart() const override { return false; }
    void Reset() override { pickSingleNotes = false; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    void EndDrag(uint32_t keyFlags, ClientPoint point) override;
    void CancelDrag() override;

    // Shift was held at the start of the drag: the band collects single notes, not note trees.
    bool pickSingleNotes = false;
};
