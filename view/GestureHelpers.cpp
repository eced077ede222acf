/*
 * Small queries the gestures share: whether a note's later pieces follow it, what erasing a note
 * removes, and the snap and timeline from the app state.
 */
#include "view/GestureHelpers.h"

#include "chart/NoteKinds.h"
#include "editor/AppState.h"

#include <algorithm>

bool ChildrenFollow(const ChuniNote& note) {
    const bool unlinked = GetAppState().UnlinkSlideStart && note.longAttribute == LongAttribute::BG &&
                          (note.kind == NoteKind::SLIDE || note.kind == NoteKind::AIRCRUSH);
    return !unlinked;
}

std::shared_ptr<ChuniChartObject> EraseTargetOf(const ChuniNotePtr& note) {
    // Only an end piece is widened to its parent, and only when the parent is a standing long note
    // with exactly one piece.
    if (note && IsStandingLongKind(note->kind) && IsEndAttribute(note->longAttribute)) {
        const ChuniNotePtr parent = note->parent.lock();
        // The long note's only piece takes the whole long note; notes that stand on its begin go with it.
        if (parent && IsStandingLongKind(parent->kind) &&
            std::count_if(parent->children.begin(), parent->children.end(),
                          [&parent](const ChuniNotePtr& c) { return IsPieceOf(*parent, *c); }) == 1) {
            return parent;
        }
    }
    return note;
}

int32_t CurrentSnap() {
    return GetAppState().SnapTick;
}

int32_t CurrentTimeline() {
    return GetAppState().TimelineIndex;
}
