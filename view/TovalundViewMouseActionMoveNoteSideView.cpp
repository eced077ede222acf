/*
 * The pen drags an air note in the side view in time and air height. BeginDrag takes the held or
 * hit note and keeps the hit's offset. Each Drag moves the note to the snapped tick and height
 * under the pointer, less that offset, and leaves its lane unchanged.
 */
#include "view/TovalundViewMouseActionMoveNoteSideView.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"
#include "view/GestureHelpers.h"

bool TovalundViewMouseActionMoveNoteSideView::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                       uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.kind == CHART_HIT_SIDE_NOTE &&
           HitNote(hit);
}

int32_t TovalundViewMouseActionMoveNoteSideView::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                             uint32_t /*keyFlags*/) {
    ChuniNotePtr note = heldNote;
    if (!note && hit.kind == CHART_HIT_SIDE_NOTE) {
        note = HitNote(hit);
    }
    if (!note) {
        return 0;
    }
    // AIR-HOLD and AIR-SLIDE begins get SizeWE, other AIR-HOLD pieces get SizeNS, and every other
    // note gets SizeAll.
    if (note->kind == NoteKind::AIRHOLD) {
        return note->longAttribute == LongAttribute::BG ? CursorId::SizeWE : CursorId::SizeNS;
    }
    if (note->kind == NoteKind::AIRSLIDE && note->longAttribute == LongAttribute::BG) {
        return CursorId::SizeWE;
    }
    return CursorId::SizeAll;
}

bool TovalundViewMouseActionMoveNoteSideView::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    if (!heldNote) {
        heldNote = HitNote(hit);
    }
    if (!heldNote) {
        return false;
    }
    grabX = hit.offsetX;
    grabY = hit.offsetY;
    return true;
}

void TovalundViewMouseActionMoveNoteSideView::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    if (!heldNote) {
        return;
    }
    const ClientPoint dips = view->ToDipPoint(point);
    const ChartPointPosition position = view->PositionAtDips(dips.x - grabX, dips.y - grabY);
    // The last argument, which the main view fills from ChildrenFollow, is set here only for
    // AIR-HOLD pieces.
    view->GetDocument().MoveNote(heldNote, NOTE_VALUE_UNCHANGED, position.snappedTick, NOTE_VALUE_UNCHANGED,
                                 position.height, heldNote->kind == NoteKind::AIRHOLD);
}
