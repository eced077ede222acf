#pragma once

#include "app/CTovalundDialog.h"

#include <cstdint>

class CFractionCombos;
class IAppShell;
class QPushButton;

// Asks for the time signature inserted at the measure of the edit cursor: two editable combo boxes
// drawn as a fraction, starting at 4 / 4. On OK each text's leading whole number is taken ("3/4" gives
// 3, a text without digits 0); either below 1 warns and keeps the dialog open. Any number from 1 up is
// accepted, also one that is not among the items (7 / 5).
class CDialogInsertBeatEvent : public CTovalundDialog {
public:
    CDialogInsertBeatEvent(IAppShell& shell, QWidget* parent);

    int32_t numerator = 4;
    int32_t denominator = 4;

    CFractionCombos* Fraction() const { return fraction_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    IAppShell& shell_;
    CFractionCombos* fraction_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
