#pragma once

#include "ChuniChart.h"

// The shape every chart reader promises: parent links that match the child lists, trees no deeper than
// kMaxNoteDepth, children in tick order, no note that ChuniChart::RemoveInvalidNotes would remove, known
// note kinds, note ids drawn and unique, and the four timed event lists sorted. Returns null when the
// chart keeps all of them, else what it breaks. For tests, fuzz targets and debugging.
const char* FindNoteTreeViolation(const ChuniChart& chart);
