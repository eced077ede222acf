/*
 * The eraser as a band gesture. Any eraser press starts it, and EndDrag first lets the inherited
 * selection finish. A non-empty selection is then cleared through the view's delete command;
 * otherwise only a note hit at the release point is deleted, through its erase target.
 */
#include "view/TovalundViewMouseActionEraseNotes2.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"
#include "view/GestureHelpers.h"

bool TovalundViewMouseActionEraseNotes2::CanStart(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                  uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolEraser;
}

void TovalundViewMouseActionEraseNotes2::EndDrag(uint32_t keyFlags, ClientPoint point) {
    TovalundViewMouseActionSelect2::EndDrag(keyFlags, point);
    CTovalundView* v = view;
    if (!v->GetState()->selection.empty()) {
        // The lambda captures the raw view pointer, not the gesture, and the command is posted to
        // the host rather than run here.
        v->Host().Post([v] { v->OnCommand(CommandId::EditClear); });
        return;
    }
    const ClientPoint dips = v->ToDipPoint(point);
    const ChartHitInfo under =
        v->GetRenderer().HitTest(dips.x, dips.y, GetAppState().NoteKindFilter, 0, false);
    if (const ChuniNotePtr note = HitNote(under); under.hit && under.kind == CHART_HIT_NOTE && note) {
        v->GetDocument().DeleteObjects({EraseTargetOf(note)});
    }
}
