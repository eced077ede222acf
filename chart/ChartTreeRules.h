#pragma once

#include "chart/ChuniChart.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The rules that give the note trees their shape, in one place: where the binary file's reader puts each
// note record, which notes the clean-up that ends every read removes, and what a list of trees becomes
// when it is written to the binary file and read back. The reader, the finishing steps of every reader
// (`ChuniChart::FinishAfterRead`) and the plug-in host (which leaves the chart in the shape the file gives)
// use these.

// ---- Placing the note records of the binary file ----
// The file holds no tree: the records of a chart's notes follow each other in pre-order, and each
// record's kind and role say whether it starts a tree, hangs below the current note (the last record that
// became current), or continues a long note begun before it. Nothing is built deeper than kMaxNoteDepth.

// Whether a record of this kind and role starts a tree of its own: TAP, ExTAP, FLICK, DAMAGE, CLICK, a
// HOLD, SLIDE or AIR-CRUSH begin, and every code outside HOLD..AIR-CRUSH. What comes before it has no
// bearing on where it or the records after it go.
bool PlacesAsRoot(int32_t kind, int32_t longAttribute);

// Places records one after another, as the reader does.
class NoteRecordPlacer {
public:
    enum class Where { Root, Child, Dropped };
    struct Placement {
        Where where = Where::Dropped;
        ChuniNotePtr parent; // the note it goes below, for `Child`
    };
    // Where the note goes, given the records placed before it: a root; a child of an earlier note (an
    // AIR below the current note, an air long note below its AIR, a piece below the nearest begin note
    // of its kind among the current note and its ancestors); or nowhere, when it has no note to go below
    // or would lie deeper than kMaxNoteDepth. Reads only the note's kind and role; changes no note.
    Placement Place(const ChuniNotePtr& note);

private:
    // The current note and its ancestors, root first.
    std::vector<ChuniNotePtr> path_;
};

// ---- The clean-up after reading ----
// Whether the clean-up removes a note (with its subtree): a TAP, ExTAP, FLICK or DAMAGE below another
// note; a HOLD, SLIDE or AIR-CRUSH begin below another note or without pieces; an AIR-HOLD or AIR-SLIDE
// begin without pieces. Every other note stays, whatever its kind. `hasChildren` counts the pieces that
// are left once the note's children have been cleaned.
bool IsInvalidPlacement(int32_t kind, int32_t longAttribute, bool hasParent, bool hasChildren);

// ---- Written and read back ----
// What the trees of a list of root notes become when they are written to the binary file and read back:
// the records in pre-order, placed by `NoteRecordPlacer`, every note's children put in tick order (a
// stable sort), then the clean-up. The tick order can put a note after a piece that the records had after
// it (an AIR on a HOLD's begin, later than the HOLD's end), so that writing and reading the trees once more
// places it otherwise (on that end); the plan reads the trees again until a reading changes nothing, as
// the reader does, so that the trees it gives read back as themselves. The list must begin where the
// reader starts afresh (the chart's first root, or a root for which `PlacesAsRoot` holds), and the root
// after it must be one for which it holds (or none): then the chart's other trees have no bearing on
// these, nor these on them.
struct NoteFileShape {
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    struct Entry {
        ChuniNotePtr note;
        size_t holder = kNone;        // the entry whose children hold the note now; kNone for a root
        size_t parent = kNone;        // the entry it goes below after reading; kNone for a root
        bool kept = true;             // false: the reader drops it, or the clean-up removes it
        std::vector<size_t> children; // the entries it holds after reading, in order
    };
    // Every note of the trees, in pre-order (the order of the file's records). A note met a second time
    // (which no tree should hold) is left out, with what lies below it there.
    std::vector<Entry> entries;
    // The roots after reading, in order.
    std::vector<size_t> roots;
};
NoteFileShape PlanFileShape(const ChuniNoteList& roots);

// The most readings a plan makes; trees settle after two or three.
constexpr int kMostFileReadings = 16;

// Whether the trees are the ones that writing them to the binary file and reading them back give: each
// note is where the reader puts its record, children are in tick order, and the clean-up removes nothing.
// One walk without a plan; for trees that hold no note twice.
bool HasFileShape(const ChuniNoteList& roots);

// Gives the trees of a root list the shape of `PlanFileShape`: the notes the reader would put elsewhere
// move there, the ones it would drop leave the trees. Nothing changes for trees that have that shape. The
// last of every reader's finishing steps on the notes (`ChuniChart::FinishAfterRead`), so that every chart
// a reader gives is the chart that saving and opening it give.
void BringIntoFileShape(ChuniNoteList& roots);

// The shape every chart reader promises:
//  - a child's parent link points to the note that holds it; roots have none;
//  - children are in tick order; no tree is deeper than kMaxNoteDepth;
//  - TAP, ExTAP, FLICK and DAMAGE have no parent;
//  - HOLD, SLIDE and AIR-CRUSH begin notes have no parent and at least one piece;
//  - AIR-HOLD and AIR-SLIDE begin notes have at least one piece;
//  - a later piece of a long note stands directly below a begin note of its own kind;
//  - every note has an id, no id is used twice, and the four timed event lists are sorted.
// Returns what the chart breaks first, with where, or an empty string. For tests, fuzz targets and
// debugging; written apart from the readers so that it can judge them.
std::string FindNoteTreeViolation(const ChuniChart& chart);
