#include "chart/ChartTreeRules.h"

#include "chart/NoteKinds.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
template <class List, class Key>
bool SortedBy(const List& list, Key key) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (key(*list[i]) < key(*list[i - 1])) {
            return false;
        }
    }
    return true;
}

const char* BrokenRule(const ChuniNote& n, const ChuniNote* parent, int depth) {
    const bool hasParent = parent != nullptr;
    const bool begin = n.longAttribute == LongAttribute::BG;
    if (n.parent.lock().get() != parent) {
        return "parent link does not match the child list";
    }
    if (depth > kMaxNoteDepth) {
        return "note tree too deep";
    }
    if (IsInvalidPlacement(n.kind, n.longAttribute, hasParent, !n.children.empty())) {
        return IsGroundKind(n.kind)     ? "ground note below another note"
               : IsRootLongKind(n.kind) ? "long note begin below another note or without pieces"
                                        : "air long note without pieces";
    }
    if (IsLongKind(n.kind) && !begin &&
        (!hasParent || parent->kind != n.kind || parent->longAttribute != LongAttribute::BG)) {
        return "long-note piece not below a begin note of its kind";
    }
    if (n.noteId == 0) {
        return "note without id";
    }
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (!n.children[i]) {
            return "empty child pointer";
        }
        if (i > 0 && n.children[i]->tick < n.children[i - 1]->tick) {
            return "children out of tick order";
        }
    }
    return nullptr;
}
} // namespace

std::string FindNoteTreeViolation(const ChuniChart& chart) {
    struct Item {
        const ChuniNote* note;
        const ChuniNote* parent;
        int depth;
    };
    std::vector<Item> stack;
    for (const auto& root : chart.notes) {
        if (!root) {
            return "empty root pointer";
        }
        stack.push_back({root.get(), nullptr, 1});
    }
    std::vector<int32_t> ids;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const ChuniNote& n = *item.note;
        if (const char* broken = BrokenRule(n, item.parent, item.depth)) {
            return std::string(broken) + " (kind " + std::to_string(n.kind) + ", role " +
                   std::to_string(n.longAttribute) + ", tick " + std::to_string(n.tick) + ", depth " +
                   std::to_string(item.depth) + ")";
        }
        ids.push_back(n.noteId);
        for (const auto& child : n.children) {
            stack.push_back({child.get(), &n, item.depth + 1});
        }
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        return "note id used twice";
    }
    auto tick = [](const auto& e) { return e.tick; };
    if (!SortedBy(chart.bpmEvents, tick) || !SortedBy(chart.timelineEvents, tick) ||
        !SortedBy(chart.noteSpeedEvents, tick) ||
        !SortedBy(chart.beatEvents, [](const auto& e) { return e.measure; })) {
        return "event list not sorted";
    }
    return {};
}

bool PlacesAsRoot(int32_t kind, int32_t longAttribute) {
    switch (kind) {
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
    case NoteKind::AIRCRUSH:
        return longAttribute == LongAttribute::BG;
    case NoteKind::AIR:
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
        return false;
    default:
        // TAP, ExTAP, FLICK, DAMAGE, CLICK and codes outside the known kinds.
        return true;
    }
}

NoteRecordPlacer::Placement NoteRecordPlacer::Place(const ChuniNotePtr& note) {
    const int32_t kind = note->kind;
    const int32_t role = note->longAttribute;
    const auto depthLimit = static_cast<size_t>(kMaxNoteDepth);
    if (PlacesAsRoot(kind, role)) {
        path_.clear();
        path_.push_back(note);
        return {Where::Root, nullptr};
    }
    if (kind == NoteKind::AIR || (IsStandingLongKind(kind) && role == LongAttribute::BG)) {
        // On the current note: an AIR on the note beneath it, an air long note on its AIR.
        if (path_.empty() || path_.size() >= depthLimit) {
            return {};
        }
        ChuniNotePtr parent = path_.back();
        path_.push_back(note);
        return {Where::Child, std::move(parent)};
    }
    // A later piece of a long note: below the nearest begin note of its kind among the current note and its
    // ancestors. The end of a HOLD or SLIDE becomes the current note (an AIR may stand on it).
    for (size_t i = path_.size(); i-- > 0;) {
        const ChuniNote& candidate = *path_[i];
        if (candidate.kind != kind || candidate.longAttribute != LongAttribute::BG) {
            continue;
        }
        if (i + 1 >= depthLimit) {
            return {};
        }
        ChuniNotePtr parent = path_[i];
        if (IsGroundLongKind(kind) && role == LongAttribute::EN) {
            path_.resize(i + 1);
            path_.push_back(note);
        }
        return {Where::Child, std::move(parent)};
    }
    return {};
}

bool IsInvalidPlacement(int32_t kind, int32_t longAttribute, bool hasParent, bool hasChildren) {
    const bool begin = longAttribute == LongAttribute::BG;
    if (IsGroundKind(kind)) {
        return hasParent;
    }
    if (IsRootLongKind(kind)) {
        return begin && (hasParent || !hasChildren);
    }
    if (IsStandingLongKind(kind)) {
        return begin && !hasChildren;
    }
    return false;
}

namespace {

using Entry = NoteFileShape::Entry;

// One reading of records: the entries in `records` (in file order) are placed as the reader places them,
// every note's children put in tick order (a stable sort), then the clean-up. Sets `parent`, `children`
// and `kept` of every entry (false for those not among the records) and the shape's roots.
void ReadRecords(NoteFileShape& shape, const std::vector<size_t>& records,
                 const std::unordered_map<const ChuniNote*, size_t>& indexOf) {
    std::vector<Entry>& entries = shape.entries;
    for (Entry& e : entries) {
        e.parent = NoteFileShape::kNone;
        e.kept = false;
        e.children.clear();
    }
    shape.roots.clear();

    NoteRecordPlacer placer;
    for (size_t i : records) {
        const NoteRecordPlacer::Placement placement = placer.Place(entries[i].note);
        switch (placement.where) {
        case NoteRecordPlacer::Where::Root:
            entries[i].kept = true;
            shape.roots.push_back(i);
            break;
        case NoteRecordPlacer::Where::Child: {
            const size_t parent = indexOf.at(placement.parent.get());
            entries[i].kept = true;
            entries[i].parent = parent;
            entries[parent].children.push_back(i);
            break;
        }
        case NoteRecordPlacer::Where::Dropped:
            break;
        }
    }

    // Children in tick order, keeping the order of equal ticks.
    for (Entry& entry : entries) {
        std::stable_sort(entry.children.begin(), entry.children.end(), [&entries](size_t a, size_t b) {
            return entries[a].note->tick < entries[b].note->tick;
        });
    }

    // The clean-up, children before their note: a begin note whose every piece goes goes too.
    auto removeSubtree = [&entries](size_t top) {
        std::vector<size_t> pending{top};
        while (!pending.empty()) {
            const size_t i = pending.back();
            pending.pop_back();
            entries[i].kept = false;
            pending.insert(pending.end(), entries[i].children.begin(), entries[i].children.end());
        }
    };
    auto clean = [&](std::vector<size_t>& list, bool hasParent) {
        std::vector<size_t> kept;
        kept.reserve(list.size());
        for (size_t i : list) {
            const Entry& e = entries[i];
            if (IsInvalidPlacement(e.note->kind, e.note->longAttribute, hasParent, !e.children.empty())) {
                removeSubtree(i);
            } else {
                kept.push_back(i);
            }
        }
        list = std::move(kept);
    };
    // Post-order over the trees as read: a note's children lists are cleaned before the list that holds it.
    std::vector<std::pair<size_t, bool>> order; // (entry, its children visited)
    for (size_t root : shape.roots) {
        order.emplace_back(root, false);
        while (!order.empty()) {
            auto [i, visited] = order.back();
            order.pop_back();
            if (visited) {
                clean(entries[i].children, true);
                continue;
            }
            order.emplace_back(i, true);
            for (size_t child : entries[i].children) {
                order.emplace_back(child, false);
            }
        }
    }
    clean(shape.roots, false);
    // A note removed with a note above it is gone from the trees; the lists of removed notes keep none.
    for (Entry& e : entries) {
        if (!e.kept) {
            e.children.clear();
        }
    }
}

// The records of the trees that a reading gave, as writing them puts them: pre-order.
std::vector<size_t> RecordsOf(const NoteFileShape& shape) {
    std::vector<size_t> records;
    records.reserve(shape.entries.size());
    std::vector<size_t> stack;
    for (size_t root : shape.roots) {
        stack.push_back(root);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            records.push_back(i);
            const std::vector<size_t>& children = shape.entries[i].children;
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    return records;
}

} // namespace

NoteFileShape PlanFileShape(const ChuniNoteList& roots) {
    NoteFileShape shape;
    std::vector<Entry>& entries = shape.entries;
    std::unordered_map<const ChuniNote*, size_t> indexOf;

    // The records: every note in pre-order, with the entry that holds it now.
    WalkNotes(roots, NoteFileShape::kNone,
              [&](const ChuniNotePtr& note, size_t& holder, size_t& childHolder) {
                  if (!note || !indexOf.emplace(note.get(), entries.size()).second) {
                      return NoteWalk::SkipChildren;
                  }
                  entries.push_back({note, holder, NoteFileShape::kNone, true, {}});
                  childHolder = entries.size() - 1;
                  return NoteWalk::Descend;
              });

    // Read, and read again what the reading gives, written, until a reading gives its own records back.
    // A reading after the first moves a note only deeper into its tree (onto the end that its sorted place
    // now follows, or below a begin of its kind that stands on an earlier note), or drops it at the depth
    // limit, and what it moves stays where it went: two or three readings settle any trees. The bound
    // only keeps a hostile file from costing more than a few readings.
    std::vector<size_t> records(entries.size());
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = i;
    }
    for (int reading = 0; reading < kMostFileReadings; ++reading) {
        ReadRecords(shape, records, indexOf);
        std::vector<size_t> again = RecordsOf(shape);
        if (again == records) {
            break;
        }
        records = std::move(again);
    }
    return shape;
}

bool HasFileShape(const ChuniNoteList& roots) {
    NoteRecordPlacer placer;
    const auto visit = [&placer](const ChuniNotePtr& note, const ChuniNote*& holder,
                                 const ChuniNote*& childHolder) {
        if (!note || note->parent.lock().get() != holder) {
            return NoteWalk::Stop;
        }
        const NoteRecordPlacer::Placement placement = placer.Place(note);
        const bool inPlace = holder == nullptr ? placement.where == NoteRecordPlacer::Where::Root
                                               : placement.where == NoteRecordPlacer::Where::Child &&
                                                     placement.parent.get() == holder;
        // A note placed where it is went no deeper than the reader builds, so neither does the walk.
        if (!inPlace ||
            IsInvalidPlacement(note->kind, note->longAttribute, holder != nullptr, !note->children.empty())) {
            return NoteWalk::Stop;
        }
        const ChuniNoteList& children = note->children;
        for (size_t i = 1; i < children.size(); ++i) {
            if (children[i] && children[i - 1] && children[i]->tick < children[i - 1]->tick) {
                return NoteWalk::Stop;
            }
        }
        childHolder = note.get();
        return NoteWalk::Descend;
    };
    return WalkNotes(roots, static_cast<const ChuniNote*>(nullptr), visit);
}

void BringIntoFileShape(ChuniNoteList& roots) {
    if (HasFileShape(roots)) {
        return;
    }
    const NoteFileShape shape = PlanFileShape(roots);
    const std::vector<Entry>& entries = shape.entries;
    for (const Entry& e : entries) {
        // A note that leaves the trees takes none of the notes that stay along.
        ChuniNoteList& children = e.note->children;
        children.clear();
        for (size_t c : e.children) {
            children.push_back(entries[c].note);
            entries[c].note->parent = e.note;
        }
    }
    roots.clear();
    for (size_t r : shape.roots) {
        entries[r].note->parent.reset();
        roots.push_back(entries[r].note);
    }
}
