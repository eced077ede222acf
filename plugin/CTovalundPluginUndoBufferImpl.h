#pragma once

#include "plugin/PluginHostObject.h"

#include <cstdint>

class CTovalundDoc;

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
