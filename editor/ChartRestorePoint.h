#pragma once

#include "chart/ChuniChart.h"
#include "editor/NoteResortMarks.h"
#include "editor/UndoActions.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

// What part of a chart holds at one moment, to put it back exactly after changes that records cannot take
// back exactly (records run next to values that a change without a record set): the trees of the notes
// given (every value, children list, parent link and mark), the root list, and the event lists with the
// events' values. For the rare step of the history that is tried and then refused; it costs a copy of the
// root list and of the trees it keeps.
class ChartRestorePoint {
public:
    // Keeps the trees of `notes` (up to the tops their links lead to, and below each of them), or every
    // tree of the chart with `everyTree`.
    ChartRestorePoint(const ChuniChart& chart, const ChuniNoteList& notes, bool everyTree);
    ChartRestorePoint(const ChartRestorePoint&) = delete;
    ChartRestorePoint& operator=(const ChartRestorePoint&) = delete;

    // Puts back what was kept; the trees not kept are as the chart has them. The re-sort marks of the kept
    // notes go back through `marks`, which keeps the marked notes.
    void Restore(ChuniChart& chart, NoteResortMarks& marks) const;
    // Whether a note that is in the chart now was in it when the point was taken: a note of a tree not
    // kept was (nothing that changed since touched its tree).
    bool WasInChart(const ChuniNote* note) const;

private:
    struct NoteState {
        ChuniNotePtr note;
        NoteSnapshot values;
        ChuniNoteList children;
        std::weak_ptr<ChuniNote> parent;
        int32_t workFlags = 0;
    };
    template <class T>
    struct EventList {
        std::vector<std::shared_ptr<T>> list;
        std::vector<std::shared_ptr<T>> values; // copies, by position in `list`
    };
    template <class T>
    static EventList<T> Keep(const std::vector<std::shared_ptr<T>>& list);
    template <class T>
    static void Put(const EventList<T>& kept, std::vector<std::shared_ptr<T>>& list);
    void KeepTree(const ChuniNotePtr& top, bool inChart);

    std::vector<NoteState> notes_;
    std::unordered_set<const ChuniNote*> kept_;
    std::unordered_set<const ChuniNote*> inChart_;
    ChuniNoteList roots_;
    EventList<ChuniChartEventTimeline> timeline_;
    EventList<ChuniChartEventBPMChange> bpm_;
    EventList<ChuniChartEventBeatChange> beat_;
    EventList<ChuniChartEventNoteSpeedModifier> speed_;
    EventList<ChuniChartEventMeasBreaker> breakers_;
};
