/*
 * Shift with the pen on an AIR-CRUSH body starts the gesture. BeginDrag runs Drag at once, and
 * each Drag sets the interval to the snapped tick distance from the AIR-CRUSH's begin to the
 * pointer, then repaints.
 */
#include "view/TovalundViewMouseActionMoveAirCrushInterval.h"

#include "base/SafeMath.h"
#include "editor/AppState.h"
#include "view/GestureHelpers.h"

#include <algorithm>

bool TovalundViewMouseActionMoveAirCrushInterval::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                           uint32_t keyFlags) {
    if (GetAppState().Tool != CommandId::ToolPen || (keyFlags & MouseKeyFlags::Shift) == 0 || !hit.hit ||
        hit.kind != CHART_HIT_LONG_BODY) {
        return false;
    }
    const ChuniNotePtr note = HitNote(hit);
    return note && note->kind == NoteKind::AIRCRUSH;
}

int32_t TovalundViewMouseActionMoveAirCrushInterval::GetCursorId(CTovalundView& /*view*/,
                                                                 const ChartHitInfo& /*hit*/,
                                                                 uint32_t /*keyFlags*/) {
    return CursorId::SizeNS;
}

bool TovalundViewMouseActionMoveAirCrushInterval::BeginDrag(uint32_t keyFlags, ClientPoint point) {
    // Shift is required here as well, so the gesture goes on only if Shift is still held when the
    // drag begins.
    if ((keyFlags & MouseKeyFlags::Shift) == 0) {
        return false;
    }
    Drag(keyFlags, point);
    return true;
}

void TovalundViewMouseActionMoveAirCrushInterval::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    const ChuniNotePtr begin = HitNote(hit);
    if (!begin) {
        return;
    }
    // The distance is worked in 64 bits before clamping. With the begin at tick 480 and the
    // pointer snapped to 720, the interval is 240; a pointer snapped to 300 gives -180, which
    // becomes 0.
    const int64_t distance = int64_t{view->PositionAt(point).snappedTick} - begin->tick;
    const int32_t interval = ClampToInt32(std::max<int64_t>(0, distance));
    // The document is called only when the value changes, so a still pointer makes no edit.
    if (begin->crushInterval != interval) {
        view->GetDocument().SetNoteInterval(begin, interval);
    }
    view->Host().UpdateNow();
}
