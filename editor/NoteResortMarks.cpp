#include "editor/NoteResortMarks.h"

#include "chart/ChuniChart.h"
#include "chart/NoteKinds.h"
#include "editor/UndoActions.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

constexpr int32_t kMark = ChuniNote::kWorkFlagResortChildren;

// More links up than any tree holds: links that run in a circle.
constexpr size_t kMaxWalkUp = size_t{1} << 22;

bool IsMarked(const ChuniNote& note) {
    return (note.workFlags & kMark) != 0;
}

// The top of the note's tree when every link up is also a place among the parent's children (as a walk
// down from the top finds the note); null when a link leads to a note that no longer holds it, or runs in
// a circle.
ChuniNotePtr HeldTop(const ChuniNotePtr& note) {
    ChuniNotePtr current = note;
    for (size_t steps = 0; steps < kMaxWalkUp; ++steps) {
        ChuniNotePtr up = current->parent.lock();
        if (!up) {
            return current;
        }
        if (std::find(up->children.begin(), up->children.end(), current) == up->children.end()) {
            return nullptr;
        }
        current = std::move(up);
    }
    return nullptr;
}

} // namespace

void NoteResortMarks::Mark(const ChuniNotePtr& note) {
    if (!note || IsMarked(*note)) {
        return;
    }
    note->workFlags |= kMark;
    kept_.push_back(Kept{note, {}});
}

void NoteResortMarks::MarkParentOf(const ChuniNote& note) {
    if (!IsLongOrRawCrushKind(note.kind)) {
        return;
    }
    Mark(note.parent.lock());
}

void NoteResortMarks::Restore(const ChuniNotePtr& note, bool marked) {
    if (!note) {
        return;
    }
    if (marked) {
        Mark(note);
    } else {
        note->workFlags &= ~kMark;
    }
}

void NoteResortMarks::SortChildrenIfFlagged(const ChuniNoteList& roots, std::vector<UndoActionPtr>* orders) {
    ForEachNoteRecursive(roots, [orders](const ChuniNotePtr& note) {
        if (!IsMarked(*note)) {
            return;
        }
        note->workFlags &= ~kMark;
        if (orders == nullptr) {
            note->SortChildren();
            return;
        }
        ChuniNoteList before = note->children;
        note->SortChildren();
        if (note->children != before) {
            orders->push_back(
                std::make_shared<UndoActionChildOrder>(note, std::move(before), note->children));
        }
    });
    // The marks left are out of the chart, as the pass after a step would find them.
    std::erase_if(kept_, [](Kept& kept) {
        const ChuniNotePtr note = kept.note.lock();
        if (!note || !IsMarked(*note)) {
            return true;
        }
        kept.outsideTop = HeldTop(note);
        return false;
    });
}

void NoteResortMarks::SortInChart(std::span<const RootPlacing> placed, ChuniNoteList& sorted) {
    if (kept_.empty()) {
        return;
    }
    // What the step did to each root it placed, as the last record that placed it left it.
    std::unordered_map<const ChuniNote*, bool> stepPlaced;
    stepPlaced.reserve(placed.size());
    for (const RootPlacing& p : placed) {
        stepPlaced.insert_or_assign(p.root, p.in);
    }
    size_t keep = 0;
    for (size_t i = 0; i < kept_.size(); ++i) {
        Kept& kept = kept_[i];
        const ChuniNotePtr note = kept.note.lock();
        if (!note || !IsMarked(*note)) {
            continue; // gone, sorted by a pass over the whole chart, or met before in the list
        }
        const ChuniNotePtr top = HeldTop(note);
        bool inChart = top != nullptr;
        if (inChart) {
            if (const auto it = stepPlaced.find(top.get()); it != stepPlaced.end()) {
                inChart = it->second;
            } else {
                // A tree the step neither put in nor took out is where it was: out, when a pass found it so.
                inChart = kept.outsideTop.lock() != top;
            }
        }
        if (!inChart) {
            kept.outsideTop = top;
            if (keep != i) {
                kept_[keep] = std::move(kept);
            }
            ++keep;
            continue;
        }
        note->workFlags &= ~kMark;
        note->SortChildren();
        sorted.push_back(note);
    }
    kept_.resize(keep);
}
