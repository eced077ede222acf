/*
 * Builds the shared one-value dialog and checks its text on OK. OnInitDialog puts the starting
 * value in the spin edit. OnOK hands the edit's text to the virtual ReadValue and stores the
 * result in value and closes only when that succeeds. The base ReadValue checks the characters and
 * clamps to the form's bounds; derived dialogs may replace it, reusing OnlyAcceptedCharacters,
 * LeadingValue and Warn.
 */
#include "app/dialogs/CValueEventDialog.h"

#include "app/QtText.h"
#include "app/dialogs/CSpinEdit.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

CValueEventDialog::CValueEventDialog(IAppShell& shell, const Form& form, QWidget* parent)
    : CTovalundDialog(parent), shell_(shell), form_(form) {
    setWindowTitle(ToQString(shell_.GetResString(form_.caption)));
    const DialogUnits du(*this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(4));
    layout->setVerticalSpacing(du.Y(7));
    auto* label = new QLabel(ToQString(shell_.GetResString(form_.label)), this);
    edit_ = new CSpinEdit(this);
    edit_->setObjectName(QStringLiteral("edit1001"));
    // The spin range limits only the arrows; the typed value is bounded separately by form_.low
    // and form_.high.
    edit_->SetRange(form_.spinLow, form_.spinHigh);
    edit_->setMinimumWidth(du.X(120));
    label->setBuddy(edit_);
    layout->addWidget(label, 0, 0);
    layout->addWidget(edit_, 0, 1);

    const DialogButtonRow buttons =
        MakeDialogButtonRow(*this, du, ToQString(shell_.GetResString(StringId::Confirm)),
                            ToQString(shell_.GetResString(StringId::CancelAnswer)));
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row, 1, 0, 1, 2);
    setMinimumWidth(du.X(205));
}

bool CValueEventDialog::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // A NaN or infinite value starts the arrows at 0, since the conversion needs a finite number;
    // e.g. 120.75 starts them at 120 while the text shows 120.75.
    edit_->SetPosition(std::isfinite(value) ? TruncateToInt32(value) : 0);
    edit_->SetText(ToQString(FormatFixedW(value, 2)));
    edit_->Edit()->selectAll();
    edit_->setFocus();
    return true;
}

bool CValueEventDialog::OnlyAcceptedCharacters(const std::u16string& text) const {
    return std::all_of(text.begin(), text.end(), [this](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || (form_.acceptsMinus && c == u'-');
    });
}

float CValueEventDialog::LeadingValue(const std::u16string& text) {
    double parsed = 0.0;
    ParseDoublePrefix(text, parsed);
    // Beyond the float range the number is infinite, as the C library's strtof reads it.
    if (std::abs(parsed) > std::numeric_limits<float>::max()) {
        return parsed > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(parsed);
}

void CValueEventDialog::Warn(const std::u16string& text) {
    shell_.DoMessageBox(text, MessageBoxType::Ok | MessageBoxType::IconWarning);
}

bool CValueEventDialog::ReadValue(const std::u16string& text, float& out) {
    if (!OnlyAcceptedCharacters(text)) {
        Warn(shell_.GetResString(StringId::EnterNumber));
        return false;
    }
    // Only digits, points and minus signs reach here, so the number is finite or too large (kept
    // within the bounds below).
    double parsed = 0.0;
    ParseDoublePrefix(text, parsed);
    // Clamping in double first gives the float cast a value within the form's bounds; e.g.
    // 20000000 with the speed forms' high of 10000000 gives 10000000.
    parsed = std::clamp(parsed, static_cast<double>(form_.low), static_cast<double>(form_.high));
    out = static_cast<float>(parsed);
    return true;
}

void CValueEventDialog::OnOK() {
    float read = 0.0f;
    // On a refused text the dialog stays open, with focus back in the edit and value unchanged.
    if (!ReadValue(FromQString(edit_->Text()), read)) {
        edit_->setFocus();
        return;
    }
    value = read;
    CTovalundDialog::OnOK();
}
