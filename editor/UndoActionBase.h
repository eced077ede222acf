#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CTovalundDoc;
class ChuniChartObject;
class ChuniNote;
class UndoStepTrial;

// The notes that records change, for whoever keeps data derived from the note trees and brings it up to
// date by what changed rather than from the whole chart.
struct NoteChangeList {
    // Notes whose values or children a record sets: a changed note; a piece put into or taken out of a
    // note, and that note.
    std::vector<std::shared_ptr<ChuniNote>> changed;
    // Notes a record puts into or takes out of the chart's list of root notes.
    std::vector<std::shared_ptr<ChuniNote>> rootsInOrOut;
};

// One recorded change of the chart. Records are held by shared pointers: in the open group, in closed
// groups and in the undo buffer's per-group maps. A record keeps alive whatever it refers to, so that redo
// can put the very same object back.
class UndoActionBase {
public:
    UndoActionBase() = default;
    virtual ~UndoActionBase() = default;
    UndoActionBase(const UndoActionBase&) = delete;
    UndoActionBase& operator=(const UndoActionBase&) = delete;

    virtual bool Undo(CTovalundDoc& doc);
    virtual bool Redo(CTovalundDoc& doc);
    // Appends the notes the record changes (by its undo and by its redo alike). False when it cannot
    // tell which notes it changes: it may then have changed any of them. A record that changes no note
    // answers true and appends nothing.
    virtual bool ListChangedNotes(NoteChangeList& /*out*/) const { return false; }
    // Appends the notes whose trees the record changes: their values, their children or the children's
    // order, or whether a tree is in the chart. Where a tree changes the curves of its long notes and the
    // order of their pieces may change; a record that only moves roots within the chart's list changes
    // no tree. False, as above, when it cannot tell.
    virtual bool ListChangedTrees(NoteChangeList& out) const { return ListChangedNotes(out); }
    // Whether the record's undo or redo may change an event: put one into a list, take one out, or change
    // its values.
    virtual bool ChangesEvents() const { return true; }
    // The note or event the record takes out of the chart or puts back into it (its undo or its redo
    // does); none for a record that changes values only. `TakesOut` says which way the change the record
    // stands for went: out of the chart (a deletion), or into it (an insertion).
    virtual const ChuniChartObject* PlacedObject() const { return nullptr; }
    virtual bool TakesOut() const { return false; }
    // Follows what the record's undo (or redo) does to the places of notes in a dry run of its step,
    // before anything runs; false when it would not find its note where it expects it. A record that
    // moves no note into or out of a place answers true.
    virtual bool Try(UndoStepTrial& /*trial*/, bool /*undo*/) const { return true; }

    // Set when the record entered the open group; a record is never added twice.
    bool registered = false;
};

using UndoActionPtr = std::shared_ptr<UndoActionBase>;

// One step of undo and redo: the records of one gesture, command or plug-in run, in recorded order.
struct UndoGroup {
    uint32_t id = 0;
    std::vector<UndoActionPtr> actions;
    // The user's undo and redo of this step are followed by bringing the trees it touched into the shape
    // the chart file gives them (a plug-in's command may leave steps whose other side no file holds).
    bool shapeAfterStep = false;
};
