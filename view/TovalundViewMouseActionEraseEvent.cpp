/*
 * Deletes one chart event marker with the eraser. CanStart accepts an eraser press on a timeline,
 * note-speed, BPM or beat marker, and Press (in the header) always asks for Release. Release
 * hit-tests the button-up point again and deletes the event only when the pointer is on the same
 * object that was pressed. The event goes into its kind's list, because DeleteEvent takes the
 * events sorted by kind.
 */
#include "view/TovalundViewMouseActionEraseEvent.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

bool TovalundViewMouseActionEraseEvent::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                 uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolEraser && hit.hit && hit.object &&
           (hit.kind == CHART_HIT_TIMELINE || hit.kind == CHART_HIT_NOTE_SPEED || hit.kind == CHART_HIT_BPM ||
            hit.kind == CHART_HIT_BEAT);
}

void TovalundViewMouseActionEraseEvent::Release(uint32_t /*keyFlags*/, ClientPoint point) {
    const ClientPoint dips = view->ToDipPoint(point);
    const ChartHitInfo under =
        view->GetRenderer().HitTest(dips.x, dips.y, GetAppState().NoteKindFilter, 0, false);
    if (!under.hit || under.object != hit.object) {
        return; // released away from the marker
    }
    EventsByKind events;
    // The object's dynamic type picks the list; an object of none of the four event types deletes
    // nothing.
    if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(hit.object)) {
        events.timelineEvents.push_back(line);
    } else if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(hit.object)) {
        events.bpmEvents.push_back(bpm);
    } else if (auto beat = std::dynamic_pointer_cast<ChuniChartEventBeatChange>(hit.object)) {
        events.beatEvents.push_back(beat);
    } else if (auto speed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(hit.object)) {
        events.noteSpeedEvents.push_back(speed);
    } else {
        return;
    }
    view->GetDocument().DeleteEvent(events);
}
