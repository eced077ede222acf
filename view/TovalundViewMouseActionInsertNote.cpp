/*
 * Places a new note with the pen. CanStart accepts a press in lanes 0 to 16 or on a side-view
 * body, either on empty space or on a note that can take the current type. Press turns the note
 * type into a kind, long attribute, direction and crush interval through PlacementFor, and inserts
 * the note centred on the pointer at the snapped tick. Standing types go through PlaceOnAir, which
 * puts them on an AIR. The placed note becomes heldNote for the inherited move, and a refusal sets
 * noDrag.
 */
#include "view/TovalundViewMouseActionInsertNote.h"

#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "view/GestureHelpers.h"

#include <algorithm>
#include <cmath>

namespace {
// The air types are the range from NoteAirUp to NoteAirDownLeft, plus NoteAirDownRight, which is
// tested on its own.
bool IsAirType(int32_t type) {
    return (type >= CommandId::NoteAirUp && type <= CommandId::NoteAirDownLeft) ||
           type == CommandId::NoteAirDownRight;
}
// Standing types are the air long notes that Press places on an AIR through PlaceOnAir.
bool IsStandingType(int32_t type) {
    return type == CommandId::NoteAirHold || type == CommandId::NoteAirSlide ||
           type == CommandId::NoteAirSlideControl;
}
// The long kind whose pieces the note type adds on a body of that kind (the long-child gesture does
// that); 0 for none.
int32_t PieceKindOf(int32_t type) {
    switch (type) {
    case CommandId::NoteSlide:
    case CommandId::NoteSlideRelay:
        return NoteKind::SLIDE;
    case CommandId::NoteAirHold:
        return NoteKind::AIRHOLD;
    case CommandId::NoteAirSlide:
    case CommandId::NoteAirSlideControl:
        return NoteKind::AIRSLIDE;
    case CommandId::NoteAirCrush:
    case CommandId::NoteAirCrushControl:
        return NoteKind::AIRCRUSH;
    default:
        return 0;
    }
}
} // namespace

// Only NoteAirCrush takes the snap as its crush interval, while NoteAirCrushControl gets 0. ExTAP
// is given direction U and FLICK direction A, and the long kinds start with attribute BG.
TovalundViewMouseActionInsertNote::Placement TovalundViewMouseActionInsertNote::PlacementFor(int32_t type,
                                                                                             int32_t snap) {
    switch (type) {
    case CommandId::NoteTap:
        return {NoteKind::TAP, LongAttribute::N, NoteDirection::N, 0};
    case CommandId::NoteExTap:
        return {NoteKind::ExTAP, LongAttribute::N, NoteDirection::U, 0};
    case CommandId::NoteFlick:
        return {NoteKind::FLICK, LongAttribute::N, NoteDirection::A, 0};
    case CommandId::NoteHold:
        return {NoteKind::HOLD, LongAttribute::BG, NoteDirection::N, 0};
    case CommandId::NoteSlide:
    case CommandId::NoteSlideRelay:
        return {NoteKind::SLIDE, LongAttribute::BG, NoteDirection::N, 0};
    case CommandId::NoteAirUp:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::U, 0};
    case CommandId::NoteAirUpLeft:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::UL, 0};
    case CommandId::NoteAirUpRight:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::UR, 0};
    case CommandId::NoteAirDown:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::D, 0};
    case CommandId::NoteAirDownLeft:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::DL, 0};
    case CommandId::NoteAirDownRight:
        return {NoteKind::AIR, LongAttribute::N, NoteDirection::DR, 0};
    case CommandId::NoteAirHold:
        return {NoteKind::AIRHOLD, LongAttribute::BG, NoteDirection::N, 0};
    case CommandId::NoteAirSlide:
    case CommandId::NoteAirSlideControl:
        return {NoteKind::AIRSLIDE, LongAttribute::BG, NoteDirection::N, 0};
    case CommandId::NoteAirCrush:
        return {NoteKind::AIRCRUSH, LongAttribute::BG, NoteDirection::N, snap};
    case CommandId::NoteAirCrushControl:
        return {NoteKind::AIRCRUSH, LongAttribute::BG, NoteDirection::N, 0};
    case CommandId::NoteDamage:
        return {NoteKind::DAMAGE, LongAttribute::N, NoteDirection::N, 0};
    case CommandId::NoteClick:
        return {NoteKind::CLICK, LongAttribute::N, NoteDirection::N, 0};
    default:
        return {}; // kind 0: the document refuses it
    }
}

bool TovalundViewMouseActionInsertNote::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                 uint32_t /*keyFlags*/) {
    if (GetAppState().Tool != CommandId::ToolPen) {
        return false;
    }
    // Outside the side view, the exact lane must lie within 0 to 16 inclusive, so a press left or
    // right of the lanes is refused.
    if (hit.kind != CHART_HIT_SIDE_BODY &&
        !(hit.position.exactLane >= 0.0f && hit.position.exactLane <= 16.0f)) {
        return false;
    }
    // A press on empty space always starts a placement.
    if (!hit.hit) {
        return true;
    }
    const ChuniNotePtr note = HitNote(hit);
    if (!note) {
        return false;
    }
    const int32_t type = GetAppState().NoteType;
    // Example: with the AIR-SLIDE type, a click on an AIR-SLIDE body returns false, which leaves
    // the press to the long-child gesture. A click on a SLIDE body returns true.
    if (hit.kind == CHART_HIT_LONG_BODY) {
        // A body of the kind being placed takes a new piece instead.
        return PieceKindOf(type) != note->kind;
    }
    if (HasAirChild(*note)) {
        return false;
    }
    // A carrier takes both the plain air types and the standing types. An AIR itself takes only
    // standing types, and every other hit note refuses.
    if (CanCarryAir(*note)) {
        return IsAirType(type) || IsStandingType(type);
    }
    if (note->kind == NoteKind::AIR) {
        return IsStandingType(type);
    }
    return false;
}

ChuniNotePtr TovalundViewMouseActionInsertNote::PlaceOnAir(const ChuniNotePtr& carrier, int32_t kind,
                                                           int32_t lane) {
    CTovalundDoc& doc = view->GetDocument();
    // An AIR carrier is used directly; for any other carrier, its AIR is looked up with AirOf.
    ChuniNotePtr air = carrier->kind == NoteKind::AIR ? carrier : AirOf(*carrier);
    if (!air) {
        // A bare note gets an upward AIR first; it stays when what goes on it is refused.
        air = doc.InsertNote(NoteKind::AIR, LongAttribute::N, NoteDirection::U, 0, 0, 0, 0, CurrentTimeline(),
                             0, carrier, NOTE_VALUE_UNCHANGED, 0);
        if (!air) {
            return nullptr;
        }
    }
    doc.SetNoteDirection(air, NoteDirection::U);
    return doc.InsertNote(kind, LongAttribute::BG, NoteDirection::N, 0, lane, view->GetState()->penWidth,
                          hit.position.snappedTick, CurrentTimeline(), CurrentSnap(), air,
                          NOTE_VALUE_UNCHANGED, 0);
}

bool TovalundViewMouseActionInsertNote::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundDoc& doc = view->GetDocument();
    const int32_t penWidth = view->GetState()->penWidth;
    // Example: pen width 4 and exact lane 6.0 give round(4.0) = lane 4, so the note is centred on
    // the pointer. A result below 0 is clamped to 0.
    const int32_t lane = std::max(
        static_cast<int32_t>(std::roundf(hit.position.exactLane - static_cast<float>(penWidth) * 0.5f)), 0);
    const int32_t type = GetAppState().NoteType;
    const Placement placement = PlacementFor(type, CurrentSnap());
    ChuniNotePtr placed;
    // Standing types need a hit note to carry them, so on empty space placed stays null and the
    // press fails.
    if (IsStandingType(type)) {
        if (const ChuniNotePtr carrier = HitNote(hit)) {
            placed = PlaceOnAir(carrier, placement.kind, lane);
        }
    } else {
        // Every other type is inserted directly, with the hit note, which may be null, passed as
        // the parent.
        placed = doc.InsertNote(placement.kind, placement.longAttribute, placement.direction, 0, lane,
                                penWidth, hit.position.snappedTick, CurrentTimeline(), CurrentSnap(),
                                HitNote(hit), NOTE_VALUE_UNCHANGED, placement.crushInterval);
    }
    // A refused placement sets noDrag so that no drag follows, and returning false asks for no
    // Release.
    if (!placed) {
        noDrag = true;
        return false;
    }
    heldNote = placed;
    return true;
}
