#pragma once

#include "view/TovalundViewMouseActionMoveNote.h"

// The pen places a note of the current note type: on empty lanes, on a long note's body of another
// kind, and the AIR kinds on the note that carries them. The drag that follows stretches a long note
// (by moving its end) or sets an AIR's direction.
class TovalundViewMouseActionInsertNote : public TovalundViewMouseActionMoveNote {
public:
    int32_t GetActionType() const override { return MouseActionType::InsertNote; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;

    // What the pen places for a note type: kind (0 for none), long attribute, direction and AIR-CRUSH
    // interval.
    struct Placement {
        int32_t kind = 0;
        int32_t longAttribute = 0;
        int32_t direction = 0;
        int32_t crushInterval = 0;
    };
    static Placement PlacementFor(int32_t noteType, int32_t snap);

private:
    ChuniNotePtr PlaceOnAir(const ChuniNotePtr& carrier, int32_t kind, int32_t lane);
};
