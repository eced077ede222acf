#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <cstdint>

// Helpers shared by the two native readers (the binary file and TVCF text).

// HOLD, SLIDE, AIR-HOLD, AIR-SLIDE and AIR-CRUSH: the kinds whose begin note owns later pieces.
inline bool IsLongNoteKind(int32_t kind) {
    return kind == NoteKind::HOLD || kind == NoteKind::SLIDE || kind == NoteKind::AIRHOLD ||
           kind == NoteKind::AIRSLIDE || kind == NoteKind::AIRCRUSH;
}

// A later piece of a long note: a long-note kind in any role but the begin. A piece belongs below a
// begin note of its own kind.
inline bool IsLongNotePiece(int32_t kind, int32_t longAttribute) {
    return IsLongNoteKind(kind) && longAttribute != LongAttribute::BG;
}

// Readers append children in file order and sort once at the end: re-sorting after every child would
// make a long note with many pieces cost quadratic time. The stable sort gives the order that adding the
// children one by one with `ChuniNote::AddChild` gives.
void SortAllChildrenByTick(const ChuniNoteList& roots);
