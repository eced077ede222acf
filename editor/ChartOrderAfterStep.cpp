#include "editor/ChartOrderAfterStep.h"

#include "base/FlatAddressTable.h"
#include "chart/NoteRootFinder.h"
#include "editor/CTovalundDoc.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// From a record for every fourth root on, the pass over the whole chart costs less than following the
// records: a record's notes and the trees they stand in are met one by one wherever they lie, at several
// times what the whole pass spends on a root walking the chart in its order.
constexpr size_t kRootsPerRecord = 4;

// Whether the link and the note are the same note, told by their shared ownership, without taking the link.
bool SameNote(const std::weak_ptr<ChuniNote>& link, const ChuniNotePtr& note) {
    return !link.owner_before(note) && !note.owner_before(link);
}

// What the records of a step touched, gathered record by record with nothing built for each: the notes
// each names go into one list used over and over, and only the tops of their trees are kept.
class StepTouch {
public:
    // `watchPlacings`: the roots the records put in or take out are noted too (for the marked notes).
    explicit StepTouch(bool watchPlacings) : watchPlacings_(watchPlacings) {}

    // False when the record cannot tell what it changed.
    bool Follow(const UndoActionPtr& record, bool undo) {
        if (!record) {
            return true;
        }
        named_.changed.clear();
        named_.rootsInOrOut.clear();
        if (!record->ListChangedTrees(named_)) {
            return false;
        }
        events = events || record->ChangesEvents();
        if (watchPlacings_) {
            if (const ChuniChartObject* placed = record->PlacedObject()) {
                for (const ChuniNotePtr& root : named_.rootsInOrOut) {
                    if (root.get() == placed) {
                        // An insertion's undo takes the note out, its redo puts it in; a deletion the other
                        // way.
                        placings.push_back({root.get(), undo == record->TakesOut()});
                        break;
                    }
                }
            }
        }
        for (const ChuniNotePtr& note : named_.changed) {
            AddTreeOf(note);
        }
        for (const ChuniNotePtr& note : named_.rootsInOrOut) {
            AddTreeOf(note);
        }
        return true;
    }

    void AddTreeOf(const ChuniNotePtr& note) {
        if (!note) {
            return;
        }
        // The records of one tree mostly come together: the top just met, or a note right below it (the
        // link compared without taking it), is left out at once.
        if (!tops_.empty() && (note == tops_.back() || SameNote(note->parent, tops_.back()))) {
            return;
        }
        // A note on its own with no curves (a TAP without AIR) has none to build.
        if (note->children.empty() && note->parent.expired() && !ChuniChart::KeepsCurveCache(*note)) {
            return;
        }
        ChuniNotePtr top = finder_.RootOf(note);
        if (top && (tops_.empty() || top != tops_.back()) && FirstMeeting(top.get())) {
            tops_.push_back(std::move(top));
        }
    }

    // The tops of the touched trees, each once.
    ChuniNoteList TakeTops() { return std::move(tops_); }

    bool events = false;
    std::vector<NoteResortMarks::RootPlacing> placings;

private:
    // Whether the top is met for the first time.
    bool FirstMeeting(const ChuniNote* top) { return !std::exchange(met_[top], true); }

    bool watchPlacings_;
    NoteChangeList named_;
    NoteRootFinder finder_;
    ChuniNoteList tops_;
    // The tops met.
    FlatAddressTable<const ChuniNote*, bool, AddressHash> met_;
};

} // namespace

bool StepOrderTakesWholeChart(size_t records, size_t roots) {
    return records * kRootsPerRecord >= roots;
}

void RestoreChartOrderAfter(CTovalundDoc& doc, std::span<const UndoActionPtr> records, bool undo) {
    if (!doc.chart) {
        return;
    }
    if (StepOrderTakesWholeChart(records.size(), doc.chart->notes.size())) {
        doc.RestoreChartOrder();
        return;
    }
    StepTouch touch(!doc.resortMarks.Empty());
    bool told = true;
    if (undo) {
        for (auto it = records.rbegin(); it != records.rend() && told; ++it) {
            told = touch.Follow(*it, true);
        }
    } else {
        for (auto it = records.begin(); it != records.end() && told; ++it) {
            told = touch.Follow(*it, false);
        }
    }
    if (!told) {
        doc.RestoreChartOrder();
        return;
    }
    ChuniNoteList sorted;
    doc.resortMarks.SortInChart(touch.placings, sorted);
    for (const ChuniNotePtr& note : sorted) {
        touch.AddTreeOf(note);
    }
    if (touch.events) {
        doc.chart->SortEvents();
    }
    // The curves of each touched tree, from its top, once.
    ChuniChart::UpdateCurveCache(touch.TakeTops());
}

bool ChartOrderAfterStep::After(const UndoGroup& step, bool undo, bool /*uncertain*/) {
    RestoreChartOrderAfter(doc_, step.actions, undo);
    return true;
}
