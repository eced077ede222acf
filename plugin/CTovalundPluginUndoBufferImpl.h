#pragma once

#include "plugin/PluginHostObject.h"

#include <cstdint>

class CTovalundDoc;
class UndoBuffer;

// A plug-in's handle on the undo history: always the document's current undo buffer. Closing the
// outermost group (or cancelling it) puts the pieces of long notes and the event lists back in tick
// order, so that what the plug-in appended or moved is where the tempo map and the drawing expect it.
// Undo and Redo answer 0, changing nothing, for a step whose records no longer find their notes where they
// left them (a change outside a group moved them), which leaves the history with the steps beyond it; and
// inside an open group also for a step that would leave the group's own records unable to roll back.
class CTovalundPluginUndoBufferImpl final
    : public PluginHostObject<CTovalundPluginUndoBufferImpl, ITovalundPluginUndoBuffer> {
public:
    static constexpr PluginHostKind kKind = PluginHostKind::UndoBuffer;
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase,
                                                       &IID_ITovalundPluginUndoBuffer, nullptr};

    static CTovalundPluginUndoBufferImpl* Create(CTovalundDoc& doc);

    int32_t BeginGroup() noexcept override;
    int32_t Commit() noexcept override;
    int32_t Cancel() noexcept override;
    int32_t Undo() noexcept override;
    int32_t Redo() noexcept override;
    int32_t CanUndo() noexcept override;
    int32_t CanRedo() noexcept override;
    int32_t IsInGroup() noexcept override;

private:
    friend class PluginHostObject<CTovalundPluginUndoBufferImpl, ITovalundPluginUndoBuffer>;
    explicit CTovalundPluginUndoBufferImpl(CTovalundDoc& doc) : doc_(&doc) {}
    ~CTovalundPluginUndoBufferImpl() = default;

    CTovalundDoc* doc_;
};

// Closes the open undo group as a plug-in's Commit does: one level, and after the outermost the chart's
// order is restored. True when the outermost level was closed.
bool CommitPluginUndoGroup(CTovalundDoc& doc);

// The id of the last undo step that a plug-in's Commit (or the host, for a group left open) made in this
// buffer since the last reset; 0 for none. Told apart from the steps of the user's own edits made while a
// command waits in a nested event loop.
uint32_t LastPluginGroupId(const UndoBuffer& buffer);
// Forgets that step (a command starts); returns what it forgets, to be put back with `RestorePluginGroup`.
struct PluginGroupMark {
    const UndoBuffer* buffer = nullptr;
    uint32_t id = 0;
};
PluginGroupMark ResetPluginGroup(const UndoBuffer& buffer);
void RestorePluginGroup(const PluginGroupMark& mark);
