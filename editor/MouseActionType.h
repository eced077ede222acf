#pragma once

#include <cstdint>

// Type ids of the view's gestures, as `GetActionType` answers them. The view state keeps the type of
// the gesture in progress, so that drawing can ask it without knowing the gestures.
namespace MouseActionType {
enum : int32_t {
    None = 0,
    SelectNote2 = 1,
    MoveNote = 2,
    InsertNote = 3,
    InsertLongChild = 4,
    ResizeNote = 5,
    MoveNoteSideView = 6,
    InsertLongChildSideView = 8,
    MoveAirCrushInterval = 9,
    Select2 = 13,
    MoveSelection2 = 14,
    ResizeSelection2 = 15,
    EraseNotes2 = 17,
    MoveEvent = 18,
    EraseEvent = 19,
    ReferenceImageResize = 20,
    ReferenceImageMove = 21,
    ReferenceImageErase = 22,
    ScrollVert = 23,
    NoteDblClk = 24,
    FloatingCommit = 25,
    FloatingCurvedSlideHandle = 26,
};
}
