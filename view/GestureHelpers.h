#pragma once

#include "chart/ChuniChartObject.h"
#include "chart/ChuniNote.h"
#include "editor/ChartHitInfo.h"

#include <cstdint>
#include <memory>

// Small answers the gestures share.

// The note a hit record names; empty for events, the scroll bar and the selection.
inline ChuniNotePtr HitNote(const ChartHitInfo& hit) {
    return std::dynamic_pointer_cast<ChuniNote>(hit.object);
}

// Whether moving or resizing the note takes its later pieces along: always, unless the SLIDE start is
// unlinked and the note begins a SLIDE or an AIR-CRUSH.
bool ChildrenFollow(const ChuniNote& note);

// What erasing a note deletes: the note itself, or the whole AIR-HOLD or AIR-SLIDE when the note is the
// end of one that has no other piece.
std::shared_ptr<ChuniChartObject> EraseTargetOf(const ChuniNotePtr& note);

// The editor's snap in ticks.
int32_t CurrentSnap();
// The timeline new notes go to.
int32_t CurrentTimeline();
