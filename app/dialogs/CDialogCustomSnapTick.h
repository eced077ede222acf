#pragma once

#include "app/CTovalundDialog.h"

#include <cstdint>

class CFractionCombos;
class IAppShell;
class QPushButton;

// Asks for a custom snap as a fraction of a whole note, starting at `numerator` / `denominator` (1 / 4).
// On OK each becomes the leading whole number of its combo's text, 0 when that is below 1; there is no
// warning (the caller decides what a length of 0 means).
class CDialogCustomSnapTick : public CTovalundDialog {
public:
    CDialogCustomSnapTick(IAppShell& shell, QWidget* parent);

    int32_t numerator = 1;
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
