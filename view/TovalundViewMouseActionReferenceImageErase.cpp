/*
 * Removes a reference image with the eraser. CanStart accepts only a hit on an image that carries
 * an object. Release hit-tests the release point again and erases only when that test lands on the
 * same object.
 */
#include "view/TovalundViewMouseActionReferenceImageErase.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"

#include <algorithm>

bool TovalundViewMouseActionReferenceImageErase::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                          uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolEraser && hit.hit && hit.kind == CHART_HIT_REFERENCE_IMAGE &&
           hit.object != nullptr;
}

void TovalundViewMouseActionReferenceImageErase::Release(uint32_t /*keyFlags*/, ClientPoint point) {
    const ClientPoint dips = view->ToDipPoint(point);
    const ChartHitInfo under =
        view->GetRenderer().HitTest(dips.x, dips.y, GetAppState().NoteKindFilter, 0, false);
    if (!under.hit || under.kind != hit.kind || under.object != hit.object) {
        return; // released away from the image
    }
    CTovalundDoc& doc = view->GetDocument();
    auto& images = doc.chart->referenceImages;
    const int32_t id = hit.object->objectId;
    // The image is found again in the chart's list by objectId. If it is no longer there, nothing
    // is erased, marked modified or repainted.
    const auto it =
        std::find_if(images.begin(), images.end(), [id](const auto& e) { return e->objectId == id; });
    if (it == images.end()) {
        return;
    }
    images.erase(it);
    doc.undoBuffer->ForceModified();
    view->Host().Invalidate();
}
