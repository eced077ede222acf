#pragma once

#include "view/TovalundViewMouseActionMoveNote.h"

// The pen on a long note's body adds a piece of the current note type there (a SLIDE relay or control
// point, an AIR-HOLD step, an AIR-SLIDE or AIR-CRUSH point); the drag then moves the new piece, or the
// whole long note when no piece could be added.
class TovalundViewMouseActionInsertLongChild : public TovalundViewMouseActionMoveNote {
public:
    int32_t GetActionType() const override { return MouseActionType::InsertLongChild; }
    bool CanStart(CTovalundView& view, const ChartHitInfo& hit, uint32_t keyFlags) override;
    bool Press(uint32_t keyFlags, ClientPoint point) override;

    // Kind and long attribute of the piece a note type adds in the lanes; kind 0 for none.
    static void PieceFor(int32_t noteType, bool shift, int32_t& kind, int32_t& attribute);
};
