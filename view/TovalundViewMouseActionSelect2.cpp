/*
 * Implements the range-select tool. A press moves the edit cursor, and a drag draws a band over
 * exact lanes and snapped ticks. BeginDrag sets both ends of the band to the press point and,
 * unless Control is held, clears the selection. Drag moves the band's end, and EndDrag merges what
 * the renderer collects into the selection and hides the band.
 */
#include "view/TovalundViewMouseActionSelect2.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

#include <algorithm>
#include <functional>

bool TovalundViewMouseActionSelect2::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                              uint32_t /*keyFlags*/) {
    if (GetAppState().Tool != CommandId::ToolRangeSelect) {
        return false;
    }
    // Hits on the selection frame and on its top and bottom handles are refused here. The handles
    // are left to the selection-scaling action.
    return hit.kind != CHART_HIT_SELECTION && hit.kind != CHART_HIT_SELECTION_TOP &&
           hit.kind != CHART_HIT_SELECTION_BOTTOM;
}

bool TovalundViewMouseActionSelect2::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundViewState& state = *view->GetState();
    state.cursorTick = hit.position.snappedTick;
    // When a sync dialog exists, it receives the new cursor converted to seconds by the chart's
    // TickToSeconds.
    if (ISyncDialog* sync = view->SyncDialog()) {
        sync->SendSetCursor(view->GetDocument().chart->TickToSeconds(state.cursorTick));
    }
    return false;
}

bool TovalundViewMouseActionSelect2::BeginDrag(uint32_t keyFlags, ClientPoint /*point*/) {
    CTovalundViewState& state = *view->GetState();
    // Shift is read once, at drag start, and passed to CollectNotesInRect at EndDrag as its last
    // argument.
    pickSingleNotes = (keyFlags & MouseKeyFlags::Shift) != 0;
    state.bandVisible = false;
    state.bandStartLane = hit.position.exactLane;
    state.bandStartTick = hit.position.snappedTick;
    state.bandEndLane = hit.position.exactLane;
    state.bandEndTick = hit.position.snappedTick;
    if ((keyFlags & MouseKeyFlags::Control) == 0) {
        state.selection.clear();
    }
    view->Host().Invalidate();
    view->RefreshFrontView();
    return true;
}

void TovalundViewMouseActionSelect2::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    CTovalundViewState& state = *view->GetState();
    const ChartPointPosition position = view->PositionAt(point);
    state.bandEndLane = position.exactLane;
    state.bandEndTick = position.snappedTick;
    // A band without extent in either direction encloses nothing and is not shown.
    state.bandVisible = state.bandEndLane != state.bandStartLane && state.bandEndTick != state.bandStartTick;
    view->Host().Invalidate();
}

void TovalundViewMouseActionSelect2::EndDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundViewState& state = *view->GetState();
    std::vector<std::shared_ptr<ChuniChartObject>> found;
    view->GetRenderer().CollectNotesInRect(found, nullptr, GetAppState().NoteKindFilter, pickSingleNotes);
    auto& selection = state.selection;
    selection.insert(selection.end(), found.begin(), found.end());
    // Sorting by address and then unique drops objects that were already selected, so a
    // Control-drag over selected notes adds no duplicates. The selection is left in address order,
    // not chart order.
    std::sort(selection.begin(), selection.end(), [](const auto& a, const auto& b) {
        return std::less<const ChuniChartObject*>()(a.get(), b.get());
    });
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    state.bandVisible = false;
    state.pickedSelection = false;
    view->Host().Invalidate();
}

void TovalundViewMouseActionSelect2::CancelDrag() {
    view->GetState()->bandVisible = false;
    view->Host().Invalidate();
}
