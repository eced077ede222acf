#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a note, event or header value that comes into the editor is judged. One set of rules whichever way
// the value comes (a chart file of any kind, pasted text, a plug-in), so that a value means the same in
// every way into the chart, and so that the chart the editor holds is the chart that saving it and opening
// it again give: nothing the editor holds changes when it is saved.
//
// What the native file keeps. The five codes (kind, long attribute, direction, extra flag, AIR-CRUSH
// colour), the lane and the width in a byte each (0..255); the height (in tenths) in 16 bits without sign
// (0..65535); the tick and the timeline whole; the interval only for an AIR-CRUSH begin note, whole (0 no
// notes, 2147483647 the head only, a negative one the head only too); header texts in at most 65535 bytes
// of UTF-8. Signatures before measure 0 are written to no file.
//
// Outside input: chart files and pasted text. A note with a value the file does not keep is not changed
// into another value (a lane of 300 is not lane 44, nor lane 255): it is left out, with the tree it
// belongs to (the root and every note on it), and counted, so that the user is told. An interval on a note
// that has none (any note but an AIR-CRUSH begin) means nothing and becomes 0, as saving gives it; a
// signature before measure 0 describes no measure and is left out (the text readers pass it over without
// counting it, as they always did); a header text longer than the file keeps is cut as the file cuts it.
// Values the file keeps come in as they are, whatever the tools of the editor would make (a note at lane 200,
// width 200, or of kind 200, opens and saves as it was).
//
// Plug-ins act on the open chart as the editor's own tools do: a code the file does not keep, or a kind
// that no tool of the editor knows (above 12: 0 is a new note, 1 TAP to 11 CLICK, 12 the AIR-CRUSH code of
// the simulator text reader for older files), refuses the call; the lane and the width are brought into
// the play field (lane 0..15, width 1..(16 - lane)), the height into 0..65535, and an interval without
// meaning to 0. A plug-in thus never leaves a value that the file would not keep.
//
// Events. A BPM or a speed that is no finite number describes no time and is no value a text format can
// give back the same (the text formats write numbers with fixed decimals): no way into the chart brings one
// (a reader leaves it out and counts it, a paste leaves it out, a plug-in's call is refused). Any finite one
// is taken, 0 and below included (the timing passes over a tempo that cannot describe time). A signature
// before measure 0 is left out likewise; its numerator and denominator are taken as they are (the timing,
// the grid and the image export pass over a signature that describes no measure).

constexpr int32_t kMaxStoredCode = 255;
constexpr int32_t kMaxStoredHeight = 65535;
constexpr int32_t kMaxStoredLaneOrWidth = 255;
constexpr size_t kMaxStoredTextBytes = 65535;
constexpr int32_t kHighestAcceptableKind = NoteKind::AIRCRUSH_WITHOUT_AT;

// Whether each of the five codes fits its byte.
bool HasStorableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                      int32_t crushColour);
// Whether the codes fit and the kind is one that a tool of the editor knows (0..12): what a plug-in may set.
bool HasAcceptableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                        int32_t crushColour);
inline bool HasAcceptableCodes(const ChuniNote& note) {
    return HasAcceptableCodes(note.kind, note.longAttribute, note.direction, note.extraFlag,
                              note.crushColour);
}
// Whether the native file keeps every value of the note as it is: the codes, the lane, the width and the
// height. (The tick and the timeline it always keeps; the interval it keeps where it means something.)
bool HasStorableValues(const ChuniNote& note);
// The same for the note and every note below it.
bool TreeHasStorableValues(const ChuniNote& root);
// An interval on a note that has none (any note but an AIR-CRUSH begin) becomes 0.
void DropMeaninglessInterval(ChuniNote& note);
// Outside input: leaves out every tree of the list that holds a note with a value the file does not keep,
// and gives the other notes' intervals without meaning the value 0. Returns the number of notes left out
// (every note of each tree left out). The order of the trees that stay is kept.
size_t LeaveOutUnstorableTrees(ChuniNoteList& roots);
// A plug-in's note: the lane and the width into the field, the height into range, an interval without
// meaning to 0.
void KeepNoteInField(ChuniNote& note);

// A header text as the native file keeps it: its UTF-8, cut at the last character boundary that fits
// kMaxStoredTextBytes.
std::string StorableTextUtf8(std::u16string_view text);
// Cuts the text to what the file keeps (outside input); true when it was longer.
bool KeepTextStorable(std::u16string& text);

bool IsAcceptableBpm(double bpm);
bool IsAcceptableSpeed(double speed);
bool IsAcceptableBeat(int32_t measure, int32_t numerator, int32_t denominator);
