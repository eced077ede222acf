/*
 * Runs the view's scroll bar from the mouse. Press maps a line button, or a page area still under
 * the pointer, to a scroll code and posts OnVScroll to the host. BeginDrag starts a drag only on
 * the thumb and saves scrollTick. Drag maps the thumb's position to a tick, and both EndDrag and
 * CancelDrag grow the scroll extent afterwards.
 */
#include "view/TovalundViewMouseActionScrollVert.h"

#include "base/SafeMath.h"
#include "editor/AppState.h"
#include "view/CTovalundView.h"

#include <algorithm>
#include <cstdlib>

bool TovalundViewMouseActionScrollVert::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                 uint32_t /*keyFlags*/) {
    // This range test depends on the scroll-bar hit kinds being declared in a row, from the thumb
    // through the line-down button.
    return hit.hit && hit.kind >= CHART_HIT_SCROLL_THUMB && hit.kind <= CHART_HIT_SCROLL_LINE_DOWN;
}

int32_t TovalundViewMouseActionScrollVert::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                       uint32_t /*keyFlags*/) {
    return CursorId::Arrow;
}

bool TovalundViewMouseActionScrollVert::Press(uint32_t /*keyFlags*/, ClientPoint point) {
    CTovalundView* v = view;
    int32_t code = -1;
    switch (hit.kind) {
    case CHART_HIT_SCROLL_LINE_UP:
        code = ScrollCode::LineUp;
        break;
    case CHART_HIT_SCROLL_LINE_DOWN:
        code = ScrollCode::LineDown;
        break;
    case CHART_HIT_SCROLL_PAGE_UP:
    case CHART_HIT_SCROLL_PAGE_DOWN: {
        // The track pages only while the pointer is still over the same part: held, it pages until the
        // thumb reaches the pointer.
        const ClientPoint dips = v->ToDipPoint(point);
        const ChartHitInfo now =
            v->GetRenderer().HitTest(dips.x, dips.y, GetAppState().NoteKindFilter, 0, false);
        if (now.hit && now.kind == hit.kind) {
            code = hit.kind == CHART_HIT_SCROLL_PAGE_UP ? ScrollCode::PageUp : ScrollCode::PageDown;
        }
        break;
    }
    default:
        break;
    }
    if (code >= 0) {
        // OnVScroll runs later through the host's queue, with the view pointer and the code
        // captured by value.
        v->Host().Post([v, code] { v->OnVScroll(code); });
    }
    return false;
}

bool TovalundViewMouseActionScrollVert::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    if (hit.kind != CHART_HIT_SCROLL_THUMB) {
        return false;
    }
    // A track no taller than its thumb (a view of 55 DIPs or less) leaves the thumb nowhere to go.
    ChartViewLayout layout;
    if (!view->ComputeLayout(layout)) {
        return false;
    }
    const ChartScrollBarGeometry g = view->GetRenderer().GetScrollBarGeometry(layout);
    if (int64_t{g.track.bottom} - g.track.top - (int64_t{g.thumb.bottom} - g.thumb.top) <= 0) {
        return false;
    }
    savedScrollTick = view->GetState()->scrollTick;
    return true;
}

void TovalundViewMouseActionScrollVert::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    CTovalundViewState& state = *view->GetState();
    const ClientPoint dips = view->ToDipPoint(point);
    // Beyond kSnapBackDistance DIPs sideways, the start tick comes back. Once the pointer returns
    // within range, the position is computed from the pointer again.
    if (std::abs(int64_t{dips.x} - hit.pointX) > kSnapBackDistance) {
        state.scrollTick = savedScrollTick;
        view->Host().Invalidate();
        return;
    }
    ChartViewLayout layout;
    if (!view->ComputeLayout(layout)) {
        return;
    }
    const ChartScrollBarGeometry g = view->GetRenderer().GetScrollBarGeometry(layout);
    const int64_t travel = int64_t{g.track.bottom} - g.track.top - (int64_t{g.thumb.bottom} - g.thumb.top);
    if (travel <= 0) {
        return;
    }
    const int64_t visible = layout.visibleTicks;
    const int64_t range = TruncateToInt32(static_cast<double>(visible) +
                                          std::max(static_cast<double>(state.scrollExtent), 1.5 * visible));
    // The thumb's offset into the track is scaled from travel DIPs to range - visible ticks, and
    // the top of the track gives the largest scrollTick. For example, with visible 1000 and extent
    // 4000, range is 5000. With travel 400 and the thumb 100 DIPs down, q = 1000 and scrollTick =
    // 5000 - 1000 - 1000 = 3000.
    int64_t q = (range - visible) * (int64_t{dips.y} - hit.offsetY - g.track.top) / travel;
    q = std::clamp<int64_t>(q, 0, range);
    state.scrollTick = ClampToInt32(range - q - visible);
    view->Host().Invalidate();
}

void TovalundViewMouseActionScrollVert::EndDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    // Drag never grows the extent, so range stays as computed from scrollExtent during the drag.
    // The extent is grown only when the thumb is let go or the drag is cancelled.
    view->GrowScrollExtent();
    view->Host().Invalidate();
}

void TovalundViewMouseActionScrollVert::CancelDrag() {
    view->GetState()->scrollTick = savedScrollTick;
    view->GrowScrollExtent();
    view->Host().Invalidate();
}
