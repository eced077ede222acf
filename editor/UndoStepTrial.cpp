#include "editor/UndoStepTrial.h"

int& UndoStepTrial::HeldAsRoot(const ChuniNote* note) {
    if (!rootsCounted_) {
        roots_.reserve(chart_.notes.size());
        for (const ChuniNotePtr& root : chart_.notes) {
            ++roots_[root.get()];
        }
        rootsCounted_ = true;
    }
    return roots_[note];
}

int& UndoStepTrial::HeldBy(const ChuniNote* parent, const ChuniNote* note) {
    auto [it, first] = children_.try_emplace(parent);
    if (first) {
        for (const ChuniNotePtr& child : parent->children) {
            ++it->second[child.get()];
        }
    }
    return it->second[note];
}

const ChuniNote* UndoStepTrial::LinkOf(const ChuniNote* note) const {
    if (const auto it = links_.find(note); it != links_.end()) {
        return it->second;
    }
    return note->parent.lock().get();
}

bool UndoStepTrial::TakeOut(const ChuniNotePtr& note, const ChuniNotePtr& parent) {
    if (!note) {
        return true; // a record without a note changes nothing
    }
    int& held = parent ? HeldBy(parent.get(), note.get()) : HeldAsRoot(note.get());
    if (held <= 0) {
        return false;
    }
    // The link stays: taking a child out leaves it naming its old parent.
    --held;
    moved_ = true;
    return true;
}

bool UndoStepTrial::PutIn(const ChuniNotePtr& note, const ChuniNotePtr& parent) {
    if (!note) {
        return true;
    }
    if (note == parent || HeldAsRoot(note.get()) > 0) {
        return false;
    }
    if (const ChuniNote* up = LinkOf(note.get()); up != nullptr && HeldBy(up, note.get()) > 0) {
        return false;
    }
    moved_ = true;
    const ChuniNote* link = parent.get();
    if (parent) {
        ++HeldBy(parent.get(), note.get());
    } else {
        ++HeldAsRoot(note.get());
    }
    if (LinkOf(note.get()) != link) {
        links_[note.get()] = link;
        if (link != nullptr) {
            relinked_.push_back(note.get());
        }
    }
    return true;
}

bool UndoStepTrial::LinksEndAtATop() {
    // Links that ran in a circle before the records could not be walked by the editor at all; a circle
    // now runs through a link the records set. Notes found to end at a top are not walked again.
    std::unordered_set<const ChuniNote*> endAtATop;
    std::unordered_set<const ChuniNote*> passed;
    for (const ChuniNote* start : relinked_) {
        passed.clear();
        for (const ChuniNote* n = start; n != nullptr && endAtATop.count(n) == 0; n = LinkOf(n)) {
            if (!passed.insert(n).second) {
                return false;
            }
        }
        endAtATop.insert(passed.begin(), passed.end());
    }
    return true;
}
