#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteKinds.h"

#include <cstdint>

// Helpers shared by the two native readers (the binary file and TVCF text).

// A later piece of a long note: a long-note kind in any role but the begin. A piece belongs below a
// begin note of its own kind.
inline bool IsLongNotePiece(int32_t kind, int32_t longAttribute) {
    return IsLongKind(kind) && longAttribute != LongAttribute::BG;
}

// Readers append children in file order and sort once at the end: re-sorting after every child would
// make a long note with many pieces cost quadratic time. The stable sort gives the order that adding the
// children one by one with `ChuniNote::AddChild` gives.
void SortAllChildrenByTick(const ChuniNoteList& roots);
