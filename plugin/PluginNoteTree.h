#pragma once

#include "chart/ChuniNote.h"

class ChuniChart;
class CTovalundDoc;

// Where a plug-in may hang a note. A note lives in one place at a time: as a root of the chart or as the
// child of one note. A second place would make one note two notes to the tree walks but one to the
// editor's own edits (a delete takes out one of its places, undo puts back a parent link that no longer
// holds it, and the saved file holds it twice).

// Whether the note has a place now: a parent that holds it among its children (in the chart or in a
// tree a plug-in is still building), or a place among the chart's roots. A removed child still names its
// old parent, which no longer holds it: that is no place.
bool HasPlace(const ChuniChart& chart, const ChuniNotePtr& note);

// Whether hanging `child` below `parent` would close a loop: through the children (the parent lies below
// the child) or through the parent links, which a removed child keeps (the child is above the parent).
// Both show as the child among the parent's ancestors by their links, which is all that is walked.
bool WouldMakeLoop(const ChuniNotePtr& parent, const ChuniNotePtr& child);

// Whether the note is one that undo can put back into the chart, out of the chart now, while no undo group
// is open: a note the user (or a command) took out, which a plug-in still holds. A change made to it now
// would leave no record, so undo would put it back changed: such changes are refused, and undo gives back
// the note as it left the chart. A change inside an open group leaves its record, which undo takes back
// before it puts the note back, and is taken. The note counts as out of the chart with the tree it hangs
// in (a piece of a long note taken out with its begin note); `withDescendants` also asks it of every note
// below this one.
bool IsKeptOutOfChart(const CTovalundDoc& doc, const ChuniNotePtr& note, bool withDescendants = false);
