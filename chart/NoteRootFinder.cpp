#include "chart/NoteRootFinder.h"

#include <utility>
#include <vector>

ChuniNotePtr NoteRootFinder::RootOf(const ChuniNotePtr& note) {
    std::vector<const ChuniNote*> walked;
    ChuniNotePtr root;
    for (ChuniNotePtr at = note; at;) {
        if (const auto known = roots_.find(at.get()); known != roots_.end()) {
            // Null for a note met before on this walk: the links run in a circle.
            root = known->second;
            break;
        }
        roots_.emplace(at.get(), nullptr);
        walked.push_back(at.get());
        ChuniNotePtr up = at->parent.lock();
        if (!up) {
            root = std::move(at);
            break;
        }
        at = std::move(up);
    }
    for (const ChuniNote* passed : walked) {
        roots_[passed] = root;
    }
    return root;
}
