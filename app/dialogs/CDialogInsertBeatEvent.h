#pragma once

#include "app/dialogs/CFractionDialog.h"

// Asks for the time signature inserted at the measure of the edit cursor: two editable combo boxes
// drawn as a fraction, starting at 4 / 4. On OK each text's leading whole number is taken ("3/4" gives
// 3, a text without digits 0); either below 1 warns and keeps the dialog open. Any number from 1 up is
// accepted, also one that is not among the items (7 / 5).
class CDialogInsertBeatEvent : public CFractionDialog {
public:
    CDialogInsertBeatEvent(IAppShell& shell, QWidget* parent);

protected:
    void OnOK() override;
};
