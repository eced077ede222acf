/*
 * Fills the shared fraction dialog with the time-signature texts and denominator list, and starts
 * it at 4 / 4. On OK it reads each combo's leading number. If either is below 1 it warns and the
 * dialog stays open; otherwise it stores both numbers and closes.
 */
#include "app/dialogs/CDialogInsertBeatEvent.h"

#include "app/dialogs/CFractionCombos.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

CDialogInsertBeatEvent::CDialogInsertBeatEvent(IAppShell& shell, QWidget* parent)
    : CFractionDialog(shell,
                      {"CDialogInsertBeatEvent", StringId::DlgBeatCaption, StringId::DlgBeatLabel,
                       CFractionCombos::kBeatDenominators, true},
                      parent) {
    numerator = 4;
    denominator = 4;
}

void CDialogInsertBeatEvent::OnOK() {
    // A text without digits gives 0, so a blank or cleared combo fails the check below, as an
    // explicit "0" does.
    const int32_t n = CFractionCombos::LeadingNumber(fraction_->Numerator());
    const int32_t d = CFractionCombos::LeadingNumber(fraction_->Denominator());
    if (n < 1 || d < 1) {
        const std::u16string one = u"1";
        // The warning's placeholder gets "1", the smallest allowed value. Returning early leaves
        // numerator and denominator at their previous values.
        shell_.DoMessageBox(
            tov::FormatMessageText(shell_.GetResString(StringId::EnterAtLeast), std::span(&one, 1)),
            MessageBoxType::Ok | MessageBoxType::IconWarning);
        return;
    }
    numerator = n;
    denominator = d;
    CTovalundDialog::OnOK();
}
