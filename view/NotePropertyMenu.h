#pragma once

#include "chart/ChuniNote.h"
#include "view/IViewHost.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTovalundDoc;

// The attribute tool's popup menu for one note: which menu the note's kind gets, with the marks of the
// note's present values, and what a chosen item does to the targets (the clicked note, or every suitable
// note of the selection when the clicked note is selected).
class NotePropertyMenu {
public:
    // The menus, by their place in the menu resource.
    enum class Kind {
        Air = 0,
        ExTap = 1,
        Flick = 2,
        HasNote = 3,
        AirCrush = 4,
        AirCarrying = 5,
        Slide = 6,
        None = 7,
        Tap = 8,
        Damage = 9
    };

    static Kind KindOf(const ChuniNote& note);

    // The menu for the note, its texts from the document's string table.
    static PopupMenu Build(const CTovalundDoc& doc, const ChuniNote& note);

    // Applies a chosen command to the targets as one undo step (a choice that does nothing opens no
    // group). The AIR-CRUSH interval item asks the value dialogs first; without them it does nothing.
    static void Apply(CTovalundDoc& doc, const ChuniNotePtr& note, const std::vector<ChuniNotePtr>& targets,
                      int32_t command, int32_t snap);
};
