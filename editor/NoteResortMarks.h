#pragma once

#include "chart/ChuniNote.h"
#include "editor/UndoActionBase.h"

#include <memory>
#include <span>
#include <vector>

// The re-sort marks of the open chart's notes. A note's mark is bit 0 of its work flags
// (`ChuniNote::kWorkFlagResortChildren`): its children are to be put back in tick order once the step,
// roll-back or command that runs now is through. Records set it when they give a piece another tick; the
// passes after a step, a roll-back or a command clear it as they sort.
//
// This is the one place that sets the mark, clears it and sorts by it. Beside the bit it keeps the marked
// notes in a list, so that the pass after a step finds them without walking the chart: every note whose
// mark is set is in the list; a note of the list whose mark was cleared, or that is gone, leaves it when
// next met.
class NoteResortMarks {
public:
    // What a step did to a root: put it into the chart's root list or took it out.
    struct RootPlacing {
        const ChuniNote* root = nullptr;
        bool in = false;
    };

    // Sets the note's mark.
    void Mark(const ChuniNotePtr& note);
    // Marks the note's parent, when the note is a piece kept in tick order (a long kind, or the reader's raw
    // AIR-CRUSH code 12) and its parent is alive.
    void MarkParentOf(const ChuniNote& note);
    // Sets or clears the note's mark as a kept state of the note has it.
    void Restore(const ChuniNotePtr& note, bool marked);
    // Whether any note may be marked.
    bool Empty() const { return kept_.empty(); }

    // The pass over the whole chart: every note reached from `roots`, in pre-order, whose mark is set has its
    // children sorted by tick and its mark cleared. With `orders`, a record of each children list whose order
    // the sort changed is appended (`UndoActionChildOrder`). The marks left are on notes out of the chart.
    void SortChildrenIfFlagged(const ChuniNoteList& roots, std::vector<UndoActionPtr>* orders = nullptr);
    // The pass after a step, at the cost of the marks: the children of every marked note whose tree stands
    // in the chart are sorted as the pass over the whole chart sorts them, and the note is appended to
    // `sorted`. A tree stands in the chart when every link up from the note is held by the parent it names,
    // and its top is in the root list: as the step's records last left it (`placed`, in the order they ran),
    // or, for a top they did not place, as the last pass found it. A note whose tree is out keeps its mark
    // (the pass over the whole chart does not reach it either) until a step puts its tree back.
    void SortInChart(std::span<const RootPlacing> placed, ChuniNoteList& sorted);

private:
    struct Kept {
        std::weak_ptr<ChuniNote> note;
        // The top of the note's tree, when a pass left the mark because the tree was out of the chart.
        std::weak_ptr<ChuniNote> outsideTop;
    };
    std::vector<Kept> kept_;
};
