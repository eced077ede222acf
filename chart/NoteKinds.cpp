/*
 * Two scans of a note's direct children, in their stored order and skipping null entries: one for
 * a standing begin, one for its first AIR.
 */
#include "chart/NoteKinds.h"

bool HasStandingBeginChild(const ChuniNote& note) {
    for (const auto& child : note.children) {
        if (child && IsStandingBegin(*child)) {
            return true;
        }
    }
    return false;
}

ChuniNotePtr AirOf(const ChuniNote& note) {
    for (const auto& child : note.children) {
        if (child && child->kind == NoteKind::AIR) {
            return child;
        }
    }
    return nullptr;
}
