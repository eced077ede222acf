/*
 * A fraction dialog for the custom snap that starts at 1 / 4 and, on OK, reads each combo's
 * leading number back into `numerator` and `denominator`.
 */
#include "app/dialogs/CDialogCustomSnapTick.h"

#include "app/dialogs/CFractionCombos.h"
#include "resource/StringIds.h"

#include <algorithm>

CDialogCustomSnapTick::CDialogCustomSnapTick(IAppShell& shell, QWidget* parent)
    : CFractionDialog(shell,
                      {"CDialogCustomSnapTick", StringId::DlgCustomSnapCaption, StringId::DlgCustomSnapLabel,
                       CFractionCombos::kLengthDenominators, false},
                      parent) {
    numerator = 1;
    denominator = 4;
}

void CDialogCustomSnapTick::OnOK() {
    // Negative numbers are clamped to 0; CTovalundDialog::OnOK is then called directly.
    numerator = std::max(CFractionCombos::LeadingNumber(fraction_->Numerator()), 0);
    denominator = std::max(CFractionCombos::LeadingNumber(fraction_->Denominator()), 0);
    CTovalundDialog::OnOK();
}
