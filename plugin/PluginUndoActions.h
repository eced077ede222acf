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
    // The notes among the moved objects (events are no notes).
    bool ListChangedNotes(NoteChangeList& out) const override;
    // Whether an event is among the moved objects.
    bool ChangesEvents() const override;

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
