#include "editor/UndoBuffer.h"

#include "editor/CTovalundDoc.h"

bool UndoActionBase::Undo(CTovalundDoc&) {
    return true;
}

bool UndoActionBase::Redo(CTovalundDoc&) {
    return true;
}

void UndoBuffer::BeginGroup() {
    if (depth <= 0) {
        pending.clear();
        depth = 0;
    }
    ++depth;
}

void UndoBuffer::Register(const UndoActionPtr& action) {
    if (!action || depth <= 0 || action->registered) {
        return;
    }
    action->registered = true;
    pending.push_back(action);
}

bool UndoBuffer::CloseUndoGroup() {
    if (depth <= 0) {
        return false;
    }
    --depth;
    if (depth > 0) {
        return false;
    }
    if (pending.empty()) {
        return true;
    }
    // History is linear: a new step discards whatever was undone.
    for (uint32_t i = 0; i < undoneCount && !groups.empty(); ++i) {
        groups.pop_back();
    }
    groups.push_back(UndoGroup{nextGroupId, std::move(pending)});
    pending.clear();
    if (groups.size() > maxGroups) {
        groups.pop_front();
    }
    undoneCount = 0;
    ++nextGroupId;
    if (owner != nullptr) {
        owner->SetModifiedFlag(forceModified || groups.back().id != savedGroupId);
    }
    return true;
}

bool UndoBuffer::UndoStep() {
    if (undoneCount >= groups.size() || owner == nullptr) {
        return false;
    }
    ++undoneCount;
    // Hold the group's records while they run: a record may not outlive its own step otherwise.
    const std::vector<UndoActionPtr> actions = groups[groups.size() - undoneCount].actions;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        (*it)->Undo(*owner);
    }
    UpdateModifiedFlag();
    return true;
}

bool UndoBuffer::RedoStep() {
    if (undoneCount == 0 || owner == nullptr) {
        return false;
    }
    --undoneCount;
    const std::vector<UndoActionPtr> actions = groups[groups.size() - undoneCount - 1].actions;
    for (const auto& action : actions) {
        action->Redo(*owner);
    }
    UpdateModifiedFlag();
    return true;
}

uint32_t UndoBuffer::CurrentGroupId() const {
    if (undoneCount >= groups.size()) {
        return 0;
    }
    return groups[groups.size() - undoneCount - 1].id;
}

bool UndoBuffer::ComputeModified() const {
    if (forceModified) {
        return true;
    }
    if (groups.empty()) {
        return false;
    }
    return CurrentGroupId() != savedGroupId;
}

void UndoBuffer::UpdateModifiedFlag() {
    if (owner == nullptr) {
        return;
    }
    owner->SetModifiedFlag(ComputeModified());
}

void UndoBuffer::MarkSavedPosition() {
    savedGroupId = CurrentGroupId();
    forceModified = false;
    UpdateModifiedFlag();
}
