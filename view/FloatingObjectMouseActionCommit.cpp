#include "view/FloatingObjectMouseActionCommit.h"

#include "view/CTovalundView.h"

#include <memory>

bool FloatingObjectMouseActionCommit::CanStart(CTovalundView& view, const ChartHitInfo& hit,
                                               uint32_t /*keyFlags*/) {
    // Hit kinds 22..31 belong to floating objects' own handles.
    const bool onHandle = hit.kind >= CHART_HIT_CURVED_SLIDE_START && hit.kind <= 31;
    return !view.GetDocument().floatingObjects.empty() && !onHandle;
}

int32_t FloatingObjectMouseActionCommit::GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                                     uint32_t /*keyFlags*/) {
    return CursorId::Arrow;
}

bool FloatingObjectMouseActionCommit::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundDoc& doc = view->GetDocument();
    doc.undoBuffer->BeginGroup();
    // A copy: the list is emptied below whatever a commit does.
    committed_ = doc.floatingObjects;
    for (const auto& object : committed_) {
        if (object) {
            object->Commit(&doc, view);
        }
    }
    doc.CommitUndoGroup();
    doc.floatingObjects.clear();
    if (doc.undoBuffer->HasPendingChanges()) {
        doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    // The handles are gone even when nothing was inserted.
    view->Host().Invalidate();
    return true;
}

void FloatingObjectMouseActionCommit::Reset() {
    // Without a button-up the gesture was cancelled, and its undo group with the inserted notes goes:
    // the objects float again, before any placed since.
    if (!committed_.empty() && view != nullptr) {
        auto& list = view->GetDocument().floatingObjects;
        list.insert(list.begin(), committed_.begin(), committed_.end());
    }
    committed_.clear();
}

void AddFloatingObjectCommitAction(CTovalundView& view) {
    view.AddMouseAction(std::make_shared<FloatingObjectMouseActionCommit>());
}
