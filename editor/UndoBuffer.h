#pragma once

// The chart's undo history (nested groups, saved position for the modified flag).
class UndoBuffer {
public:
    virtual ~UndoBuffer() = default;
};
