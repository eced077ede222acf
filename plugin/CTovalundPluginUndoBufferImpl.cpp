#include "plugin/CTovalundPluginUndoBufferImpl.h"

#include "editor/CTovalundDoc.h"
#include "editor/ChartOrderAfterStep.h"

bool CommitPluginUndoGroup(CTovalundDoc& doc) {
    UndoBuffer& undo = *doc.undoBuffer;
    const uint32_t nextId = undo.NextGroupId();
    // No update hint: the plug-in shows its edits with Refresh.
    if (!undo.CloseUndoGroup()) {
        return false;
    }
    const bool closedStep = undo.NextGroupId() != nextId;
    // The pieces put in tick order are part of the step: undo gives back their order before it, also
    // among pieces of equal ticks.
    std::vector<UndoActionPtr> orders;
    doc.RestoreChartOrder(&orders);
    if (!orders.empty() && !(closedStep && undo.AppendToGroup(nextId, orders))) {
        // Pieces whose ticks changed outside a group: the order follows that change, unrecorded as it is.
        for (const UndoActionPtr& record : orders) {
            undo.Register(record);
        }
    }
    return true;
}

CTovalundPluginUndoBufferImpl* CTovalundPluginUndoBufferImpl::Create(CTovalundDoc& doc) {
    return new CTovalundPluginUndoBufferImpl(doc);
}

int32_t CTovalundPluginUndoBufferImpl::BeginGroup() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    doc_->undoBuffer->BeginGroup();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::Commit() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return CommitPluginUndoGroup(*doc_) ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::Cancel() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    // Undoes the pending records newest first and closes every level at once (also levels the user's
    // edits opened inside the plug-in's group); then the chart's order as after an undo step.
    if (!doc_->undoBuffer->CancelGroup()) {
        return 0;
    }
    doc_->RestoreChartOrder();
    return 1;
}

int32_t CTovalundPluginUndoBufferImpl::Undo() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    // The chart's order after the step, for what the step touched.
    ChartOrderAfterStep followUp(*doc_);
    return doc_->undoBuffer->UndoStep(&followUp) ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::Redo() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    // The chart's order after the step, for what the step touched.
    ChartOrderAfterStep followUp(*doc_);
    return doc_->undoBuffer->RedoStep(&followUp) ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::CanUndo() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return doc_->undoBuffer->CanUndo() ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::CanRedo() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return doc_->undoBuffer->CanRedo() ? 1 : 0;
}

int32_t CTovalundPluginUndoBufferImpl::IsInGroup() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return doc_->undoBuffer->IsGroupOpen() ? 1 : 0;
}
