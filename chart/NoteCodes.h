#pragma once

#include <cstdint>

// Code tables of a note's fields. Each is a set of int32 constants, as the values are stored in plain
// int32 fields and read from files that may hold any number.

namespace NoteKind {
enum : int32_t {
    TAP = 1,
    ExTAP = 2,
    FLICK = 3,
    DAMAGE = 4,
    HOLD = 5,
    SLIDE = 6,
    AIR = 7,
    AIRHOLD = 8,
    AIRSLIDE = 9,
    AIRCRUSH = 10,
    CLICK = 11,
};
constexpr int32_t First = TAP;
constexpr int32_t Last = CLICK;
inline constexpr bool IsValid(int32_t kind) {
    return kind >= First && kind <= Last;
}
// The simulator chart reader's code for an AIR-CRUSH begin without the AT flag. Its post-processing turns
// it into AIR-CRUSH; a chart may still hold it (old binary files, plug-ins), and the long-note rules that
// name it treat it as a long kind.
constexpr int32_t AIRCRUSH_WITHOUT_AT = 12;
} // namespace NoteKind

namespace LongAttribute {
enum : int32_t {
    N = 0,  // not part of a long note
    BG = 1, // begin
    ST = 2, // relay point with a step note
    LC = 3, // relay point without a note (control point in the user interface)
    CC = 4, // Bezier curve control point
    EN = 5, // end with an end note
    EX = 6, // end without an end note
};
} // namespace LongAttribute

namespace NoteDirection {
enum : int32_t {
    N = 0,
    A = 1,
    U = 2,
    D = 3,
    C = 4,
    L = 5,
    R = 6,
    UL = 7,
    UR = 8,
    DL = 9,
    DR = 10,
    RL = 11,
    RR = 12,
    IO = 13,
    OI = 14, // obsolete, replaced by C when old charts are loaded
};
} // namespace NoteDirection

namespace NoteExtraFlag {
enum : int32_t {
    N = 0,
    IV = 1, // colour inverted
    AT = 2,
    EJ = 3,
};
} // namespace NoteExtraFlag

namespace CrushColour {
enum : int32_t {
    Normal = 0,
    Red = 1,
    Orange = 2,
    Yellow = 3,
    Green = 4,
    Aqua = 5,
    Blue = 6,
    BlueViolet = 7,
    Pink = 8,
    White = 10,
    Black = 11,
    GrassGreen = 12,
    Sky = 13,
    LightSky = 14,
    RedViolet = 15,
    Transparent = 35,
};
} // namespace CrushColour

// Lane count of the play field.
constexpr int32_t kLaneCount = 16;
// A crush interval that places a note at the head only.
constexpr int32_t kCrushIntervalHeadOnly = 2147483647;
// Ticks of a 4/4 measure and of a quarter beat.
constexpr int32_t kTicksPerMeasure = 1920;
constexpr int32_t kTicksPerBeat = 480;
// Deepest note tree the readers build (a root is depth 1). Real charts stay below 6; the cap keeps every
// recursive walk of a tree far from the stack's end whatever a file holds.
constexpr int kMaxNoteDepth = 64;
