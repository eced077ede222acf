#include "editor/ChartOrderAfterStep.h"

#include "chart/NoteRootFinder.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace {

// More links up than any tree holds: links that run in a circle.
constexpr size_t kMaxWalkUp = size_t{1} << 22;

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

// What the records touched, in the order they ran.
struct StepTouch {
    NoteChangeList notes;
    bool events = false;
    // Roots the records put into the list (true) or took out of it (false), as the last of them left each.
    std::unordered_map<const ChuniNote*, bool> rootsIn;
};

// False when a record cannot tell what it changed.
bool Follow(const UndoActionPtr& record, bool undo, StepTouch& touch) {
    if (!record) {
        return true;
    }
    NoteChangeList own;
    if (!record->ListChangedTrees(own)) {
        return false;
    }
    touch.events = touch.events || record->ChangesEvents();
    if (const ChuniChartObject* placed = record->PlacedObject()) {
        for (const ChuniNotePtr& root : own.rootsInOrOut) {
            if (root.get() == placed) {
                // An insertion's undo takes the note out, its redo puts it in; a deletion the other way.
                touch.rootsIn[root.get()] = undo == record->TakesOut();
                break;
            }
        }
    }
    touch.notes.changed.insert(touch.notes.changed.end(), own.changed.begin(), own.changed.end());
    touch.notes.rootsInOrOut.insert(touch.notes.rootsInOrOut.end(), own.rootsInOrOut.begin(),
                                    own.rootsInOrOut.end());
    return true;
}

// Puts the children of the marked notes in tick order, where the pass over the whole chart would reach them;
// appends the sorted notes to `sorted`.
void SortMarkedChildren(UndoBuffer& history, const StepTouch& touch, ChuniNoteList& sorted) {
    std::vector<UndoBuffer::ResortMark>& marks = history.ResortMarks();
    size_t kept = 0;
    for (UndoBuffer::ResortMark& mark : marks) {
        const ChuniNotePtr note = mark.note.lock();
        if (!note || (note->workFlags & ChuniNote::kWorkFlagResortChildren) == 0) {
            continue; // gone, or put in order by a pass over the whole chart
        }
        const ChuniNotePtr top = HeldTop(note);
        bool inChart = top != nullptr;
        if (inChart) {
            if (const auto it = touch.rootsIn.find(top.get()); it != touch.rootsIn.end()) {
                inChart = it->second;
            } else {
                // A tree the step neither put in nor took out is where it was: out, when a pass found it so.
                inChart = mark.outsideTop.lock() != top;
            }
        }
        if (!inChart) {
            mark.outsideTop = top;
            if (&marks[kept] != &mark) {
                marks[kept] = std::move(mark);
            }
            ++kept;
            continue;
        }
        note->workFlags &= ~ChuniNote::kWorkFlagResortChildren;
        note->SortChildren();
        sorted.push_back(note);
    }
    marks.resize(kept);
}

} // namespace

void RestoreChartOrderAfter(CTovalundDoc& doc, std::span<const UndoActionPtr> records, bool undo) {
    if (!doc.chart || !doc.undoBuffer) {
        return;
    }
    StepTouch touch;
    bool told = true;
    if (undo) {
        for (auto it = records.rbegin(); it != records.rend() && told; ++it) {
            told = Follow(*it, true, touch);
        }
    } else {
        for (auto it = records.begin(); it != records.end() && told; ++it) {
            told = Follow(*it, false, touch);
        }
    }
    if (!told) {
        doc.RestoreChartOrder();
        return;
    }
    ChuniNoteList& changed = touch.notes.changed;
    SortMarkedChildren(*doc.undoBuffer, touch, changed);
    if (touch.events) {
        doc.chart->SortEvents();
    }
    // The curves of each touched tree, from its top, once.
    NoteRootFinder tops;
    std::unordered_set<const ChuniNote*> seen;
    ChuniNoteList rebuild;
    for (const ChuniNoteList* list : {&changed, &touch.notes.rootsInOrOut}) {
        for (const ChuniNotePtr& note : *list) {
            ChuniNotePtr top = tops.RootOf(note);
            if (top && seen.insert(top.get()).second) {
                rebuild.push_back(std::move(top));
            }
        }
    }
    ChuniChart::UpdateCurveCache(rebuild);
}

bool ChartOrderAfterStep::After(const UndoGroup& step, bool undo, bool /*uncertain*/) {
    RestoreChartOrderAfter(doc_, step.actions, undo);
    return true;
}
