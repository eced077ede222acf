#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <cstdint>

// What a note's kind, role and place in its tree say about it. Kinds are plain int32 values that may hold
// any number (files, plug-ins), so every test names the kinds it accepts and is false for all others.

// TAP, ExTAP, FLICK and DAMAGE: the short notes on the ground. They are always roots.
constexpr bool IsGroundKind(int32_t kind) {
    return kind == NoteKind::TAP || kind == NoteKind::ExTAP || kind == NoteKind::FLICK ||
           kind == NoteKind::DAMAGE;
}

// A kind without a shape of its own: 0, 12 and any code above CLICK, which no tool of the editor makes but
// a chart may hold (files, plug-ins). The view shows such a note as a plain head, so that it can be
// picked and deleted like any other.
constexpr bool IsKindWithoutShape(int32_t kind) {
    return !NoteKind::IsValid(kind);
}

// HOLD, SLIDE, AIR-HOLD, AIR-SLIDE and AIR-CRUSH: the kinds whose begin note owns the later pieces.
constexpr bool IsLongKind(int32_t kind) {
    return kind == NoteKind::HOLD || kind == NoteKind::SLIDE || kind == NoteKind::AIRHOLD ||
           kind == NoteKind::AIRSLIDE || kind == NoteKind::AIRCRUSH;
}

// The long kinds and the reader's raw AIR-CRUSH code 12, which a chart may still hold (old binary files,
// plug-ins): the kinds whose pieces the transforms and the undo records treat as pieces of a long note.
constexpr bool IsLongOrRawCrushKind(int32_t kind) {
    return IsLongKind(kind) || kind == NoteKind::AIRCRUSH_WITHOUT_AT;
}

// HOLD and SLIDE: the long notes on the ground, whose end can carry an AIR.
constexpr bool IsGroundLongKind(int32_t kind) {
    return kind == NoteKind::HOLD || kind == NoteKind::SLIDE;
}

// HOLD, SLIDE and AIR-CRUSH: the long kinds whose begin note is a root.
constexpr bool IsRootLongKind(int32_t kind) {
    return kind == NoteKind::HOLD || kind == NoteKind::SLIDE || kind == NoteKind::AIRCRUSH;
}

// AIR-HOLD and AIR-SLIDE: the long kinds whose begin note stands on another note (an AIR).
constexpr bool IsStandingLongKind(int32_t kind) {
    return kind == NoteKind::AIRHOLD || kind == NoteKind::AIRSLIDE;
}

// AIR-HOLD, AIR-SLIDE and AIR-CRUSH: the long kinds that run at an air height.
constexpr bool IsAirLongKind(int32_t kind) {
    return kind == NoteKind::AIRHOLD || kind == NoteKind::AIRSLIDE || kind == NoteKind::AIRCRUSH;
}

// EN and EX: the roles of the piece that ends a long note.
constexpr bool IsEndAttribute(int32_t longAttribute) {
    return longAttribute == LongAttribute::EN || longAttribute == LongAttribute::EX;
}

// LC and CC: the roles of the pieces that shape a long note without a note of their own, relay points
// without a note and curve control points (both "control points" to the user, who may hide them).
constexpr bool IsControlPointAttribute(int32_t longAttribute) {
    return longAttribute == LongAttribute::LC || longAttribute == LongAttribute::CC;
}
inline bool IsControlPoint(const ChuniNote& note) {
    return IsControlPointAttribute(note.longAttribute);
}

// The begin note of a long note of this kind (with or without pieces).
inline bool IsBeginOf(const ChuniNote& note, int32_t kind) {
    return note.kind == kind && note.longAttribute == LongAttribute::BG;
}

// The begin note of a long note of this kind that has at least one piece.
inline bool IsBeginWithPieces(const ChuniNote& note, int32_t kind) {
    return IsBeginOf(note, kind) && !note.children.empty();
}

// A later piece of the long note that `begin` begins: a note of its kind in any role but the begin. Other
// notes below a begin (an AIR that a file stands on it) are no pieces.
inline bool IsPieceOf(const ChuniNote& begin, const ChuniNote& note) {
    return note.kind == begin.kind && note.longAttribute != LongAttribute::BG;
}

// The last piece of the long note that `begin` begins, other than `except`; null when it has none.
inline ChuniNotePtr LastPieceOf(const ChuniNote& begin, const ChuniNote* except = nullptr) {
    for (auto it = begin.children.rbegin(); it != begin.children.rend(); ++it) {
        if (it->get() != except && IsPieceOf(begin, **it)) {
            return *it;
        }
    }
    return nullptr;
}

// Every note below the begin is a piece of its long note (none stands on the begin).
inline bool HoldsOnlyPieces(const ChuniNote& begin) {
    for (const auto& child : begin.children) {
        if (!IsPieceOf(begin, *child)) {
            return false;
        }
    }
    return true;
}

// An AIR-HOLD or AIR-SLIDE begin: a note that stands on another note.
inline bool IsStandingBegin(const ChuniNote& note) {
    return IsStandingLongKind(note.kind) && note.longAttribute == LongAttribute::BG;
}

// An AIR-HOLD or AIR-SLIDE begins on the note (on an AIR, in a well-formed chart).
bool HasStandingBeginChild(const ChuniNote& note);

// A note on which an AIR may be placed: a TAP, ExTAP, FLICK or DAMAGE, or the end of a HOLD or SLIDE.
inline bool CanCarryAir(int32_t kind, int32_t longAttribute) {
    return IsGroundKind(kind) || (IsGroundLongKind(kind) && IsEndAttribute(longAttribute));
}
inline bool CanCarryAir(const ChuniNote& note) {
    return CanCarryAir(note.kind, note.longAttribute);
}

// The note's AIR: its first child of kind AIR; empty when it has none.
ChuniNotePtr AirOf(const ChuniNote& note);

// The note carries an AIR: one of its children is an AIR.
inline bool HasAirChild(const ChuniNote& note) {
    return AirOf(note) != nullptr;
}

// Tick of the note's last child (its end, for a long note's begin note); the note's own tick when it has
// no children.
inline int32_t LastChildTick(const ChuniNote& note) {
    return note.children.empty() || !note.children.back() ? note.tick : note.children.back()->tick;
}
