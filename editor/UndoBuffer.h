#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CTovalundDoc;

// One recorded change of the chart. Records are held by shared pointers: in the open group, in closed
// groups and in the document's per-group maps. A record keeps alive whatever it refers to, so that redo
// can put the very same object back.
class UndoActionBase {
public:
    UndoActionBase() = default;
    virtual ~UndoActionBase() = default;
    UndoActionBase(const UndoActionBase&) = delete;
    UndoActionBase& operator=(const UndoActionBase&) = delete;

    virtual bool Undo(CTovalundDoc& doc);
    virtual bool Redo(CTovalundDoc& doc);

    // Set when the record entered the open group; a record is never added twice.
    bool registered = false;
};

using UndoActionPtr = std::shared_ptr<UndoActionBase>;

// One step of undo and redo: the records of one gesture, command or plug-in run, in recorded order.
struct UndoGroup {
    uint32_t id = 0;
    std::vector<UndoActionPtr> actions;
};

// The undo history of one chart: nested groups, at most `maxGroups` closed groups kept, and the position
// of the last save, from which the owner's modified flag follows.
class UndoBuffer {
public:
    UndoBuffer() = default;
    UndoBuffer(const UndoBuffer&) = delete;
    UndoBuffer& operator=(const UndoBuffer&) = delete;

    // Opens a group; nested opens share one list of pending records.
    void BeginGroup();
    // Appends the record to the open group, once. Records made while no group is open are not kept.
    void Register(const UndoActionPtr& action);
    // The same as Register, under the name the plug-in host uses.
    void AddAction(const UndoActionPtr& action) { Register(action); }
    // Leaves one nesting level; true only when this call closed the outermost level.
    bool CloseUndoGroup();
    // One step back or forward; false when there is nothing to undo or redo, or no owner.
    bool UndoStep();
    bool RedoStep();
    // Recomputes the owner's modified flag from the position in the history.
    void UpdateModifiedFlag();
    // Records the current position as the saved one (after a successful save).
    void MarkSavedPosition();

    // Id of the newest group that is not undone; 0 when there is none.
    uint32_t CurrentGroupId() const;
    bool IsGroupOpen() const { return depth > 0; }
    bool CanUndo() const { return undoneCount < groups.size(); }
    bool CanRedo() const { return undoneCount > 0; }

    CTovalundDoc* owner = nullptr;
    uint64_t maxGroups = 2047;
    int32_t depth = 0;
    uint32_t undoneCount = 0;
    uint32_t savedGroupId = 0;
    bool forceModified = false;
    uint32_t nextGroupId = 1;
    std::vector<UndoActionPtr> pending;
    // Oldest first. A deque, so that dropping the oldest group costs nothing.
    std::deque<UndoGroup> groups;

private:
    bool ComputeModified() const;
};
