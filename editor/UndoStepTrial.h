#pragma once

#include "base/FlatAddressTable.h"
#include "chart/ChuniChart.h"
#include "chart/RootListLookup.h"

#include <cstddef>
#include <cstdint>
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
//  - a note is put into a place only while it has none (its place is the root list, or the parent its link
//    names while that parent holds it), and never below itself;
//  - when the records are through, no parent links run in a circle (a removed child keeps the link to its
//    old parent, so links are followed as they are, held or not).
// The trial costs one look per record (through a short children list), plus the root list's looks
// (`RootListLookup`: a look from its end for each of the first few questions about it, then one count of
// it) or one pass over a long children list when a record first names it, plus one walk up from each note
// whose link the records change (a note is walked past at most once in all).
class UndoStepTrial {
public:
    // `records`: about how many records will be tried (room is made for them once the first of them moves a
    // note; records of values only need none).
    UndoStepTrial(const ChuniChart& chart, size_t records) : roots_(chart.notes), records_(records) {}
    UndoStepTrial(const UndoStepTrial&) = delete;
    UndoStepTrial& operator=(const UndoStepTrial&) = delete;

    // The note leaves `parent` (the root list when `parent` is null). False when that place does not
    // hold it now.
    bool TakeOut(const ChuniNotePtr& note, const ChuniNotePtr& parent);
    // The note goes into `parent` (appended to the root list when `parent` is null). False when it has a
    // place now, or `parent` is the note itself.
    bool PutIn(const ChuniNotePtr& note, const ChuniNotePtr& parent);
    // The note's parent link is set to `link` (a note out of any place given back the link it had).
    void Relink(const ChuniNotePtr& note, const ChuniNotePtr& link);
    // Whether the parent links, as the records so far leave them, end at a top from every note whose link
    // they set.
    bool LinksEndAtATop();
    // Whether any record so far took a note out of a place or put one into a place.
    bool MovedAny() const { return moved_; }

private:
    // A place and a note in it: the root list when `parent` is null.
    struct Placing {
        const ChuniNote* parent;
        const ChuniNote* note;
        bool operator==(const Placing&) const = default;
    };
    struct PlacingHash {
        size_t operator()(const Placing& p) const {
            return MixAddressBits(reinterpret_cast<uintptr_t>(p.note) ^
                                  (reinterpret_cast<uintptr_t>(p.parent) * 0x9E3779B97F4A7C15ull));
        }
    };
    // Children lists up to this length are looked through; longer ones are counted once.
    static constexpr size_t kShortList = 32;

    // How many times the place holds the note in the chart.
    int HeldInChart(const ChuniNote* parent, const ChuniNote* note);
    // Whether the place holds the note now, in the chart and as the records so far changed it.
    bool HeldAtAll(const ChuniNote* parent, const ChuniNote* note);
    // The count of changes of the note in the place, made room for.
    int& Change(const ChuniNote* parent, const ChuniNote* note);
    // The note's parent link as the records so far leave it.
    const ChuniNote* LinkOf(const ChuniNote* note) const;

    // The chart's root list as it is.
    RootListLookup roots_;
    bool moved_ = false;
    // What the records so far changed, by place and note.
    FlatAddressTable<Placing, int, PlacingHash> changes_;
    size_t records_;
    // The children of notes with long lists, counted when first asked about.
    std::unordered_map<const ChuniNote*, std::unordered_map<const ChuniNote*, int>> longLists_;
    std::unordered_map<const ChuniNote*, const ChuniNote*> links_;
    // Notes whose link the records point at another parent, in the order they did it.
    std::vector<const ChuniNote*> relinked_;
};
