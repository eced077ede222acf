#pragma once

#include "chart/ChuniChartObject.h"
#include "chart/ChuniNote.h"
#include "editor/UndoActionBase.h"

#include <cstdint>
#include <memory>
#include <vector>

// Moving the ticks of many notes and events at once (the whole chart, or the pieces of one long note):
// each moved object with its tick before and after. Undo and redo write those ticks back, whatever list
// the objects are in by then.
class UndoActionTickShift : public UndoActionBase {
public:
    // Adds `delta` (wrapping) to the tick field of `owner` and records it. `tick` must be a field of
    // `owner`, which the record keeps alive.
    void Shift(std::shared_ptr<ChuniChartObject> owner, int32_t& tick, int32_t delta);

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;

    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::shared_ptr<ChuniChartObject> owner;
        int32_t* tick = nullptr;
        int32_t before = 0;
        int32_t after = 0;
    };
    std::vector<Entry> entries_;
};

// The order of the chart's root notes, put back by undo or by redo (one of the two, so that a pair of
// these around other records gives the order before them on undo and the order after them on redo): the
// roots the record names take the places where such roots stand then, in the record's order; every other
// root keeps its place, and no root is added or taken out.
class UndoActionRootOrder : public UndoActionBase {
public:
    enum class When { OnUndo, OnRedo };
    UndoActionRootOrder(When when, ChuniNoteList order) : when_(when), order_(std::move(order)) {}

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    // The places of roots change, which data kept by the roots' places cannot follow note by note.
    bool ListChangedNotes(NoteChangeList&) const override { return false; }

    // Puts the roots of `roots` that `order` names into its order, in the places they hold.
    static void Arrange(ChuniNoteList& roots, const ChuniNoteList& order);

private:
    When when_;
    ChuniNoteList order_;
};
