#pragma once

#include "chart/ChuniChart.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A dry run of the places that a step's records take notes out of and put them into, against the chart
// as it is, before any record runs. A record names a place (a parent, or the root list) as it was when the
// record was made; a change that left no record (a plug-in's edit outside an undo group) may have moved
// the note since. Run blindly, such a record would take out nothing, or put a note into a second place,
// or hang a note below one of its own descendants, and every walk over the tree would then go round for
// ever. The trial follows the records one by one without touching the chart and tells whether each finds
// its note where it expects it:
//  - a note is taken out of a place only while that place holds it;
//  - a note is put into a place only while it has none (a place is a parent that holds it, whatever other
//    note's children list names it otherwise, or the root list), and never below itself;
//  - when the records are through, no parent links run in a circle (a removed child keeps the link to its
//    old parent, so links are followed as they are, held or not).
// The trial costs one look per record, plus one pass over the root list or a parent's children when a
// record first names them, plus one walk up from each note whose link the records change (a note is
// walked past at most once in all).
class UndoStepTrial {
public:
    explicit UndoStepTrial(const ChuniChart& chart) : chart_(chart) {}
    UndoStepTrial(const UndoStepTrial&) = delete;
    UndoStepTrial& operator=(const UndoStepTrial&) = delete;

    // The note leaves `parent` (the root list when `parent` is null). False when that place does not
    // hold it now.
    bool TakeOut(const ChuniNotePtr& note, const ChuniNotePtr& parent);
    // The note goes into `parent` (appended to the root list when `parent` is null). False when it has a
    // place now, or `parent` is the note itself.
    bool PutIn(const ChuniNotePtr& note, const ChuniNotePtr& parent);
    // Whether the parent links, as the records so far leave them, end at a top from every note whose link
    // they set.
    bool LinksEndAtATop();
    // Whether any record so far took a note out of a place or put one into a place.
    bool MovedAny() const { return moved_; }

private:
    // How many times the place holds the note now.
    int& HeldBy(const ChuniNote* parent, const ChuniNote* note);
    int& HeldAsRoot(const ChuniNote* note);
    // The note's parent link as the records so far leave it.
    const ChuniNote* LinkOf(const ChuniNote* note) const;

    const ChuniChart& chart_;
    bool moved_ = false;
    bool rootsCounted_ = false;
    std::unordered_map<const ChuniNote*, int> roots_;
    std::unordered_map<const ChuniNote*, std::unordered_map<const ChuniNote*, int>> children_;
    std::unordered_map<const ChuniNote*, const ChuniNote*> links_;
    // Notes whose link the records point at another parent, in the order they did it.
    std::vector<const ChuniNote*> relinked_;
};
