#pragma once

#include "chart/ChuniNote.h"
#include "view/CTovalundView.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>

// The pen on a note: a drag moves it in lane and time (long-note pieces within their note's rules); on
// an AIR the drag's direction from the note sets the AIR's direction instead. The gestures that place a
// note derive from it, so that the drag after placing moves (or, for a long note, stretches) the new note.
class TovalundViewMouseActionMoveNote : public TovalundViewMouseAction, public IPlacedNoteSource {
public:
    // A drag shorter than this many DIPs in both directions leaves an AIR's direction as it is.
    static constexpr int32_t kAirDeadZone = 16;

    int32_t GetActionType() const override { return MouseActionType::MoveNote; }
    void Reset() override;
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool BeginDrag(uint32_t keyFlags, ClientPoint point) override;
    void Drag(uint32_t keyFlags, ClientPoint point) override;
    int32_t GetCursorId(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    ChuniNotePtr PlacedNote() const override { return heldNote; }

    // The AIR direction of a drag at angle `a` (radians, counter-clockwise from the right, up positive):
    // the 60-degree sectors right of vertical give the right-hand variants.
    static int32_t AirDirectionForAngle(double a);

    bool airDirectionMode = false;
    ChuniNotePtr heldNote;
    int32_t grabX = 0;
    int32_t grabY = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
};
