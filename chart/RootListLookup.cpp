/*
 * Finds where notes stand in a root list: by a backward scan for each note or, for more than
 * kFewRoots notes, by one forward pass with a table of the notes asked about. A lookup object
 * answers repeated questions about one list. Its first kFewRoots questions scan the list, and the
 * next one counts every non-null root into a table that is used from then on.
 */
#include "chart/RootListLookup.h"

#include <algorithm>

size_t RootListLookup::PlaceFromEnd(const ChuniNoteList& list, const ChuniNote* note) {
    const auto it =
        std::find_if(list.rbegin(), list.rend(), [note](const ChuniNotePtr& r) { return r.get() == note; });
    // A match in the last of five entries sits at rbegin, so rend minus it is 5 and the place is
    // 4.
    return it != list.rend() ? static_cast<size_t>(list.rend() - it) - 1 : kNoPlace;
}

std::vector<size_t> RootListLookup::PlacesOf(const ChuniNoteList& list, const ChuniNoteList& notes) {
    std::vector<size_t> places(notes.size(), kNoPlace);
    if (notes.size() <= kFewRoots) {
        for (size_t i = 0; i < notes.size(); ++i) {
            places[i] = PlaceFromEnd(list, notes[i].get());
        }
        return places;
    }
    // The entry of each note asked about (its first, for a note asked twice; counted from 1), then one pass:
    // the last place found is the one a look from the end finds.
    FlatAddressTable<const ChuniNote*, size_t, AddressHash> entry;
    entry.Reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i]) {
            places[i] = PlaceFromEnd(list, nullptr); // no address to keep it under
            continue;
        }
        // operator[] makes a 0 entry for a new note, so storing i + 1 keeps 0 free to mean unseen.
        if (size_t& first = entry[notes[i].get()]; first == 0) {
            first = i + 1;
        }
    }
    // Later places overwrite earlier ones, so a note listed twice ends at its last place.
    for (size_t at = 0; at < list.size(); ++at) {
        if (const size_t* first = list[at] ? entry.Find(list[at].get()) : nullptr) {
            places[*first - 1] = at;
        }
    }
    // A note asked about again takes the place found for its first entry.
    for (size_t i = 0; i < notes.size(); ++i) {
        if (const size_t* first = notes[i] ? entry.Find(notes[i].get()) : nullptr; first && *first != i + 1) {
            places[i] = places[*first - 1];
        }
    }
    return places;
}

bool RootListLookup::LookThrough() {
    if (counted_) {
        return false;
    }
    if (looks_ < kFewRoots) {
        ++looks_;
        return true;
    }
    counts_.Reserve(list_.size());
    for (const ChuniNotePtr& root : list_) {
        if (root) {
            ++counts_[root.get()];
        }
    }
    counted_ = true;
    return false;
}

bool RootListLookup::Holds(const ChuniNote* note) {
    if (LookThrough()) {
        return PlaceFromEnd(list_, note) != kNoPlace;
    }
    const int* count = note != nullptr ? counts_.Find(note) : nullptr;
    return count != nullptr && *count > 0;
}

int RootListLookup::Count(const ChuniNote* note) {
    if (LookThrough()) {
        return static_cast<int>(std::count_if(list_.begin(), list_.end(),
                                              [note](const ChuniNotePtr& r) { return r.get() == note; }));
    }
    const int* count = note != nullptr ? counts_.Find(note) : nullptr;
    return count != nullptr ? *count : 0;
}
