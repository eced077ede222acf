#include "view/TovalundViewMouseActionReferenceImageResize.h"

#include "base/SafeMath.h"
#include "editor/AppState.h"
#include "view/CTovalundView.h"

#include <algorithm>

bool TovalundViewMouseActionReferenceImageResize::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                           uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit &&
           hit.kind == CHART_HIT_REFERENCE_IMAGE_EDGE &&
           std::dynamic_pointer_cast<ChuniChartEventReferenceImage>(hit.object);
}

int32_t TovalundViewMouseActionReferenceImageResize::GetCursorId(CTovalundView& /*view*/,
                                                                 const ChartHitInfo& /*hit*/,
                                                                 uint32_t /*keyFlags*/) {
    return CursorId::SizeNS;
}

void TovalundViewMouseActionReferenceImageResize::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    if (!image_) {
        return;
    }
    const ClientPoint dips = view->ToDipPoint(point);
    const int64_t b = view->PositionAtDips(dips.x - hit.offsetX, dips.y - hit.offsetY).snappedTick;
    const int64_t tick = image_->tick;
    if (hit.relativeY < 0.5f) {
        // The upper end (later ticks): the start stays.
        SetSpan(image_->tick, ClampToInt32(std::max<int64_t>(kMinimumLength, b - tick)));
    } else {
        // The lower end: the upper end stays, unless the image would be shorter than the minimum.
        SetSpan(ClampToInt32(b), ClampToInt32(std::max<int64_t>(kMinimumLength, tick + image_->length - b)));
    }
}
