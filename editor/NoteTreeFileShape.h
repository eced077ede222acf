#pragma once

#include "chart/ChuniChart.h"
#include "editor/UndoActionBase.h"
#include "editor/UndoBuffer.h"

#include <functional>
#include <memory>
#include <vector>

class CTovalundDoc;
class ChartRestorePoint;

// A plug-in can hang notes where no file keeps them (a HOLD begin without pieces, a piece below a note of
// another kind, a TAP below a TAP, trees deeper than any reader builds). Saving and opening such a chart
// gives another chart: the reader places each note record by its own rules. So when a command ends, the
// host gives the trees it touched the shape the binary file gives them (`PlanFileShape`, with the
// reader's placement, tick order and clean-up, read until a reading changes nothing, as the reader
// does), and the chart in memory is the chart that saving and opening it again give. So does a step of
// the user's Undo or Redo of a step a command left (which may land on trees the command built on the way
// and changed again before it ended), and of any step once the history has met a change that kept no
// record (the records then give back the places and values they name next to values the unrecorded
// change set, which no edit may have left side by side).

// Brings the trees of the chart that hold any of the notes named in `touched` into that shape: notes move
// to where the reader would put them, and the ones it would drop or remove leave the chart. Only whole
// stretches of the root list that the reader reads apart from the rest are redone (from a root for which
// `PlacesAsRoot` holds, up to the next such root), so trees the command did not touch stay as they are.
// The roots of a redone stretch stand where the stretch stood, in the order the reader gives them (a note
// split off a tree comes right after it, as saving and opening put it), so that the chart keeps the order
// of its roots too. Every move is recorded as a deletion from the old place followed by an insertion into
// the new one, between two records that put the order of the roots back (on undo, the order before; on
// redo, the order after), and each children list that changed gets a record of its order; the records
// come back in the order they were made, so undoing them in reverse gives the trees back as they were, in
// their order. Empty when the trees already had that shape.
//
// `mayTakeOut`, when given, is asked before anything changes, with the notes that would leave the chart
// (dropped or removed, with what goes with them); when it answers false nothing changes, and `refused` is
// set.
std::vector<UndoActionPtr>
BringNotesIntoFileShape(ChuniChart& chart, const NoteChangeList& touched,
                        const std::function<bool(const ChuniNoteList&)>& mayTakeOut = {},
                        bool* refused = nullptr);

// What follows a step of the user's Undo or Redo: the order of the chart put back (pieces by tick, the
// event lists, the curves), and, after a step a command left (`UndoGroup::shapeAfterStep`) or once the
// history has met a change that kept no record, the trees the step's records name brought into that shape.
// The records of that shaping join the steps on either side of the place the history reaches
// (`UndoBuffer::JoinHere`), so that the place gives the same chart whichever way it is reached, and Undo
// back to where a command started gives the chart it started from.
//
// A step kept before a change without a record (`UndoBuffer::IsUncertain`) puts back values and places
// next to what that change set; when the shape of what it leaves would take out of the chart a note that
// was in it before the step, the step is refused and the chart put back as it was (stepping back would
// give the same values again, and the note would be lost either way).
class FileShapeAfterStep final : public UndoBuffer::StepFollowUp {
public:
    explicit FileShapeAfterStep(CTovalundDoc& doc);
    ~FileShapeAfterStep() override;
    FileShapeAfterStep(const FileShapeAfterStep&) = delete;
    FileShapeAfterStep& operator=(const FileShapeAfterStep&) = delete;

    void Before(const UndoGroup& step, bool undo, bool uncertain) override;
    bool After(const UndoGroup& step, bool undo, bool uncertain) override;

private:
    CTovalundDoc& doc_;
    std::unique_ptr<ChartRestorePoint> restore_;
};
