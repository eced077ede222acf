#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <cstdint>

// How a note or event value that comes from outside the editor's own tools (pasted text, a plug-in) is
// judged. One set of rules whoever brings the value in, so that a value means the same in every way into
// the chart, and so that a chart saved and opened again is the chart that was in memory. A value that a
// chart file holds comes in as it is; only what no chart file can hold is refused or brought into range.
//
// Notes. The native file keeps the five codes (kind, long attribute, direction, extra flag, AIR-CRUSH
// colour) and the lane and the width in a byte each, the height (in tenths) in 16 bits without sign, the
// tick and the timeline whole, and the interval only for an AIR-CRUSH begin note, as a whole int32 (0 no
// notes, 2147483647 the head only, a negative one the head only too). A code outside 0..255 has no nearest
// code: values carrying one are refused whole. Of the kinds, only those that a reader produces or the
// editor makes come in: 0 (a new note), 1 (TAP) to 11 (CLICK), and 12 (the AIR-CRUSH code of the simulator
// text reader for older files); a higher kind is a note that no tool of the editor knows. The height is
// brought into 0..65535 and the interval of any note but an AIR-CRUSH begin to 0.
//
// Lanes and widths differ by the way in. Pasted text is chart text: its lanes and widths come in as the
// chart text reader gives them, as they would from a chart file of that text (a note at lane 200, width
// 200, which the native file keeps, pastes back as it was copied), as far as the native file holds them:
// a lane or a width outside its byte (0..255) would be saved as another value, and the note is refused
// with its tree. A plug-in sets a lane and a width of the play field: they are brought into lane 0..15,
// width 1..(16 - lane).
//
// Events. A BPM or a speed that is no finite number is no value a file can give back the same (the text
// formats write numbers with fixed decimals): refused. Any finite one is taken, 0 and below included (the
// timing passes over a tempo that cannot describe time, as it does when a file holds one). A signature
// before measure 0 is written to no file and refused; its numerator and denominator are taken as they are
// (the timing, the grid and the image export pass over a signature that describes no measure).

constexpr int32_t kMaxStoredCode = 255;
constexpr int32_t kMaxStoredHeight = 65535;
constexpr int32_t kMaxStoredLaneOrWidth = 255;
constexpr int32_t kHighestAcceptableKind = NoteKind::AIRCRUSH_WITHOUT_AT;

bool HasAcceptableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                        int32_t crushColour);
inline bool HasAcceptableCodes(const ChuniNote& note) {
    return HasAcceptableCodes(note.kind, note.longAttribute, note.direction, note.extraFlag,
                              note.crushColour);
}
// Whether the lane and the width fit the native file's bytes (0..255 each).
bool HasStorableLaneAndWidth(const ChuniNote& note);
// Brings the height and the interval into range (every note from outside).
void KeepNoteStorable(ChuniNote& note);
// Brings the lane and the width into the field, and the rest as `KeepNoteStorable` does (a note a plug-in
// writes).
void KeepNoteInField(ChuniNote& note);
bool IsAcceptableBpm(double bpm);
bool IsAcceptableSpeed(double speed);
bool IsAcceptableBeat(int32_t measure, int32_t numerator, int32_t denominator);
