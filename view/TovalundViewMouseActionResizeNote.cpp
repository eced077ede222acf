#include "view/TovalundViewMouseActionResizeNote.h"

#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "view/CTovalundView.h"
#include "view/GestureHelpers.h"

bool TovalundViewMouseActionResizeNote::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                 uint32_t /*keyFlags*/) {
    if (GetAppState().Tool != CommandId::ToolPen || !hit.hit || hit.kind != CHART_HIT_NOTE) {
        return false;
    }
    const ChuniNotePtr note = HitNote(hit);
    if (!note || (hit.relativeX > kEdgeZone && hit.relativeX < 1.0f - kEdgeZone)) {
        return false;
    }
    return IsGroundKind(note->kind) || note->kind == NoteKind::SLIDE || note->kind == NoteKind::AIRSLIDE ||
           note->kind == NoteKind::AIRCRUSH || IsBeginOf(*note, NoteKind::HOLD);
}

int32_t TovalundViewMouseActionResizeNote::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                       uint32_t /*keyFlags*/) {
    return CursorId::SizeWE;
}

bool TovalundViewMouseActionResizeNote::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    rightEdge = hit.relativeX >= 1.0f - kEdgeZone;
    penWidthBefore = view->GetState()->penWidth;
    return true;
}

void TovalundViewMouseActionResizeNote::CancelDrag() {
    // The note's width comes back with the undo group; the pen's is not part of it.
    view->GetState()->penWidth = penWidthBefore;
}

void TovalundViewMouseActionResizeNote::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    const ChuniNotePtr note = HitNote(hit);
    if (!note) {
        return;
    }
    const int32_t p = view->PositionAt(point).lane;
    int32_t lane = NOTE_VALUE_UNCHANGED;
    int32_t width = 0;
    if (rightEdge) {
        width = p - note->x + 1;
    } else {
        // The right end stays.
        lane = p;
        width = note->width + note->x - p;
    }
    view->GetDocument().MoveNote(note, lane, NOTE_VALUE_UNCHANGED, width, NOTE_VALUE_UNCHANGED,
                                 ChildrenFollow(*note));
    // The pen takes the width asked for; an edge dragged across the other one asks for none, and the pen
    // then takes the width the note kept.
    CTovalundViewState& state = *view->GetState();
    state.penWidth = width >= 1 && width <= kLaneCount ? width : note->width;
}
