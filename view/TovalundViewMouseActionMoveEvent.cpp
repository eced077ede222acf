/*
 * The pen drags a BPM, timeline-speed or note-speed marker in time. CanStart takes only hits that
 * carry an object of those kinds. Each Drag turns the pointer, less the grab offset, into a
 * snapped tick and passes it to the document, keeping the event's other values as they are.
 */
#include "view/TovalundViewMouseActionMoveEvent.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

bool TovalundViewMouseActionMoveEvent::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.object &&
           (hit.kind == CHART_HIT_TIMELINE || hit.kind == CHART_HIT_NOTE_SPEED || hit.kind == CHART_HIT_BPM);
}

int32_t TovalundViewMouseActionMoveEvent::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                      uint32_t /*keyFlags*/) {
    return CursorId::SizeNS;
}

void TovalundViewMouseActionMoveEvent::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    const ClientPoint dips = view->ToDipPoint(point);
    // Subtracting the hit's offset keeps the grab point at the same distance from the marker for
    // the whole drag.
    const int32_t tick = view->PositionAtDips(dips.x - hit.offsetX, dips.y - hit.offsetY).snappedTick;
    CTovalundDoc& doc = view->GetDocument();
    // The event's dynamic type picks the document call, and each call is made only when the tick
    // differs.
    if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(hit.object)) {
        if (bpm->tick != tick) {
            doc.ModifyBpmChange(bpm, tick, bpm->bpm);
        }
    } else if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(hit.object)) {
        if (line->tick != tick) {
            doc.ModifyTimelineSpeed(line, tick, line->speed, line->timeline);
        }
    } else if (auto speed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(hit.object)) {
        if (speed->tick != tick) {
            doc.ModifyNoteSpeedModifier(speed, tick, speed->speed);
        }
    }
}
