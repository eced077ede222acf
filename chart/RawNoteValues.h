#pragma once

#include <cstdint>

// The eleven values of a note as the text readers collect them, before the post-processing turns them
// into chart notes: the fields of `ChuniNote` with the same names and defaults, without the tree, the
// id or the object machinery, so that a raw note takes a fraction of a chart note's memory.
struct RawNoteValues {
    int32_t kind = 0;
    int32_t longAttribute = 0;
    int32_t direction = 0;
    int32_t extraFlag = 0;
    int32_t crushColour = 0;
    int32_t x = 0;
    int32_t width = 1;
    int32_t height = 80;
    int32_t crushInterval = 0;
    int32_t tick = 0;
    int32_t timeline = 0;

    void CopyValuesFrom(const RawNoteValues& other) { *this = other; }
    // The values into a chart note (any type with the note's fields).
    template <class Note>
    void CopyValuesTo(Note& note) const {
        note.kind = kind;
        note.longAttribute = longAttribute;
        note.direction = direction;
        note.extraFlag = extraFlag;
        note.crushColour = crushColour;
        note.x = x;
        note.width = width;
        note.height = height;
        note.tick = tick;
        note.timeline = timeline;
        note.crushInterval = crushInterval;
    }
};
