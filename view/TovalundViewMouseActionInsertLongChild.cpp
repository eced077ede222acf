/*
 * Adds a piece to a long note with the pen. CanStart accepts a pen press on a long note's body.
 * Press maps the current note type through PieceFor to a kind and long attribute, then inserts the
 * piece at the snapped tick as a child of the hit note. The piece is kept in heldNote so that the
 * inherited move gesture drags it. When the type adds no piece, heldNote is left untouched and the
 * drag moves the whole long note.
 */
#include "view/TovalundViewMouseActionInsertLongChild.h"

#include "editor/AppState.h"
#include "view/GestureHelpers.h"

#include <algorithm>
#include <cmath>

// Shift turns a SLIDE piece into CC only when deprecated objects are enabled. Both AIR-CRUSH types
// give LC, and every other type leaves kind 0 and attribute N.
void TovalundViewMouseActionInsertLongChild::PieceFor(int32_t type, bool shift, int32_t& kind,
                                                      int32_t& attribute) {
    kind = 0;
    attribute = LongAttribute::N;
    switch (type) {
    case CommandId::NoteSlide:
        kind = NoteKind::SLIDE;
        attribute = shift && GetAppState().StoredSettings.EnableDeprecatedObjects ? LongAttribute::CC
                                                                                  : LongAttribute::LC;
        break;
    case CommandId::NoteSlideRelay:
        kind = NoteKind::SLIDE;
        attribute = LongAttribute::ST;
        break;
    case CommandId::NoteAirHold:
        kind = NoteKind::AIRHOLD;
        attribute = LongAttribute::ST;
        break;
    case CommandId::NoteAirSlide:
        kind = NoteKind::AIRSLIDE;
        attribute = LongAttribute::ST;
        break;
    case CommandId::NoteAirSlideControl:
        kind = NoteKind::AIRSLIDE;
        attribute = LongAttribute::LC;
        break;
    case CommandId::NoteAirCrush:
    case CommandId::NoteAirCrushControl:
        kind = NoteKind::AIRCRUSH;
        attribute = LongAttribute::LC;
        break;
    default:
        break;
    }
}

bool TovalundViewMouseActionInsertLongChild::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                      uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.kind == CHART_HIT_LONG_BODY &&
           HitNote(hit);
}

bool TovalundViewMouseActionInsertLongChild::Press(uint32_t keyFlags, ClientPoint /*point*/) {
    int32_t kind = 0;
    int32_t attribute = 0;
    PieceFor(GetAppState().NoteType, (keyFlags & MouseKeyFlags::Shift) != 0, kind, attribute);
    const ChuniNotePtr begin = HitNote(hit);
    if (kind == 0 || !begin) {
        return true; // the drag moves the whole long note
    }
    // The new piece takes the width and height of the piece at or before the click.
    const int32_t tick = hit.position.snappedTick;
    int32_t width = begin->width;
    int32_t height = begin->height;
    // Children are walked in order. A child on the click's own tick still counts as at or before
    // it, and the walk stops at the first later child.
    for (const auto& child : begin->children) {
        if (tick < child->tick) {
            break;
        }
        width = child->width;
        height = child->height;
    }
    // The pointer marks the piece's centre: exact lane 7.3 with width 4 gives round(5.3) = 5. A
    // result below 0 is clamped to 0.
    const int32_t lane = std::max(
        static_cast<int32_t>(std::roundf(hit.position.exactLane - static_cast<float>(width) * 0.5f)), 0);
    heldNote = view->GetDocument().InsertNote(kind, attribute, NoteDirection::N, 0, lane, width, tick,
                                              CurrentTimeline(), CurrentSnap(), begin, height, 0);
    return true;
}
