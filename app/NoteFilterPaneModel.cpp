/*
 * Keeps the pane's check marks in checked_, read from filter_->visible through each row's
 * filterIndex. Reload only reads the flags. Click may change several marks, but ready_ stays false
 * until the last SetChecked, so each click writes the flags and calls onChanged exactly once.
 */
#include "app/NoteFilterPaneModel.h"

NoteFilterPaneModel::NoteFilterPaneModel(NoteKindFilter* filter) : filter_(filter) {
    Reload();
}

void NoteFilterPaneModel::Reload() {
    ready_ = false;
    for (int row = 0; row < kNoteFilterRowCount; ++row) {
        const auto index = static_cast<size_t>(kNoteFilterRows[row].filterIndex);
        // With no filter, every row starts checked.
        checked_[static_cast<size_t>(row)] = filter_ == nullptr || filter_->visible[index] != 0;
    }
    ready_ = true;
}

void NoteFilterPaneModel::Click(int row) {
    if (row < 0 || row >= kNoteFilterRowCount) {
        return;
    }
    // Example: clicking a checked TAP row first unchecks ALL with writes held back, then unchecks
    // TAP with ready_ set, giving one write. Clicking an unchecked ALL checks rows 1 to 12
    // quietly, then ALL.
    const bool c = Checked(row);
    ready_ = false;
    if (row == 0) {
        for (int r = 1; r < kNoteFilterRowCount; ++r) {
            SetChecked(r, !c);
        }
    } else if (c) {
        SetChecked(0, false);
    }
    ready_ = true;
    // The last change writes the flags, once for the whole click.
    SetChecked(row, !c);
}

void NoteFilterPaneModel::SetChecked(int row, bool checked) {
    bool& mark = checked_[static_cast<size_t>(row)];
    if (mark == checked) {
        return; // no change, no notification
    }
    mark = checked;
    if (ready_) {
        WriteFlags();
    }
}

void NoteFilterPaneModel::WriteFlags() {
    if (filter_ == nullptr) {
        return;
    }
    for (int row = 0; row < kNoteFilterRowCount; ++row) {
        filter_->visible[static_cast<size_t>(kNoteFilterRows[row].filterIndex)] =
            checked_[static_cast<size_t>(row)] ? 1 : 0;
    }
    ++writes_;
    if (onChanged) {
        onChanged();
    }
}
