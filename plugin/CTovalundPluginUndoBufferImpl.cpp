#include "plugin/CTovalundPluginUndoBufferImpl.h"

#include "editor/CTovalundDoc.h"

bool CommitPluginUndoGroup(CTovalundDoc& doc) {
    // No update hint: the plug-in shows its edits with Refresh.
    if (!doc.undoBuffer->CloseUndoGroup()) {
        return false;
    }
    doc.RestoreChartOrder();
    return true;
}

CTovalundPluginUndoBufferImpl* CTovalundPluginUndoBufferImpl::Create(CTovalundDoc& doc) {
    return new CTovalundPluginUndoBufferImpl(doc);
}

int32_t CTovalundPluginUndoBufferImpl::BeginGroup() noexcept {
    doc_->undoBuffer->BeginGroup();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::Commit() noexcept {
    return CommitPluginUndoGroup(*doc_) ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::Cancel() noexcept {
    // Undoes the pending records newest first and closes every level at once (also levels the user's
    // edits opened inside the plug-in's group); then the chart's order as after an undo step.
    if (!doc_->undoBuffer->CancelGroup()) {
        return 0;
    }
    doc_->RestoreChartOrder();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::Undo() noexcept {
    if (!doc_->undoBuffer->UndoStep()) {
        return 0;
    }
    doc_->RestoreChartOrder();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::Redo() noexcept {
    if (!doc_->undoBuffer->RedoStep()) {
        return 0;
    }
    doc_->RestoreChartOrder();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::CanUndo() noexcept {
    return doc_->undoBuffer->CanUndo() ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::CanRedo() noexcept {
    return doc_->undoBuffer->CanRedo() ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::IsInGroup() noexcept {
    return doc_->undoBuffer->IsGroupOpen() ? 1 : 0;
}
