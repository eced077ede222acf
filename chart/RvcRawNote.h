#pragma once

#include "chart/RawNoteValues.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

// A position of the simulator's chart text: bar (measure index) and tick from the bar's start, in the
// file's resolution.
struct RvcPosition {
    int32_t bar = 0;
    int32_t tick = 0;
    bool operator==(const RvcPosition&) const = default;
};

class RvcRawNote;
using RvcRawNotePtr = std::shared_ptr<RvcRawNote>;

// Values that occur only between the simulator chart reader and its post-processing.
namespace RvcRawCode {
// An AIR-CRUSH begin without the AT flag ("T" records); becomes an AIR-CRUSH when linked.
constexpr int32_t kCrushWithoutAt = NoteKind::AIRCRUSH_WITHOUT_AT;
// The chain-end marker that closes a long note of the newer note records.
constexpr int32_t kChainEnd = 7;
} // namespace RvcRawCode

// A note record of an `.rvc` file as read, before the post-processing turns it into chart notes. Never
// stored in a chart. `height` holds the file's raw digits when `heightRead` is set, and the note
// default (in tenths) otherwise.
class RvcRawNote : public RawNoteValues {
public:
    // The pieces list takes its memory from `arena` too.
    explicit RvcRawNote(std::pmr::memory_resource* arena = std::pmr::get_default_resource())
        : pieces(arena) {}

    // A raw note with the note defaults and reader fields 0, its memory taken from `arena`: the reader
    // drops all raw notes together, and the arena with them.
    static RvcRawNotePtr Create(std::pmr::memory_resource* arena) {
        return std::allocate_shared<RvcRawNote>(std::pmr::polymorphic_allocator<RvcRawNote>(arena), arena);
    }
    // One on the heap, for tests.
    static RvcRawNotePtr Create() { return std::make_shared<RvcRawNote>(); }

    RvcPosition position;
    int32_t previousKind = 0;               // AIR: kind of the note record it follows
    int32_t priority = 0;                   // order at one tick: 10 end pieces, 5 AIR, 0 others
    int32_t chainId = 0;                    // long note the record belongs to
    std::pmr::vector<RvcRawNotePtr> pieces; // filled by the post-processing
    bool heightRead = false;                // `height` came from the record and is in the file's units

    // Back to the values Create gives, for a note that was never linked to anything.
    void ResetRaw() {
        kind = longAttribute = direction = extraFlag = crushColour = x = 0;
        width = 1;
        height = 80;
        crushInterval = tick = timeline = 0;
        position = {};
        previousKind = priority = chainId = 0;
        pieces.clear();
        heightRead = false;
    }

    // The note values, the reader values and the pieces of `other` (the same piece objects).
    void CopyRawFrom(const RvcRawNote& other) {
        CopyValuesFrom(other);
        position = other.position;
        previousKind = other.previousKind;
        priority = other.priority;
        chainId = other.chainId;
        pieces = other.pieces;
        heightRead = other.heightRead;
    }
};
