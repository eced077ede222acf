/*
 * Shows the attribute tool's property menu for the note under the cursor and applies the choice.
 * It hit-tests at the cursor and gathers the notes the choice acts on. NotePropertyMenu then
 * builds the items from the clicked note, the host runs the popup at the pointer, and the chosen
 * command and current snap go to NotePropertyMenu::Apply.
 */
#include "view/CTovalundView.h"

#include "editor/AppState.h"
#include "view/GestureHelpers.h"
#include "view/NotePropertyMenu.h"

#include <algorithm>

// ---- The attribute tool's note property menu ----

void CTovalundView::ShowNotePropertyMenu() {
    const ChartHitInfo hit = GetHitAtCursor(0, true);
    const ChuniNotePtr note = HitNote(hit);
    if (!hit.hit || hit.kind != CHART_HIT_NOTE || !note) {
        return;
    }
    // The clicked note alone, or, when it is selected, every selected note.
    std::vector<ChuniNotePtr> targets;
    const auto& selection = state_->selection;
    if (std::find(selection.begin(), selection.end(), hit.object) != selection.end()) {
        for (const auto& object : selection) {
            if (auto selected = std::dynamic_pointer_cast<ChuniNote>(object)) {
                targets.push_back(std::move(selected));
            }
        }
    } else {
        targets.push_back(note);
    }
    // The items show the clicked note's values even when several notes are targets; Apply picks
    // among the targets itself.
    const PopupMenu menu = NotePropertyMenu::Build(document_, *note);
    int32_t x = 0;
    int32_t y = 0;
    host_.GetCursorPos(x, y);
    const int32_t chosen = host_.TrackPopupMenu(menu, x, y);
    NotePropertyMenu::Apply(document_, note, targets, chosen, CurrentSnap());
}
