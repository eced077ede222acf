#pragma once

#include "app/dialogs/CValueEventDialog.h"

// Asks for the factor by which the selected notes' times are scaled (1.0 to start with). The text may
// hold digits, "-" and "." only, and the factor must be at least 0.125; its two warnings for that are
// texts of the program itself, the same in every interface language. A factor above `largest` (the
// largest one that keeps the notes inside the tick range, as the caller found it) or above
// kMaximumFactor is refused with a message of the string table naming the bound, cut to two decimals.
class CDialogTransScale : public CValueEventDialog {
public:
    static constexpr float kMinimumFactor = 0.125f;
    // The span of the 32-bit tick range: a larger factor carries every note that moves at all past it.
    static constexpr float kMaximumFactor = 4294967296.0f;

    CDialogTransScale(IAppShell& shell, QWidget* parent);

    float largest = kMaximumFactor;

protected:
    bool ReadValue(const std::u16string& text, float& out) override;
};
