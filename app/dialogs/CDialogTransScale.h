#pragma once

#include "app/dialogs/CValueEventDialog.h"

#include <limits>

// Asks for the factor by which the selected notes' times are scaled (1.0 to start with). The text may
// hold digits, "-" and "." only, and the factor must be at least 0.125; its two warnings for that are
// texts of the program itself, the same in every interface language. A number beyond the float range is
// refused with a message of the string table naming the largest factor taken.
class CDialogTransScale : public CValueEventDialog {
public:
    static constexpr float kMinimumFactor = 0.125f;
    static constexpr float kMaximumFactor = std::numeric_limits<float>::max();

    CDialogTransScale(IAppShell& shell, QWidget* parent);

protected:
    bool ReadValue(const std::u16string& text, float& out) override;
};
