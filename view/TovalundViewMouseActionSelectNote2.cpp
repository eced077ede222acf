/*
 * Handles a Ctrl+click with the pen or range tool on a chart object: CanStart accepts the click,
 * and Press toggles the object's selection, marks in the view state that a pick happened, and
 * repaints at once.
 */
#include "view/TovalundViewMouseActionSelectNote2.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

bool TovalundViewMouseActionSelectNote2::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                  uint32_t keyFlags) {
    const int32_t tool = GetAppState().Tool;
    // Without Ctrl, or with any other tool, the click is left to other actions.
    if ((keyFlags & MouseKeyFlags::Control) == 0 ||
        (tool != CommandId::ToolPen && tool != CommandId::ToolRangeSelect)) {
        return false;
    }
    switch (hit.kind) {
    case CHART_HIT_NOTE:
    case CHART_HIT_TIMELINE:
    case CHART_HIT_NOTE_SPEED:
    case CHART_HIT_BPM:
    case CHART_HIT_BEAT:
        // Only these hit kinds qualify, and only when the hit test found an object.
        return hit.hit && hit.object != nullptr;
    default:
        return false;
    }
}

int32_t TovalundViewMouseActionSelectNote2::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                        uint32_t /*keyFlags*/) {
    return CursorId::Pick;
}

bool TovalundViewMouseActionSelectNote2::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    view->ToggleNoteSelection(hit.object, true);
    view->GetState()->pickedSelection = true;
    view->Host().UpdateNow();
    return false;
}
