#pragma once

#include "chart/ChuniNote.h"

#include <cstdint>

// The editor's working bits in `ChuniNote::workFlags`. Bit 0 belongs to the undo records: it marks a note
// whose children must be re-sorted after an undo, redo or cancel. Gestures keep their own marks in the
// other bits and never use bit 0, so that a rollback in the middle of a gesture cannot be mistaken for
// the gesture's own marks, nor the gesture's marks for a pending re-sort. Bit 4 belongs to the readers
// (`ChuniNote::kWorkFlagHeightHeld`), and is gone before a note enters the open chart.
namespace NoteWorkFlag {
enum : int32_t {
    ResortChildren = ChuniNote::kWorkFlagResortChildren, // 1: set by undo records
    LaneSync = 2,                                        // selection move: takes its parent's lane
    Check = 4,                                           // selection move: family to be checked
    Moved = 8,                                           // selection move: moved by the gesture
    GestureMarks = LaneSync | Check | Moved,
};
}
