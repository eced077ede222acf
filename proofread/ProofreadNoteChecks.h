#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"

#include <compare>
#include <cstdint>
#include <initializer_list>

// Small pieces the rules share: which notes the width rules test, sets of allowed widths, a note's
// and position (whether a note carries an AIR is asked of chart/NoteKinds.h).

// The notes a width rule tests.
enum class NoteWidthSelection {
    // Ground notes of any role, HOLD begins, every SLIDE piece, AIR-SLIDE relay points (ST, LC) and ends,
    // AIR-CRUSH begins, LC points and ends.
    HeadsRelaysAndCurves,
    // Ground notes, HOLD begins, SLIDE begins and ends, AIR-SLIDE relay points (ST) and ends, AIR-CRUSH
    // begins and ends.
    HeadsAndEnds,
    // SLIDE relay points (ST, LC), AIR-SLIDE and AIR-CRUSH LC points. Never meets `HeadsAndEnds`.
    RelayPoints,
};

bool IsInWidthSelection(const ChuniNote& note, NoteWidthSelection selection);

// A set of widths: bit w stands for a width of w lanes (1..16).
class NoteWidthSet {
public:
    constexpr NoteWidthSet(std::initializer_list<int32_t> widths) {
        for (int32_t w : widths) {
            bits_ |= uint32_t{1} << w;
        }
    }
    constexpr bool Contains(int32_t width) const {
        return width >= 0 && width < 32 && ((bits_ >> width) & 1u) != 0;
    }

private:
    uint32_t bits_ = 0;
};

// One walk over the notes at every depth (pre-order): a note of the selection whose width lies outside
// `allowed` gives a finding with `code`.
void CheckNoteWidths(const ChuniNoteList& notes, NoteWidthSelection selection, NoteWidthSet allowed,
                     int32_t code, ProofreadFindingList& findings);

// Tick, lane and width: where a note stands.
struct NotePosition {
    int32_t tick = 0;
    int32_t x = 0;
    int32_t width = 0;
    auto operator<=>(const NotePosition&) const = default;
};

inline NotePosition PositionOf(const ChuniNote& note) {
    return {note.tick, note.x, note.width};
}
