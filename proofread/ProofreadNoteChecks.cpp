/*
 * Decides which notes a width rule tests and runs the shared width walk. Each of three private
 * predicates maps a note's kind and long-attribute role to membership in one selection.
 * IsInWidthSelection picks the predicate for a NoteWidthSelection. CheckNoteWidths applies that
 * predicate to every note of a tree and tests each selected note's width against a NoteWidthSet.
 */
#include "proofread/ProofreadNoteChecks.h"

#include "chart/NoteKinds.h"

namespace {

// HOLD counts only as BG, and AIR-SLIDE only as ST, EN or EX, never BG. Unlisted kinds fall to
// IsGroundKind and count in any role when that returns true.
bool IsHeadOrEnd(const ChuniNote& note) {
    const int32_t role = note.longAttribute;
    switch (note.kind) {
    case NoteKind::HOLD:
        return role == LongAttribute::BG;
    case NoteKind::SLIDE:
        return role == LongAttribute::BG || role == LongAttribute::EN;
    case NoteKind::AIRSLIDE:
        return role == LongAttribute::ST || role == LongAttribute::EN || role == LongAttribute::EX;
    case NoteKind::AIRCRUSH:
        return role == LongAttribute::BG || role == LongAttribute::EN;
    default:
        return IsGroundKind(note.kind);
    }
}

// Only SLIDE, AIR-SLIDE and AIR-CRUSH pieces can be relay points. Ground notes and HOLD pieces
// always return false.
bool IsRelayPoint(const ChuniNote& note) {
    const int32_t role = note.longAttribute;
    switch (note.kind) {
    case NoteKind::SLIDE:
        return role == LongAttribute::ST || role == LongAttribute::LC;
    case NoteKind::AIRSLIDE:
    case NoteKind::AIRCRUSH:
        return role == LongAttribute::LC;
    default:
        return false;
    }
}

// Any SLIDE piece, whatever its role, belongs to this selection. AIR-CRUSH LC points belong here
// too, but not to IsHeadOrEnd.
bool IsHeadRelayOrCurve(const ChuniNote& note) {
    const int32_t role = note.longAttribute;
    switch (note.kind) {
    case NoteKind::HOLD:
        return role == LongAttribute::BG;
    case NoteKind::SLIDE:
        return true;
    case NoteKind::AIRSLIDE:
        return role == LongAttribute::ST || role == LongAttribute::LC || role == LongAttribute::EN ||
               role == LongAttribute::EX;
    case NoteKind::AIRCRUSH:
        return role == LongAttribute::BG || role == LongAttribute::LC || role == LongAttribute::EN;
    default:
        return IsGroundKind(note.kind);
    }
}

} // namespace

bool IsInWidthSelection(const ChuniNote& note, NoteWidthSelection selection) {
    switch (selection) {
    case NoteWidthSelection::HeadsRelaysAndCurves:
        return IsHeadRelayOrCurve(note);
    case NoteWidthSelection::HeadsAndEnds:
        return IsHeadOrEnd(note);
    case NoteWidthSelection::RelayPoints:
        return IsRelayPoint(note);
    }
    // This is reached only for a selection value outside the enum's named members, and such a
    // value matches no note.
    return false;
}

void CheckNoteWidths(const ChuniNoteList& notes, NoteWidthSelection selection, NoteWidthSet allowed,
                     int32_t code, ProofreadFindingList& findings) {
    // The walk is pre-order. Findings are appended in visiting order, one per failing note, after
    // whatever the list already holds.
    ForEachNoteRecursive(notes, [&](const ChuniNotePtr& note) {
        if (IsInWidthSelection(*note, selection) && !allowed.Contains(note->width)) {
            findings.push_back({note, code});
        }
    });
}
