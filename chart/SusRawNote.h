#pragma once

#include "chart/RawNoteValues.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

class SusRawNote;
using SusRawNotePtr = std::shared_ptr<SusRawNote>;

// A note of a sus file as read, before the post-processing turns it into chart notes. Never stored in a
// chart. Made by `Create` with the note defaults and reader fields 0.
class SusRawNote : public RawNoteValues {
public:
    // The pieces list takes its memory from `arena` too.
    explicit SusRawNote(std::pmr::memory_resource* arena = std::pmr::get_default_resource())
        : pieces(arena) {}

    // A raw note with the note defaults and reader fields 0, its memory taken from `arena`: the reader
    // drops all raw notes together, and the arena with them.
    static SusRawNotePtr Create(std::pmr::memory_resource* arena) {
        return std::allocate_shared<SusRawNote>(std::pmr::polymorphic_allocator<SusRawNote>(arena), arena);
    }
    // One on the heap, for tests.
    static SusRawNotePtr Create() { return std::make_shared<SusRawNote>(); }

    int32_t measure = 0;                    // measure of the data line, measure base added
    int32_t pairIndex = 0;                  // index of the note's pair in the line's data
    int32_t pairCount = 1;                  // number of pairs in the line's data
    int32_t priority = 0;                   // order at one tick: 10 end pieces, 5 AIR, 0 others
    int32_t chainId = 0;                    // long-note channel of the line's key
    std::pmr::vector<SusRawNotePtr> pieces; // filled by the post-processing
};
