#include "chart/NoteRootFinder.h"

#include <utility>

ChuniNotePtr NoteRootFinder::RootOf(const ChuniNotePtr& note) {
    ChuniNotePtr at = note;
    for (int level = 0; at && level < kDirectLevels; ++level) {
        ChuniNotePtr up = at->parent.lock();
        if (!up) {
            return at;
        }
        at = std::move(up);
    }
    // Deeper (or round a circle): the rest of the way is remembered.
    walked_.clear();
    ChuniNotePtr root;
    while (at) {
        if (const auto known = roots_.find(at.get()); known != roots_.end()) {
            // Null for a note met before on this walk: the links run in a circle.
            root = known->second;
            break;
        }
        roots_.emplace(at.get(), nullptr);
        walked_.push_back(at.get());
        ChuniNotePtr up = at->parent.lock();
        if (!up) {
            root = std::move(at);
            break;
        }
        at = std::move(up);
    }
    for (const ChuniNote* passed : walked_) {
        roots_[passed] = root;
    }
    return root;
}
