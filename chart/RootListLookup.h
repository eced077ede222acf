#pragma once

#include "base/FlatAddressTable.h"
#include "chart/ChuniNote.h"

#include <cstddef>
#include <vector>

// Where notes stand in a chart's list of root notes, at the cost of the question rather than of the list
// where that can be.
//
// The rule rests on how the list grows: every note that an edit, an undo or a redo puts among the roots is
// appended, so the roots that the newest edits and steps name stand at the list's end, the newest last.
// A few roots are therefore looked for one by one from the list's end, with nothing built: each is mostly
// found within a few places, and at worst the look costs one pass. Past a few, one pass over the whole
// list, with a table of what is asked, costs less than a look for each.
class RootListLookup {
public:
    static constexpr size_t kNoPlace = static_cast<size_t>(-1);
    // So many roots are looked for one by one, from the list's end; for more, the list is passed once.
    static constexpr size_t kFewRoots = 8;

    // The place of the note in the list (its last place, were it listed twice), looked for from the end;
    // `kNoPlace` when the list does not hold it.
    static size_t PlaceFromEnd(const ChuniNoteList& list, const ChuniNote* note);
    // The places of the notes, one for each entry of `notes` in its order, as `PlaceFromEnd` gives them.
    static std::vector<size_t> PlacesOf(const ChuniNoteList& list, const ChuniNoteList& notes);

    // Questions one at a time about a list that does not change while they are asked: the first few look
    // through the list, the next one counts the list once into a table that answers the rest.
    explicit RootListLookup(const ChuniNoteList& list) : list_(list) {}
    RootListLookup(const RootListLookup&) = delete;
    RootListLookup& operator=(const RootListLookup&) = delete;

    // Whether the list holds the note (looked for from the end).
    bool Holds(const ChuniNote* note);
    // How many times the list holds the note.
    int Count(const ChuniNote* note);

private:
    // Whether the next question is one of the few that look through the list; false once they are used up,
    // the table then made.
    bool LookThrough();

    const ChuniNoteList& list_;
    size_t looks_ = 0;
    bool counted_ = false;
    FlatAddressTable<const ChuniNote*, int, AddressHash> counts_;
};
