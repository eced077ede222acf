/*
 * Lays out the shared fraction dialog on a grid: the label at top left, the fraction combos beside
 * it, and the OK/Cancel row across the foot, all sized in dialog units. Opening the dialog selects
 * the public numerator and denominator in the combos and focuses the numerator; reading them back
 * on OK is left to the derived dialogs.
 */
#include "app/dialogs/CFractionDialog.h"

#include "app/QtText.h"
#include "app/dialogs/CFractionCombos.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

CFractionDialog::CFractionDialog(IAppShell& shell, const Form& form, QWidget* parent)
    : CTovalundDialog(parent), shell_(shell) {
    setObjectName(QString::fromLatin1(form.objectName));
    setWindowTitle(ToQString(shell_.GetResString(form.caption)));
    const DialogUnits du(*this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(4));
    layout->setVerticalSpacing(du.Y(7));
    auto* label = new QLabel(ToQString(shell_.GetResString(form.label)), this);
    fraction_ = new CFractionCombos(form.denominators, form.denominatorEditable, this);
    fraction_->setMinimumWidth(du.X(60));
    // The label's mnemonic moves focus to the numerator combo.
    label->setBuddy(fraction_->Numerator());
    layout->addWidget(label, 0, 0, Qt::AlignTop);
    layout->addWidget(fraction_, 0, 1);
    // An empty stretching third column keeps the combos at their width when the dialog widens.
    layout->setColumnStretch(2, 1);

    const DialogButtonRow buttons =
        MakeDialogButtonRow(*this, du, ToQString(shell_.GetResString(StringId::Confirm)),
                            ToQString(shell_.GetResString(StringId::CancelAnswer)));
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row, 1, 0, 1, 3);
    setMinimumWidth(du.X(205));
}

bool CFractionDialog::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    CFractionCombos::SelectNumber(fraction_->Numerator(), numerator);
    CFractionCombos::SelectNumber(fraction_->Denominator(), denominator);
    fraction_->Numerator()->setFocus();
    return true;
}
