#pragma once

#include "editor/UndoActionBase.h"
#include "editor/UndoBuffer.h"

#include <cstddef>
#include <span>

class CTovalundDoc;

// After the records of one step of the history ran (undone, or redone; or made by the host at the place the
// history reached): the chart put back in order as `CTovalundDoc::RestoreChartOrder` puts the whole chart,
// at the cost of what the records touched rather than of the chart.
//
// - The children of every note marked for re-sort since the last such pass are put in tick order: the marks
//   are kept where they are set (`NoteResortMarks`), not looked for in the chart. A marked note whose tree
//   is out of the chart keeps its mark (a pass over the whole chart does not reach it either), until a step
//   puts its tree back.
// - The event lists are sorted when a record changes events.
// - The curve caches of the trees the records name (and of the trees whose pieces were sorted) are built
//   again; the other trees kept theirs, which every edit keeps up to date.
// A step whose records are many for the chart it leaves (`StepOrderTakesWholeChart`), and one with a record
// that cannot tell what it changed, take the pass over the whole chart instead; it gives the same chart, at
// no more than the cost of following the records.
void RestoreChartOrderAfter(CTovalundDoc& doc, std::span<const UndoActionPtr> records, bool undo);

// Whether the order after a step of `records` records, on a chart of `roots` root notes once the step ran,
// is put back by the pass over the whole chart: following a record costs a few times what the pass spends
// on a root, so a step whose records reach a share of the roots takes the pass (an edit of much of the
// chart, or one that leaves little of it, as the Undo of a large paste does).
bool StepOrderTakesWholeChart(size_t records, size_t roots);

// What follows a step of the plug-in's own Undo and Redo: the chart's order, as above.
class ChartOrderAfterStep final : public UndoBuffer::StepFollowUp {
public:
    explicit ChartOrderAfterStep(CTovalundDoc& doc) : doc_(doc) {}

    bool After(const UndoGroup& step, bool undo, bool uncertain) override;

private:
    CTovalundDoc& doc_;
};
