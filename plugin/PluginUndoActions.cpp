/*
 * Records tick moves, each as a pointer to the field plus its values before and after. A strong
 * reference to the owner keeps that pointer valid. Undo and redo write the recorded values
 * straight back.
 */
#include "plugin/PluginUndoActions.h"

#include "base/SafeMath.h"
#include "editor/CTovalundDoc.h"

#include <utility>

void UndoActionTickShift::Shift(std::shared_ptr<ChuniChartObject> owner, int32_t& tick, int32_t delta) {
    const int32_t before = tick;
    tick = WrapAdd(tick, delta);
    entries_.push_back(Entry{std::move(owner), &tick, before, tick});
}

bool UndoActionTickShift::Undo(CTovalundDoc&) {
    // Reverse order makes a field shifted twice end at its first before value.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        *it->tick = it->before;
    }
    return true;
}

bool UndoActionTickShift::Redo(CTovalundDoc&) {
    for (const Entry& entry : entries_) {
        *entry.tick = entry.after;
    }
    return true;
}

bool UndoActionTickShift::ListChangedNotes(NoteChangeList& out) const {
    for (const Entry& entry : entries_) {
        if (auto note = std::dynamic_pointer_cast<ChuniNote>(entry.owner)) {
            out.changed.push_back(std::move(note));
        }
    }
    return true;
}

bool UndoActionTickShift::ChangesEvents() const {
    for (const Entry& entry : entries_) {
        // Any owner that is not a note counts as an event.
        if (dynamic_cast<const ChuniNote*>(entry.owner.get()) == nullptr) {
            return true;
        }
    }
    return false;
}
