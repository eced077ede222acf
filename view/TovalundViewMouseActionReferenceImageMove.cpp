/*
 * Moves a reference image in time with the pen. BeginDrag takes the image from the hit and saves
 * its tick and length. Each Drag snaps the pointer, less the grab offset stored in the hit, to a
 * tick and hands it to SetSpan with the image's current length. CancelDrag writes the saved tick
 * and length back.
 */
#include "view/TovalundViewMouseActionReferenceImageMove.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

bool TovalundViewMouseActionReferenceImageMove::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                         uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.kind == CHART_HIT_REFERENCE_IMAGE &&
           std::dynamic_pointer_cast<ChuniChartEventReferenceImage>(hit.object);
}

int32_t TovalundViewMouseActionReferenceImageMove::GetCursorId(CTovalundView& /*view*/,
                                                               const ChartHitInfo& /*hit*/,
                                                               uint32_t /*keyFlags*/) {
    return CursorId::SizeAll;
}

bool TovalundViewMouseActionReferenceImageMove::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    image_ = std::dynamic_pointer_cast<ChuniChartEventReferenceImage>(hit.object);
    if (!image_) {
        return false;
    }
    startTick_ = image_->tick;
    startLength_ = image_->length;
    return true;
}

void TovalundViewMouseActionReferenceImageMove::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    const ClientPoint dips = view->ToDipPoint(point);
    // Subtracting hit.offsetX and hit.offsetY keeps the grabbed point under the pointer, so the
    // image follows the pointer without jumping on the first move.
    SetSpan(view->PositionAtDips(dips.x - hit.offsetX, dips.y - hit.offsetY).snappedTick, image_->length);
}

void TovalundViewMouseActionReferenceImageMove::CancelDrag() {
    if (image_) {
        image_->tick = startTick_;
        image_->length = startLength_;
    }
    image_.reset();
}

void TovalundViewMouseActionReferenceImageMove::SetSpan(int32_t tick, int32_t length) {
    // An unchanged span returns early. A move that stays within one snap step therefore neither
    // sets the modified flag nor forces a repaint.
    if (!image_ || (image_->tick == tick && image_->length == length)) {
        return;
    }
    image_->tick = tick;
    image_->length = length;
    // Images are not part of the undo history; the change still needs saving.
    view->GetDocument().undoBuffer->ForceModified();
    view->Host().UpdateNow();
}
