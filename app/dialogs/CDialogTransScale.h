#pragma once

#include "app/dialogs/CValueEventDialog.h"

// Asks for the factor by which the selected notes' times are scaled (1.0 to start with). The text may
// hold digits, "-" and "." only, and the factor must be at least 0.125; there is no upper bound. Its two
// warnings are texts of the program itself, the same in every interface language.
class CDialogTransScale : public CValueEventDialog {
public:
    static constexpr float kMinimumFactor = 0.125f;

    CDialogTransScale(IAppShell& shell, QWidget* parent);

protected:
    bool ReadValue(const std::u16string& text, float& out) override;
};
