/*
 * Implements the floating curved slide's handle gesture. CanStart accepts hits on the handle kinds
 * from the start handle through the second button. A press on either button flips the matching
 * symmetry flag and ends there. A drag on any other handle keeps the slide in slide_ and rewrites
 * its fields from the pointer on every move. Changed repaints the view at once after each change.
 */
#include "view/FloatingObjectMouseActionCurvedSlideHandle.h"

#include "view/CTovalundView.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool IsHandle(int32_t kind) {
    // The check relies on the handle hit kinds being numbered in one run from START to BUTTON2.
    return kind >= CHART_HIT_CURVED_SLIDE_START && kind <= CHART_HIT_CURVED_SLIDE_BUTTON2;
}

bool IsToggle(int32_t kind) {
    return kind == CHART_HIT_CURVED_SLIDE_BUTTON1 || kind == CHART_HIT_CURVED_SLIDE_BUTTON2;
}

} // namespace

bool FloatingObjectMouseActionCurvedSlideHandle::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                          uint32_t /*keyFlags*/) {
    return hit.hit && IsHandle(hit.kind);
}

int32_t FloatingObjectMouseActionCurvedSlideHandle::GetCursorId(CTovalundView& /*view*/,
                                                                const ChartHitInfo& hit,
                                                                uint32_t /*keyFlags*/) {
    if (IsToggle(hit.kind)) {
        return CursorId::Hand;
    }
    return hit.kind == CHART_HIT_CURVED_SLIDE_WIDTH ? CursorId::SizeWE : CursorId::SizeAll;
}

void FloatingObjectMouseActionCurvedSlideHandle::Changed(FloatingObjectCurvedSlide& slide) {
    slide.Invalidate();
    view->Host().Invalidate();
    view->Host().UpdateNow();
}

bool FloatingObjectMouseActionCurvedSlideHandle::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    if (!IsToggle(hit.kind)) {
        return false;
    }
    const auto slide = std::dynamic_pointer_cast<FloatingObjectCurvedSlide>(hit.object);
    if (slide) {
        bool& flag = hit.kind == CHART_HIT_CURVED_SLIDE_BUTTON1 ? slide->symmetryH : slide->symmetryV;
        flag = !flag;
        Changed(*slide);
    }
    // A button hit counts as handled even when the hit object is not a curved slide.
    return true;
}

bool FloatingObjectMouseActionCurvedSlideHandle::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    if (IsToggle(hit.kind)) {
        return false;
    }
    slide_ = std::dynamic_pointer_cast<FloatingObjectCurvedSlide>(hit.object);
    return slide_ != nullptr;
}

void FloatingObjectMouseActionCurvedSlideHandle::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    if (!slide_) {
        return;
    }
    FloatingObjectCurvedSlide& s = *slide_;
    // The handle's corner follows the pointer where it was grabbed.
    const ClientPoint dips = view->ToDipPoint(point);
    const ChartPointPosition pos = view->PositionAtDips(dips.x - hit.offsetX, dips.y - hit.offsetY);
    switch (hit.kind) {
    case CHART_HIT_CURVED_SLIDE_START:
        s.start = pos.snappedTick;
        s.x = pos.laneCeil;
        break;
    case CHART_HIT_CURVED_SLIDE_WIDTH:
        // The width runs from the slide's lane to the lane under the pointer inclusive, at least
        // 1: x 4 and pointer lane 7 give width 4.
        s.width = std::max(pos.laneFloor - s.x + 1, 1);
        break;
    case CHART_HIT_CURVED_SLIDE_END: {
        const int64_t length = int64_t{pos.snappedTick} - s.start;
        // A zero length becomes 1, and the 64-bit difference is clamped to plus or minus INT32_MAX
        // before narrowing.
        s.length = length == 0 ? 1 : static_cast<int32_t>(std::clamp<int64_t>(length, -INT32_MAX, INT32_MAX));
        // Adding 0.5 before the cast rounds the lane, so exact 6.6 becomes 7. The clamp keeps the
        // cast in range, and the sideways move is then limited to -15..15 lanes.
        const float lane = std::clamp(pos.exactLane + 0.5f, -64.0f, 64.0f);
        s.xMove = std::clamp(static_cast<int32_t>(lane) - s.x, -15, 15);
        break;
    }
    default:
        return;
    }
    Changed(s);
}

void AddFloatingObjectCurvedSlideHandleAction(CTovalundView& view) {
    view.AddMouseAction(std::make_shared<FloatingObjectMouseActionCurvedSlideHandle>());
}
