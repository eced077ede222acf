#include "editor/UndoStepTrial.h"

#include <algorithm>

int UndoStepTrial::HeldInChart(const ChuniNote* parent, const ChuniNote* note) {
    if (parent == nullptr) {
        return roots_.Count(note);
    }
    const ChuniNoteList& children = parent->children;
    if (children.size() <= kShortList) {
        return static_cast<int>(std::count_if(children.begin(), children.end(),
                                              [note](const ChuniNotePtr& c) { return c.get() == note; }));
    }
    auto [list, first] = longLists_.try_emplace(parent);
    if (first) {
        list->second.reserve(children.size());
        for (const ChuniNotePtr& child : children) {
            ++list->second[child.get()];
        }
    }
    const auto it = list->second.find(note);
    return it != list->second.end() ? it->second : 0;
}

bool UndoStepTrial::HeldAtAll(const ChuniNote* parent, const ChuniNote* note) {
    const int* change = changes_.Find(Placing{parent, note});
    const int changed = change != nullptr ? *change : 0;
    if (parent == nullptr && changed >= 0) {
        // Once in the list is enough.
        return changed > 0 || roots_.Holds(note);
    }
    return HeldInChart(parent, note) + changed > 0;
}

int& UndoStepTrial::Change(const ChuniNote* parent, const ChuniNote* note) {
    if (changes_.Size() == 0) {
        changes_.Reserve(records_);
    }
    return changes_[Placing{parent, note}];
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
    if (!HeldAtAll(parent.get(), note.get())) {
        return false;
    }
    // The link stays: taking a child out leaves it naming its old parent.
    --Change(parent.get(), note.get());
    moved_ = true;
    return true;
}

bool UndoStepTrial::PutIn(const ChuniNotePtr& note, const ChuniNotePtr& parent) {
    if (!note) {
        return true;
    }
    if (note == parent || HeldAtAll(nullptr, note.get())) {
        return false;
    }
    if (const ChuniNote* up = LinkOf(note.get()); up != nullptr && HeldAtAll(up, note.get())) {
        return false;
    }
    moved_ = true;
    const ChuniNote* link = parent.get();
    ++Change(parent.get(), note.get());
    if (LinkOf(note.get()) != link) {
        links_[note.get()] = link;
        if (link != nullptr) {
            relinked_.push_back(note.get());
        }
    }
    return true;
}

void UndoStepTrial::Relink(const ChuniNotePtr& note, const ChuniNotePtr& link) {
    if (!note || LinkOf(note.get()) == link.get()) {
        return;
    }
    links_[note.get()] = link.get();
    if (link) {
        relinked_.push_back(note.get());
    }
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
