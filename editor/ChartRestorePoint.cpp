/*
 * Copies the chart's root list, its five event lists and the trees of the given notes, and writes
 * them back in Restore. The constructor walks each tree from its top and keeps each note once,
 * noting whether the walk began at a chart root. Restore then writes each kept note's values,
 * links and flags, hands its re-sort mark to `marks`, and puts back the roots and events.
 */
#include "editor/ChartRestorePoint.h"

#include "chart/NoteRootFinder.h"
#include "chart/RootListLookup.h"

#include <utility>

ChartRestorePoint::ChartRestorePoint(const ChuniChart& chart, const ChuniNoteList& notes, bool everyTree)
    : roots_(chart.notes), timeline_(Keep(chart.timelineEvents)), bpm_(Keep(chart.bpmEvents)),
      beat_(Keep(chart.beatEvents)), speed_(Keep(chart.noteSpeedEvents)),
      breakers_(Keep(chart.measBreakers)) {
    // With every tree, each chart root is kept first as in the chart, so the later passes add only
    // notes out of it.
    if (everyTree) {
        for (const ChuniNotePtr& root : chart.notes) {
            KeepTree(root, true);
        }
    }
    // A note is kept with the whole tree its links lead up to, and with what hangs below it (a note out of
    // the chart still links to the note it was taken from, which no longer holds it).
    NoteRootFinder finder;
    ChuniNoteList tops;
    std::unordered_set<const ChuniNote*> seen;
    // A tree named by several notes is found once here, so it is looked up in the root list once.
    for (const ChuniNotePtr& note : notes) {
        if (const ChuniNotePtr top = note ? finder.RootOf(note) : nullptr;
            top && seen.insert(top.get()).second) {
            tops.push_back(top);
        }
    }
    // Whether each top is a root of the chart.
    const std::vector<size_t> places = RootListLookup::PlacesOf(chart.notes, tops);
    for (size_t i = 0; i < tops.size(); ++i) {
        // A top found among the chart's roots marks its whole tree as in the chart; a tree taken
        // out keeps its notes out of it.
        KeepTree(tops[i], places[i] != RootListLookup::kNoPlace);
    }
    // A note taken from its parent still links up to it, but the parent's children no longer lead
    // down to it, so its own subtree is kept from the note itself.
    for (const ChuniNotePtr& note : notes) {
        KeepTree(note, false);
    }
}

void ChartRestorePoint::KeepTree(const ChuniNotePtr& top, bool inChart) {
    std::vector<ChuniNotePtr> stack{top};
    while (!stack.empty()) {
        ChuniNotePtr n = std::move(stack.back());
        stack.pop_back();
        // `kept_` takes each note once, so the first walk to reach a note decides whether it
        // counts as in the chart; this is why the in-chart passes come first.
        if (!n || !kept_.insert(n.get()).second) {
            continue;
        }
        if (inChart) {
            inChart_.insert(n.get());
        }
        stack.insert(stack.end(), n->children.begin(), n->children.end());
        notes_.push_back(NoteState{n, NoteSnapshot::Of(*n), n->children, n->parent, n->workFlags});
    }
}

template <class T>
ChartRestorePoint::EventList<T> ChartRestorePoint::Keep(const std::vector<std::shared_ptr<T>>& list) {
    EventList<T> kept;
    kept.list = list;
    kept.values.reserve(list.size());
    for (const auto& event : list) {
        auto copy = ChuniChartObject::create<T>();
        // A null event still gets a default copy, so `values[i]` stays aligned with `list[i]`.
        if (event) {
            copy->AssignValues(*event);
        }
        kept.values.push_back(std::move(copy));
    }
    return kept;
}

template <class T>
void ChartRestorePoint::Put(const EventList<T>& kept, std::vector<std::shared_ptr<T>>& list) {
    // The same event objects come back, and each then gets its kept values.
    list = kept.list;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]) {
            list[i]->AssignValues(*kept.values[i]);
        }
    }
}

bool ChartRestorePoint::WasInChart(const ChuniNote* note) const {
    // A note of no kept tree counts as in the chart; a kept note only if its walk began at a chart
    // root.
    return kept_.count(note) == 0 || inChart_.count(note) != 0;
}

void ChartRestorePoint::Restore(ChuniChart& chart, NoteResortMarks& marks) const {
    constexpr int32_t kMark = ChuniNote::kWorkFlagResortChildren;
    for (const NoteState& s : notes_) {
        s.values.ApplyTo(*s.note);
        s.note->children = s.children;
        s.note->parent = s.parent;
        // The re-sort bit stays as the note has it now; its kept value goes to `marks.Restore`
        // instead.
        s.note->workFlags = (s.workFlags & ~kMark) | (s.note->workFlags & kMark);
        marks.Restore(s.note, (s.workFlags & kMark) != 0);
    }
    chart.notes = roots_;
    Put(timeline_, chart.timelineEvents);
    Put(bpm_, chart.bpmEvents);
    Put(beat_, chart.beatEvents);
    Put(speed_, chart.noteSpeedEvents);
    Put(breakers_, chart.measBreakers);
}
