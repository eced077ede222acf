#include "editor/NoteTreeFileShape.h"

#include "chart/ChartTreeRules.h"
#include "chart/NoteRootFinder.h"
#include "editor/CTovalundDoc.h"
#include "editor/ChartOrderAfterStep.h"
#include "editor/ChartRestorePoint.h"
#include "editor/UndoActions.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

using Entry = NoteFileShape::Entry;
constexpr size_t kNone = NoteFileShape::kNone;

bool StartsAfresh(const ChuniNote& root) {
    return PlacesAsRoot(root.kind, root.longAttribute);
}

// Whether the note leaves the list that holds it now: it does not stay where it is, and it does not go
// away together with a holder that leaves the chart.
bool Leaves(const std::vector<Entry>& entries, const Entry& e) {
    const bool stays = e.kept && e.parent == e.holder;
    if (stays) {
        return false;
    }
    if (e.holder == kNone) {
        return true;
    }
    const Entry& holder = entries[e.holder];
    // A holder that the chart keeps gets the children of its new shape; one that goes takes along the
    // notes that go too.
    return holder.kept || e.kept;
}

// What a stretch of roots becomes: the reader's plan, and the lists to set.
struct StretchPlan {
    NoteFileShape shape;
    // The notes whose children lists are set: every note that loses or gains a child, or whose children
    // are out of order.
    std::vector<bool> relist;
};

// Plans one stretch of roots, [first, last) of the chart's list; nothing when it keeps its shape.
std::optional<StretchPlan> PlanStretch(const ChuniChart& chart, size_t first, size_t last) {
    const ChuniNoteList stretch(chart.notes.begin() + static_cast<std::ptrdiff_t>(first),
                                chart.notes.begin() + static_cast<std::ptrdiff_t>(last));
    StretchPlan plan{PlanFileShape(stretch), {}};
    const std::vector<Entry>& entries = plan.shape.entries;
    std::vector<bool>& relist = plan.relist;
    relist.assign(entries.size(), false);
    bool changed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (Leaves(entries, e)) {
            changed = true;
            if (e.holder != kNone) {
                relist[e.holder] = true;
            }
            if (e.kept && e.parent != kNone) {
                relist[e.parent] = true;
            }
        } else if (e.kept && e.children.size() == e.note->children.size()) {
            for (size_t c = 0; c < e.children.size(); ++c) {
                if (entries[e.children[c]].note != e.note->children[c]) {
                    relist[i] = true;
                    break;
                }
            }
        }
    }
    if (!changed && std::find(relist.begin(), relist.end(), true) == relist.end()) {
        return std::nullopt;
    }
    return plan;
}

// Redoes a planned stretch; appends the records. Answers the roots that stand in the stretch's place
// afterwards, in the order the reader gives them (where the stretch's trees lay, as saving and opening the
// chart puts them).
//
// The records stand for the change as three passes, so that undoing them in reverse gives every list back
// as it was, in its order: the notes that leave their lists go, deepest first, each from its place; the
// notes that move come in, each at the end of its new list; then each list that changed gets its new order.
ChuniNoteList ApplyStretch(StretchPlan& plan, std::vector<UndoActionPtr>& records) {
    std::vector<Entry>& entries = plan.shape.entries;
    const std::vector<bool>& relist = plan.relist;

    // Each note's place in the list that holds it now (the entries come in the lists' order), and what is
    // left of each list once the notes that leave it are gone.
    std::vector<size_t> place(entries.size(), UndoActionNoteInsert::kNoPlace);
    std::vector<ChuniNoteList> staying(entries.size());
    {
        std::vector<size_t> held(entries.size(), 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.holder == kNone) {
                continue;
            }
            place[i] = held[e.holder]++;
            if (relist[e.holder] && entries[e.holder].kept && !Leaves(entries, e)) {
                staying[e.holder].push_back(e.note);
            }
        }
    }

    // Out of their old places, deepest first (a stretch's roots last to first: undo puts them back at the
    // end of the list in their order).
    std::unordered_set<const ChuniNote*> leaving; // every note that leaves its list, roots among them
    for (size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (!Leaves(entries, e)) {
            continue;
        }
        auto record = std::make_shared<UndoActionNoteDelete>();
        record->note = e.note;
        record->parent = e.holder != kNone ? entries[e.holder].note : nullptr;
        record->place = place[i];
        records.push_back(record);
        leaving.insert(e.note.get());
    }
    // Into their new places, in the order of the records: each at the end of what its new list holds by
    // then.
    for (const Entry& e : entries) {
        if (!e.kept || e.parent == e.holder) {
            continue;
        }
        auto record = std::make_shared<UndoActionNoteInsert>();
        record->note = e.note;
        if (e.parent != kNone) {
            record->parent = entries[e.parent].note;
            record->place = staying[e.parent].size();
            staying[e.parent].push_back(e.note);
            e.note->parent = record->parent;
        } else {
            e.note->parent.reset();
        }
        records.push_back(record);
    }

    // The children lists: a note the chart keeps gets exactly its new children, in their order; one that
    // leaves the chart only loses the notes that move on.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!relist[i]) {
            continue;
        }
        Entry& e = entries[i];
        ChuniNoteList& children = e.note->children;
        if (e.kept) {
            children.clear();
            for (size_t c : e.children) {
                children.push_back(entries[c].note);
            }
            if (children != staying[i]) {
                records.push_back(
                    std::make_shared<UndoActionChildOrder>(e.note, std::move(staying[i]), children));
            }
        } else {
            std::erase_if(children,
                          [&leaving](const ChuniNotePtr& n) { return leaving.count(n.get()) != 0; });
        }
    }

    ChuniNoteList newRoots;
    for (size_t r : plan.shape.roots) {
        if (entries[r].kept) {
            newRoots.push_back(entries[r].note);
        }
    }
    return newRoots;
}

} // namespace

std::vector<UndoActionPtr>
BringNotesIntoFileShape(ChuniChart& chart, const NoteChangeList& touched,
                        const std::function<bool(const ChuniNoteList&)>& mayTakeOut, bool* refused) {
    if (refused != nullptr) {
        *refused = false;
    }
    std::vector<UndoActionPtr> records;
    // The tops of the named notes' trees (one walk up for all the notes of a deep tree; none for links
    // that run in a circle).
    NoteRootFinder tops;
    std::unordered_set<const ChuniNote*> touchedTops;
    for (const auto* list : {&touched.changed, &touched.rootsInOrOut}) {
        for (const ChuniNotePtr& note : *list) {
            if (const ChuniNotePtr top = tops.RootOf(note)) {
                touchedTops.insert(top.get());
            }
        }
    }
    if (touchedTops.empty()) {
        return records;
    }
    // The stretches of the root list to redo, in list order.
    std::vector<std::pair<size_t, size_t>> stretches;
    const ChuniNoteList& roots = chart.notes;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (!roots[i] || touchedTops.count(roots[i].get()) == 0) {
            continue;
        }
        size_t first = i;
        while (first > 0 && roots[first] && !StartsAfresh(*roots[first])) {
            --first;
        }
        size_t last = i + 1;
        while (last < roots.size() && roots[last] && !StartsAfresh(*roots[last])) {
            ++last;
        }
        stretches.emplace_back(first, last);
        i = last - 1;
    }
    std::vector<std::optional<StretchPlan>> plans(stretches.size());
    for (size_t i = 0; i < stretches.size(); ++i) {
        plans[i] = PlanStretch(chart, stretches[i].first, stretches[i].second);
    }
    if (mayTakeOut) {
        ChuniNoteList leaving;
        for (const auto& plan : plans) {
            if (!plan) {
                continue;
            }
            for (const Entry& e : plan->shape.entries) {
                if (!e.kept) {
                    leaving.push_back(e.note);
                }
            }
        }
        if (!leaving.empty() && !mayTakeOut(leaving)) {
            if (refused != nullptr) {
                *refused = true;
            }
            return records;
        }
    }
    // Last to first, so that the records of each stretch undo its changes before those of the stretches
    // before it.
    std::vector<std::optional<ChuniNoteList>> reshaped(stretches.size());
    for (size_t i = stretches.size(); i-- > 0;) {
        if (plans[i]) {
            reshaped[i] = ApplyStretch(*plans[i], records);
        }
    }
    // The root list changes once, after the last stretch: each reshaped stretch's place takes its roots
    // as read, the rest stays.
    ChuniNoteList before = chart.notes;
    ChuniNoteList after;
    after.reserve(before.size());
    size_t next = 0;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const auto [first, last] = stretches[i];
        after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(next),
                     before.begin() + static_cast<std::ptrdiff_t>(first));
        if (reshaped[i]) {
            after.insert(after.end(), reshaped[i]->begin(), reshaped[i]->end());
        } else {
            after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(first),
                         before.begin() + static_cast<std::ptrdiff_t>(last));
        }
        next = last;
    }
    after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(next), before.end());
    if (records.empty() && after == before) {
        return records; // pieces put in order at most
    }
    chart.notes = after;
    // Undo puts the roots that went back at the list's end, and redo the new ones: the order is put back
    // around them, before them on undo (this record runs last then) and after them on redo.
    records.insert(records.begin(), std::make_shared<UndoActionRootOrder>(UndoActionRootOrder::When::OnUndo,
                                                                          std::move(before)));
    records.push_back(
        std::make_shared<UndoActionRootOrder>(UndoActionRootOrder::When::OnRedo, std::move(after)));
    return records;
}

namespace {

// The notes the step's records name; a record that cannot tell may have touched any tree.
NoteChangeList NotesOfStep(const UndoGroup& step, const ChuniChart& chart) {
    NoteChangeList touched;
    for (const UndoActionPtr& record : step.actions) {
        if (record && !record->ListChangedNotes(touched)) {
            touched.changed = chart.notes;
            break;
        }
    }
    return touched;
}

bool ShapesAfter(const CTovalundDoc& doc, const UndoGroup& step) {
    return !doc.undoBuffer->IsGroupOpen() && doc.chart &&
           (doc.undoBuffer->MetUnrecordedChange() || step.shapeAfterStep);
}

} // namespace

FileShapeAfterStep::FileShapeAfterStep(CTovalundDoc& doc) : doc_(doc) {}

FileShapeAfterStep::~FileShapeAfterStep() = default;

void FileShapeAfterStep::Before(const UndoGroup& step, bool /*undo*/, bool uncertain) {
    restore_.reset();
    if (!uncertain || !ShapesAfter(doc_, step)) {
        return;
    }
    // What the step's records may change: the trees of the notes they name (those out of the chart among
    // them), or every tree when one of them cannot tell.
    NoteChangeList notes;
    bool everyTree = false;
    for (const UndoActionPtr& record : step.actions) {
        if (record && !record->ListChangedNotes(notes)) {
            everyTree = true;
        }
    }
    ChuniNoteList& named = notes.changed;
    named.insert(named.end(), notes.rootsInOrOut.begin(), notes.rootsInOrOut.end());
    restore_ = std::make_unique<ChartRestorePoint>(*doc_.chart, named, everyTree);
}

bool FileShapeAfterStep::After(const UndoGroup& step, bool undo, bool uncertain) {
    RestoreChartOrderAfter(doc_, step.actions, undo);
    if (!ShapesAfter(doc_, step)) {
        return true;
    }
    // An uncertain step takes out of the chart no note that was in it before the step (nor what hangs
    // below such a note).
    std::function<bool(const ChuniNoteList&)> mayTakeOut;
    if (uncertain && restore_) {
        mayTakeOut = [this](const ChuniNoteList& leaving) {
            return std::none_of(leaving.begin(), leaving.end(),
                                [this](const ChuniNotePtr& n) { return restore_->WasInChart(n.get()); });
        };
    }
    bool refused = false;
    const std::vector<UndoActionPtr> records =
        BringNotesIntoFileShape(*doc_.chart, NotesOfStep(step, *doc_.chart), mayTakeOut, &refused);
    if (refused) {
        restore_->Restore(*doc_.chart, doc_.resortMarks);
        doc_.RestoreChartOrder();
        return false;
    }
    if (records.empty()) {
        return true;
    }
    doc_.undoBuffer->JoinHere(records);
    // The records stand for changes made just now.
    RestoreChartOrderAfter(doc_, records, false);
    return true;
}
