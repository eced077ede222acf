#pragma once

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Outside input: chart files and pasted text. A value the file does not keep is not changed into another
// value that means something else (a lane of 300 is not lane 44, nor lane 255). What the readers do:
//  - A height outside what the file keeps is held at the nearest value it keeps (0 or 65535 tenths), and
//    one that is no number (NaN) takes the default 80; the note stays, whatever its kind, and the value is
//    counted as changed. A height moves nothing the note stands on or carries.
//  - A code, a lane or a width outside 0..255 leaves out that note and what stands on it, and the long
//    note it is a piece of where the file cannot keep that long note without it (a begin note left without
//    any note below it, as the clean-up after reading takes it); other branches of its tree stay. The notes
//    left out are counted, so that the user is told, and so are the notes of lines and records that a
//    reader builds no note of.
//  - An interval on a note that has none (any note but an AIR-CRUSH begin) means nothing and becomes 0, as
//    saving gives it; a signature before measure 0 describes no measure and is left out (the text readers
//    pass it over without counting it, as they always did); a header text longer than the file keeps is
//    cut as the file cuts it.
// Values the file keeps come in as they are, whatever the tools of the editor would make (a note at lane
// 200, width 200, or of kind 200, opens and saves as it was).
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
// The height a note takes when its height is no number: a new note's.
constexpr int32_t kDefaultHeight = 80;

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
// Whether the note's codes, lane and width fit their bytes: a note for which this does not hold is left out
// of outside input.
bool HasStorableCodesAndLanes(const ChuniNote& note);
// An interval on a note that has none (any note but an AIR-CRUSH begin) becomes 0.
void DropMeaninglessInterval(ChuniNote& note);

// Sets the height that a reader takes for `tenths` read from outside input: truncated toward zero and held
// at the nearest value the file keeps, or 80 for no number (NaN). A height held marks the note
// (`ChuniNote::kWorkFlagHeightHeld`) for `JudgeNoteValues` to count, once it knows the note stays.
void SetHeightRead(ChuniNote& note, double tenths);

// What judging the values of outside input did.
struct NoteValueJudgement {
    size_t notesLeftOut = 0; // every note left out, those that went with another counted too
    size_t valuesHeld = 0;   // heights held at the nearest value the file keeps
    bool operator==(const NoteValueJudgement&) const = default;
};
// Outside input: leaves out every note whose codes, lane or width the file does not keep, or that
// `alsoLeaveOut` names (a paste: a tick it cannot place), with what stands on it, and the begin note of a
// long note that is left without any note below it; holds every other note's height that the file does not
// keep and counts it with those a reader held (`SetHeightRead`); gives their intervals without meaning the
// value 0. The order of the notes that stay is kept.
NoteValueJudgement JudgeNoteValues(ChuniNoteList& roots,
                                   const std::function<bool(const ChuniNote&)>& alsoLeaveOut = nullptr);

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
