#pragma once

#include "app/dialogs/CFractionDialog.h"

// Asks for a custom snap as a fraction of a whole note, starting at `numerator` / `denominator` (1 / 4).
// On OK each becomes the leading whole number of its combo's text, 0 when that is below 1; there is no
// warning (the caller decides what a length of 0 means).
class CDialogCustomSnapTick : public CFractionDialog {
public:
    CDialogCustomSnapTick(IAppShell& shell, QWidget* parent);

protected:
    void OnOK() override;
};
