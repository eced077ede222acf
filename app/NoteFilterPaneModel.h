#pragma once

#include "editor/AppState.h"

#include <array>
#include <cstdint>
#include <functional>

// One row of the visible-note-kinds pane: the filter flag it stands for, its label (fixed text, the same
// in every language) and the command whose tool-bar image is its icon (0: none).
struct NoteFilterRow {
    int32_t filterIndex;
    const char16_t* label;
    int32_t iconCommand;
};

// The rows in display order: ALL, the note kinds (SLIDE before HOLD, DAMAGE after AIR-CRUSH), Events.
// Flag 12 has no row.
inline constexpr NoteFilterRow kNoteFilterRows[] = {
    {0, u"ALL", 0},
    {1, u"TAP", 32793},
    {2, u"ExTAP", 32794},
    {3, u"FLICK", 32795},
    {6, u"SLIDE", 32797},
    {5, u"HOLD", 32796},
    {7, u"AIR", 32799},
    {8, u"AIR-HOLD", 32806},
    {9, u"AIR-SLIDE", 32807},
    {10, u"AIR-CRUSH / AIR-TRACE", 32809},
    {4, u"DAMAGE", 32811},
    {11, u"CLICK", 33028},
    {NoteKindFilter::kEventsIndex, u"Events", 33047},
};
inline constexpr int kNoteFilterRowCount = static_cast<int>(std::size(kNoteFilterRows));

// The rows' check marks and their click rules, without a toolkit. The marks start from the flags; every
// click changes the marks and then writes all flags once and tells `onChanged` once (the pane redraws
// every view then). "ALL" checks or unchecks every row together; unchecking any row also unchecks
// "ALL"; checking rows one by one never checks "ALL" by itself.
class NoteFilterPaneModel {
public:
    // `filter` may be null: the marks are then kept but no flag is written.
    explicit NoteFilterPaneModel(NoteKindFilter* filter);

    bool Checked(int row) const {
        return row >= 0 && row < kNoteFilterRowCount && checked_[static_cast<size_t>(row)];
    }
    // One click on a row (each click of a double click counts); a row outside 0..12 changes nothing.
    void Click(int row);
    // Marks the rows from the flags again (no write).
    void Reload();
    // How often the flags were written, for those who watch the pane.
    int WriteCount() const { return writes_; }

    std::function<void()> onChanged;

private:
    void SetChecked(int row, bool checked);
    void WriteFlags();

    NoteKindFilter* filter_;
    std::array<bool, kNoteFilterRowCount> checked_{};
    bool ready_ = false;
    int writes_ = 0;
};
