#pragma once

#include "app/CTovalundDialog.h"

#include <cstdint>
#include <span>

class CFractionCombos;
class IAppShell;
class QPushButton;

// The form the fraction dialogs share: a label, two combo boxes drawn as a fraction, "確定" and
// "キャンセル". The combos start at `numerator` / `denominator`; what OK makes of their texts is the
// derived dialog's.
class CFractionDialog : public CTovalundDialog {
public:
    struct Form {
        const char* objectName = "";
        uint32_t caption = 0; // string ids
        uint32_t label = 0;
        std::span<const char* const> denominators;
        bool denominatorEditable = false;
    };

    CFractionDialog(IAppShell& shell, const Form& form, QWidget* parent);

    int32_t numerator = 4;
    int32_t denominator = 4;

    CFractionCombos* Fraction() const { return fraction_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;

    IAppShell& shell_;
    CFractionCombos* fraction_ = nullptr;

private:
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
