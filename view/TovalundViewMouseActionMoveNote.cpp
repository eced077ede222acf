/*
 * The pen moves a note. BeginDrag takes the held note, or the hit one if none is held, and records
 * the grab offset and press point. Drag then either moves the note to the lane and snapped tick
 * under the pointer, or, for an AIR, maps the drag's angle to one of six AIR directions. Reset
 * clears the mode and the held note between gestures.
 */
#include "view/TovalundViewMouseActionMoveNote.h"

#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "view/GestureHelpers.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double kThirdPi = 1.0471975511965976;
constexpr double kTwoThirdsPi = 2.0943951023931957;
constexpr double kPi = 3.141592653589793;
} // namespace

// atan2 gives values from -pi to pi, and a boundary goes to the first test it matches: exactly
// pi/3 and 2pi/3 give U, and the sector between -pi/3 and 0 falls through to DR. Example: dx 20,
// dy 10 gives about 0.46 (UR); dx 10, dy 20 gives about 1.11 (U).
int32_t TovalundViewMouseActionMoveNote::AirDirectionForAngle(double a) {
    if (a >= 0.0 && a < kThirdPi) {
        return NoteDirection::UR;
    }
    if (a >= kThirdPi && a <= kTwoThirdsPi) {
        return NoteDirection::U;
    }
    if (a >= kTwoThirdsPi && a <= kPi) {
        return NoteDirection::UL;
    }
    if (a >= -kPi && a <= -kTwoThirdsPi) {
        return NoteDirection::DL;
    }
    if (a >= -kTwoThirdsPi && a <= -kThirdPi) {
        return NoteDirection::D;
    }
    return NoteDirection::DR;
}

void TovalundViewMouseActionMoveNote::Reset() {
    airDirectionMode = false;
    heldNote.reset();
}

bool TovalundViewMouseActionMoveNote::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                               uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.kind == CHART_HIT_NOTE && HitNote(hit);
}

int32_t TovalundViewMouseActionMoveNote::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                     uint32_t /*keyFlags*/) {
    // While dragging, the held note decides the cursor; otherwise the note under the pointer does,
    // and 0 is returned when there is none.
    ChuniNotePtr note = heldNote;
    if (!note && hit.kind == CHART_HIT_NOTE) {
        note = HitNote(hit);
    }
    if (!note) {
        return 0;
    }
    // Pieces that move in time only.
    const bool timeOnly = (note->kind == NoteKind::HOLD && note->longAttribute != LongAttribute::BG) ||
                          note->kind == NoteKind::AIRHOLD || note->kind == NoteKind::CLICK;
    return timeOnly ? CursorId::SizeNS : CursorId::SizeAll;
}

bool TovalundViewMouseActionMoveNote::BeginDrag(uint32_t /*keyFlags*/, ClientPoint point) {
    // A placing gesture that derives from this one may have set heldNote already; only when it has
    // not is the hit note taken.
    if (!heldNote) {
        heldNote = HitNote(hit);
    }
    if (!heldNote) {
        return false;
    }
    airDirectionMode = heldNote->kind == NoteKind::AIR;
    // An AIR that carries an AIR-HOLD or AIR-SLIDE keeps its direction.
    if (airDirectionMode && HasStandingBeginChild(*heldNote)) {
        return false;
    }
    const ChartRect rect = view->GetRenderer().GetObjectRect(heldNote, nullptr, false);
    const ClientPoint dips = view->ToDipPoint(point);
    // The grab offset from the note's top-left lets Drag place the note so that the pointer stays
    // on the same spot of it.
    grabX = dips.x - rect.left;
    grabY = dips.y - rect.top;
    pressX = dips.x;
    pressY = dips.y;
    return true;
}

void TovalundViewMouseActionMoveNote::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    if (!heldNote) {
        return;
    }
    const ClientPoint dips = view->ToDipPoint(point);
    CTovalundDoc& doc = view->GetDocument();
    if (!airDirectionMode) {
        const ChartPointPosition position = view->PositionAtDips(dips.x - grabX, dips.y - grabY);
        doc.MoveNote(heldNote, position.lane, position.snappedTick, NOTE_VALUE_UNCHANGED,
                     NOTE_VALUE_UNCHANGED, ChildrenFollow(*heldNote));
        return;
    }
    const ChartRect rect = view->GetRenderer().GetObjectRect(heldNote, nullptr, false);
    const int32_t dx = dips.x - pressX;
    // dy is measured from the note's top, while dx is measured from the press point.
    const int32_t dy = rect.top - dips.y; // positive above the note
    if (std::abs(dx) <= kAirDeadZone && std::abs(dy) <= kAirDeadZone) {
        return;
    }
    const int32_t direction =
        AirDirectionForAngle(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    if (heldNote->direction != direction) {
        doc.SetNoteDirection(heldNote, direction);
    }
}
