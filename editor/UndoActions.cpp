/*
 * Implements the undo records of notes, root order and note values over the document's chart.
 * Insert and delete records move one shared note into or out of its parent's children or the
 * chart's root list. They remember a child's place so that redo or undo puts it back there.
 * Root-place records restore where several removed roots stood in one pass over
 * `doc.chart->notes`. On undo, a root-place record expects the insert records to have put the
 * roots back at the list's end already. Order records rearrange only the notes they name, and
 * property records copy value snapshots in and out of a note.
 */
#include "editor/UndoActions.h"

#include "chart/RootListLookup.h"
#include "editor/CTovalundDoc.h"
#include "editor/UndoStepTrial.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// Gives the header's event templates, which see `CTovalundDoc` only as a declared type, the chart;
// null when the document has none.
ChuniChart* ChartOf(CTovalundDoc& doc) {
    return doc.chart.get();
}

namespace {

// Searches by pointer identity, not by note values; e.g. note `c` in `[a,b,c]` gives 2, a note not
// in the list gives `kNoPlace`.
size_t PlaceIn(const ChuniNoteList& list, const ChuniNotePtr& note) {
    const auto it = std::find(list.begin(), list.end(), note);
    return it != list.end() ? static_cast<size_t>(it - list.begin()) : UndoActionNoteInsert::kNoPlace;
}

// Moves the element at `from` to `to` (both within the list); the others keep their order.
void MoveWithin(ChuniNoteList& list, size_t from, size_t to) {
    // Examples on `[a,b,c,d]`: from 3 to 1 rotates `[b,c,d]` to give `[a,d,b,c]`; from 1 to 3
    // rotates `[b,c,d]` to give `[a,c,d,b]`; equal indexes change nothing.
    const auto at = [&list](size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    if (from > to) {
        std::rotate(at(to), at(from), at(from + 1));
    } else if (from < to) {
        std::rotate(at(from), at(from + 1), at(to + 1));
    }
}

} // namespace

void UndoActionNoteInsert::SetNote(const ChuniNotePtr& target) {
    // Takes the holder from the note's weak parent link; a null target binds no holder and no
    // place.
    SetNoteIn(target, target ? target->parent.lock() : nullptr);
}

void UndoActionNoteInsert::SetNoteIn(const ChuniNotePtr& target, const ChuniNotePtr& holder) {
    note = target;
    parent = holder;
    // A holder whose children do not contain the note leaves the place unknown, so `Attach` later
    // falls back to the holder's `AddChild`.
    place = parent && note ? PlaceIn(parent->children, note) : kNoPlace;
}

void UndoActionNoteInsert::Detach(CTovalundDoc& doc) {
    if (!note) {
        return;
    }
    // A note missing from its parent's children is not erased and keeps its recorded place; the
    // note's own parent link is left as it is.
    if (parent) {
        ChuniNoteList& children = parent->children;
        const size_t found = PlaceIn(children, note);
        if (found != kNoPlace) {
            // Where it was found is where it goes back.
            place = found;
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(found));
        }
    } else if (doc.chart) {
        doc.chart->DetachNote(note);
    }
}

void UndoActionNoteInsert::Attach(CTovalundDoc& doc) {
    if (!note) {
        return;
    }
    if (parent) {
        ChuniNoteList& children = parent->children;
        // `kNoPlace` is larger than any size, so an unknown place goes to `AddChild`; e.g.
        // children `[a,b]` with place 1 become `[a,note,b]`. The parent link is set by hand
        // because the direct insert bypasses `AddChild`.
        if (place <= children.size()) {
            note->parent = parent;
            children.insert(children.begin() + static_cast<std::ptrdiff_t>(place), note);
        } else {
            parent->AddChild(note);
        }
    } else if (doc.chart) {
        doc.chart->AddNote(note);
    }
}

bool UndoActionNoteInsert::Undo(CTovalundDoc& doc) {
    Detach(doc);
    // `Detach` leaves the parent link untouched, so only a record given `KeepLinkBefore` restores
    // the earlier link.
    if (relinks_ && note) {
        note->parent = linkBefore_;
    }
    return true;
}

bool UndoActionNoteInsert::Redo(CTovalundDoc& doc) {
    Attach(doc);
    return true;
}

bool UndoActionNoteInsert::ListChangedNotes(NoteChangeList& out) const {
    if (!note) {
        return true;
    }
    // A child edit changes both the note and the parent that holds it; a root edit changes the
    // root list instead.
    out.changed.push_back(note);
    if (parent) {
        out.changed.push_back(parent);
    } else {
        out.rootsInOrOut.push_back(note);
    }
    return true;
}

// Mirrors `Undo` and `Redo` in the trial, including the relink after taking the note out, so the
// dry run sees the same parent links.
bool UndoActionNoteInsert::Try(UndoStepTrial& trial, bool undo) const {
    if (!undo) {
        return trial.PutIn(note, parent);
    }
    if (!trial.TakeOut(note, parent)) {
        return false;
    }
    if (relinks_) {
        trial.Relink(note, linkBefore_.lock());
    }
    return true;
}

bool UndoActionNoteDelete::Try(UndoStepTrial& trial, bool undo) const {
    // Same trial steps as the insert record, with the directions exchanged.
    return undo ? trial.PutIn(note, parent) : trial.TakeOut(note, parent);
}

bool UndoActionNoteDelete::Undo(CTovalundDoc& doc) {
    Attach(doc);
    return true;
}

bool UndoActionNoteDelete::Redo(CTovalundDoc& doc) {
    Detach(doc);
    return true;
}

void UndoActionRootPlaces::TakePlaces(const ChuniNoteList& roots) {
    places_ = RootListLookup::PlacesOf(roots, roots_);
}

// Must run while the root is still in `roots`, since the place is read from the list as it stands.
std::shared_ptr<UndoActionRootPlaces> RootPlaceOf(const ChuniNoteList& roots, const ChuniNotePtr& root) {
    auto record = std::make_shared<UndoActionRootPlaces>();
    record->Add(root);
    record->TakePlaces(roots);
    return record;
}

// Entry 0 must be the last element, entry 1 the one before it; e.g. entries `[r0,r1]` match a list
// ending `…, r1, r0`.
bool UndoActionRootPlaces::AtListEnd(const ChuniNoteList& list) const {
    if (roots_.size() > list.size()) {
        return false;
    }
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (list[list.size() - 1 - i] != roots_[i]) {
            return false;
        }
    }
    return true;
}

bool UndoActionRootPlaces::AtTheirPlaces(const ChuniNoteList& list) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        // An entry with an unknown place is at least the list's size, so it fails this check and
        // sends redo to the lookup path.
        if (places_[i] >= list.size() || list[places_[i]] != roots_[i]) {
            return false;
        }
    }
    return true;
}

bool UndoActionRootPlaces::Undo(CTovalundDoc& doc) {
    // Does nothing, yet still succeeds, without a chart or when places were never recorded for
    // every root.
    if (!doc.chart || roots_.empty() || places_.size() != roots_.size()) {
        return true;
    }
    ChuniNoteList& list = doc.chart->notes;
    if (roots_.size() == 1) {
        const size_t from = RootListLookup::PlaceFromEnd(list, roots_.front().get());
        if (from != RootListLookup::kNoPlace && places_.front() != UndoActionNoteInsert::kNoPlace) {
            // The target is clamped to the last index; e.g. place 7 in a five-root list moves the
            // root to index 4. An unknown place leaves the root where it was found.
            MoveWithin(list, from, std::min(places_.front(), list.size() - 1));
        }
        return true;
    }
    // The roots that are back in the list, by the place they go to; the rest keep their order around them.
    // The records put them back at the list's end, last one first; found there, they are taken from there.
    std::vector<std::pair<size_t, ChuniNotePtr>> placed;
    ChuniNoteList rest;
    if (AtListEnd(list)) {
        for (size_t i = 0; i < roots_.size(); ++i) {
            if (places_[i] != UndoActionNoteInsert::kNoPlace) {
                placed.emplace_back(places_[i], roots_[i]);
            }
        }
        // The roots other than the trailing ones, in their order.
        rest.assign(list.begin(), list.end() - static_cast<std::ptrdiff_t>(roots_.size()));
        // A root whose place is not known stays at the end, where it stands.
        for (size_t i = roots_.size(); i-- > 0;) {
            if (places_[i] == UndoActionNoteInsert::kNoPlace) {
                rest.push_back(roots_[i]);
            }
        }
    } else {
        std::unordered_map<const ChuniNote*, size_t> wanted;
        wanted.reserve(roots_.size());
        for (size_t i = 0; i < roots_.size(); ++i) {
            if (places_[i] != UndoActionNoteInsert::kNoPlace) {
                wanted.emplace(roots_[i].get(), places_[i]);
            }
        }
        rest.reserve(list.size());
        for (ChuniNotePtr& root : list) {
            // Null entries in the list never match and stay in the rest.
            if (const auto it = root ? wanted.find(root.get()) : wanted.end(); it != wanted.end()) {
                placed.emplace_back(it->second, std::move(root));
                wanted.erase(it); // a root listed twice keeps its second entry where it is
            } else {
                rest.push_back(std::move(root));
            }
        }
    }
    // Stable, so roots with equal places keep their entry order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    list.reserve(rest.size() + placed.size());
    size_t next = 0;
    for (ChuniNotePtr& root : rest) {
        // A root goes in once the list has reached its place; e.g. rest `[a,b,c]` with `(1,x)` and
        // `(3,y)` gives `[a,x,b,y,c]`.
        while (next < placed.size() && placed[next].first <= list.size()) {
            list.push_back(std::move(placed[next++].second));
        }
        list.push_back(std::move(root));
    }
    // Places past the end of the rebuilt list are appended in place order.
    for (; next < placed.size(); ++next) {
        list.push_back(std::move(placed[next].second));
    }
    return true;
}

bool UndoActionRootPlaces::Redo(CTovalundDoc& doc) {
    if (!doc.chart || roots_.empty()) {
        return true;
    }
    ChuniNoteList& list = doc.chart->notes;
    if (roots_.size() == 1) {
        const size_t from = RootListLookup::PlaceFromEnd(list, roots_.front().get());
        if (from != RootListLookup::kNoPlace) {
            // A single root only needs moving to the end, where its removal record finds it first.
            MoveWithin(list, from, list.size() - 1);
        }
        return true;
    }
    ChuniNoteList rest;
    rest.reserve(list.size());
    std::vector<std::pair<size_t, ChuniNotePtr>> leaving;
    if (places_.size() == roots_.size() && AtTheirPlaces(list)) {
        // Where undo put them: skipped by their places.
        std::vector<size_t> places = places_;
        // Sorted so that one forward scan skips each recorded index.
        std::sort(places.begin(), places.end());
        size_t next = 0;
        for (size_t at = 0; at < list.size(); ++at) {
            if (next < places.size() && places[next] == at) {
                ++next;
                continue;
            }
            rest.push_back(std::move(list[at]));
        }
        for (size_t i = 0; i < roots_.size(); ++i) {
            leaving.emplace_back(i, roots_[i]);
        }
    } else {
        // Lookup path: roots are found by pointer wherever they stand; a root not in the list is
        // simply not moved.
        std::unordered_map<const ChuniNote*, size_t> order;
        order.reserve(roots_.size());
        for (size_t i = 0; i < roots_.size(); ++i) {
            order.emplace(roots_[i].get(), i);
        }
        for (ChuniNotePtr& root : list) {
            if (const auto it = root ? order.find(root.get()) : order.end(); it != order.end()) {
                leaving.emplace_back(it->second, std::move(root));
                order.erase(it);
            } else {
                rest.push_back(std::move(root));
            }
        }
    }
    // The first to leave goes last.
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // After the descending sort, entry 0 ends up last; e.g. entries `[r0,r1]` leave the list
    // ending `…, r1, r0`.
    for (auto& [i, root] : leaving) {
        rest.push_back(std::move(root));
    }
    list = std::move(rest);
    return true;
}

bool UndoActionRootPlaces::ListChangedNotes(NoteChangeList& out) const {
    // Every root may leave or re-enter its place in the root list, but no tree changes.
    out.rootsInOrOut.insert(out.rootsInOrOut.end(), roots_.begin(), roots_.end());
    return true;
}

// Example: list `[a,x,b,y,c]` with order `[c,a]` has named places 0 and 4, which take `c` then
// `a`, giving `[c,x,b,y,a]`. Notes of the order that are not in the list are ignored, and a note
// named twice keeps its first rank.
void ArrangeNotes(ChuniNoteList& list, const ChuniNoteList& order) {
    std::unordered_map<const ChuniNote*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) {
        rank.emplace(order[i].get(), i);
    }
    std::vector<size_t> places;
    ChuniNoteList named;
    for (size_t i = 0; i < list.size(); ++i) {
        if (rank.count(list[i].get()) != 0) {
            places.push_back(i);
            named.push_back(list[i]);
        }
    }
    std::stable_sort(named.begin(), named.end(), [&rank](const ChuniNotePtr& a, const ChuniNotePtr& b) {
        return rank.at(a.get()) < rank.at(b.get());
    });
    for (size_t i = 0; i < places.size(); ++i) {
        list[places[i]] = std::move(named[i]);
    }
}

bool UndoActionRootOrder::Undo(CTovalundDoc& doc) {
    // Only the side chosen at construction rearranges; the other side leaves the roots as they
    // are.
    if (when_ == When::OnUndo && doc.chart) {
        ArrangeNotes(doc.chart->notes, order_);
    }
    return true;
}

bool UndoActionRootOrder::Redo(CTovalundDoc& doc) {
    if (when_ == When::OnRedo && doc.chart) {
        ArrangeNotes(doc.chart->notes, order_);
    }
    return true;
}

bool UndoActionChildOrder::Undo(CTovalundDoc&) {
    // Only the children named in `before_` or `after_` move; other children keep their places.
    if (parent_) {
        ArrangeNotes(parent_->children, before_);
    }
    return true;
}

bool UndoActionChildOrder::Redo(CTovalundDoc&) {
    if (parent_) {
        ArrangeNotes(parent_->children, after_);
    }
    return true;
}

bool UndoActionChildOrder::ListChangedNotes(NoteChangeList& out) const {
    if (parent_) {
        out.changed.push_back(parent_);
    }
    return true;
}

// Copies exactly the eleven fields that `ApplyTo` writes back, so a snapshot round trip leaves id,
// parent and children untouched.
NoteSnapshot NoteSnapshot::Of(const ChuniNote& note) {
    NoteSnapshot s;
    s.kind = note.kind;
    s.longAttribute = note.longAttribute;
    s.direction = note.direction;
    s.extraFlag = note.extraFlag;
    s.crushColour = note.crushColour;
    s.x = note.x;
    s.width = note.width;
    s.height = note.height;
    s.tick = note.tick;
    s.timeline = note.timeline;
    s.crushInterval = note.crushInterval;
    return s;
}

void NoteSnapshot::ApplyTo(ChuniNote& note) const {
    note.kind = kind;
    note.longAttribute = longAttribute;
    note.direction = direction;
    note.extraFlag = extraFlag;
    note.crushColour = crushColour;
    note.x = x;
    note.width = width;
    note.height = height;
    note.tick = tick;
    note.timeline = timeline;
    note.crushInterval = crushInterval;
}

void UndoActionNoteProperty::CaptureBefore(const ChuniNotePtr& note) {
    // Later calls in the same group keep the first snapshot, so undo returns to the state before
    // the group's first change.
    if (captured || !note) {
        return;
    }
    target = note;
    before = NoteSnapshot::Of(*note);
    captured = true;
}

void UndoActionNoteProperty::CaptureAfter(const ChuniNote& note) {
    after = NoteSnapshot::Of(note);
    hasAfter = true;
}

bool UndoActionNoteProperty::Undo(CTovalundDoc& doc) {
    if (captured && target) {
        before.ApplyTo(*target);
        // Both undo and redo may change the note's tick, so each marks the note's parent in the
        // document's resort marks.
        doc.resortMarks.MarkParentOf(*target);
    }
    return true;
}

bool UndoActionNoteProperty::Redo(CTovalundDoc& doc) {
    // A record that never received `CaptureAfter` does nothing on redo.
    if (hasAfter && target) {
        after.ApplyTo(*target);
        doc.resortMarks.MarkParentOf(*target);
    }
    return true;
}

bool UndoActionNoteProperty::ListChangedNotes(NoteChangeList& out) const {
    if (target) {
        out.changed.push_back(target);
    }
    return true;
}

std::shared_ptr<UndoActionNoteProperty> FindOrCreateNotePropertyUndo(NotePropertyUndoMap& map,
                                                                     int32_t noteId) {
    // `operator[]` makes an empty slot for a new id, which is then filled; repeated calls with one
    // id return the same record, so a group keeps one record per note.
    auto& slot = map[noteId];
    if (!slot) {
        slot = std::make_shared<UndoActionNoteProperty>();
    }
    return slot;
}
