#include "chart/RootListLookup.h"

#include <algorithm>

size_t RootListLookup::PlaceFromEnd(const ChuniNoteList& list, const ChuniNote* note) {
    const auto it =
        std::find_if(list.rbegin(), list.rend(), [note](const ChuniNotePtr& r) { return r.get() == note; });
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
    // The entry of each note asked about (its first, for a note asked twice), then one pass: the last place
    // found is the one a look from the end finds.
    std::unordered_map<const ChuniNote*, size_t> entry;
    entry.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        entry.emplace(notes[i].get(), i);
    }
    for (size_t at = 0; at < list.size(); ++at) {
        if (const auto it = entry.find(list[at].get()); it != entry.end()) {
            places[it->second] = at;
        }
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        if (const size_t first = entry.at(notes[i].get()); first != i) {
            places[i] = places[first];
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
    counts_.reserve(list_.size());
    for (const ChuniNotePtr& root : list_) {
        ++counts_[root.get()];
    }
    counted_ = true;
    return false;
}

bool RootListLookup::Holds(const ChuniNote* note) {
    if (LookThrough()) {
        return PlaceFromEnd(list_, note) != kNoPlace;
    }
    const auto it = counts_.find(note);
    return it != counts_.end() && it->second > 0;
}

int RootListLookup::Count(const ChuniNote* note) {
    if (LookThrough()) {
        return static_cast<int>(std::count_if(list_.begin(), list_.end(),
                                              [note](const ChuniNotePtr& r) { return r.get() == note; }));
    }
    const auto it = counts_.find(note);
    return it != counts_.end() ? it->second : 0;
}
