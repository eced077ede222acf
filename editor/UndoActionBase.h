#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CTovalundDoc;

// One recorded change of the chart. Records are held by shared pointers: in the open group, in closed
// groups and in the undo buffer's per-group maps. A record keeps alive whatever it refers to, so that redo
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
