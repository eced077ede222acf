#pragma once

#include "chart/ChuniChart.h"

#include <string>

// The shape every chart reader promises:
//  - a child's parent link points to the note that holds it; roots have none;
//  - children are in tick order; no tree is deeper than kMaxNoteDepth;
//  - TAP, ExTAP, FLICK and DAMAGE have no parent;
//  - HOLD, SLIDE and AIR-CRUSH begin notes have no parent and at least one piece;
//  - AIR-HOLD and AIR-SLIDE begin notes have at least one piece;
//  - a later piece of a long note stands directly below a begin note of its own kind;
//  - every note has an id, no id is used twice, and the four timed event lists are sorted.
// Returns what the chart breaks first, with where, or an empty string. For tests, fuzz targets and
// debugging; written apart from the readers so that it can judge them.
std::string FindNoteTreeViolation(const ChuniChart& chart);
