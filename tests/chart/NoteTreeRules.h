#pragma once

#include "chart/ChartTreeRules.h"
#include "chart/ChuniChart.h"

// Number of notes at every depth.
inline size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}
