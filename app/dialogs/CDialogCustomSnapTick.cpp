#include "app/dialogs/CDialogCustomSnapTick.h"

#include "app/QtText.h"
#include "app/dialogs/CFractionCombos.h"
#include "app/dialogs/DialogUnits.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

CDialogCustomSnapTick::CDialogCustomSnapTick(IAppShell& shell, QWidget* parent)
    : CTovalundDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("CDialogCustomSnapTick"));
    setWindowTitle(ToQString(shell_.GetResString(StringId::DlgCustomSnapCaption)));
    const DialogUnits du(*this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(4));
    layout->setVerticalSpacing(du.Y(7));
    auto* label = new QLabel(ToQString(shell_.GetResString(StringId::DlgCustomSnapLabel)), this);
    fraction_ = new CFractionCombos(CFractionCombos::kLengthDenominators, false, this);
    fraction_->setMinimumWidth(du.X(60));
    label->setBuddy(fraction_->Numerator());
    layout->addWidget(label, 0, 0, Qt::AlignTop);
    layout->addWidget(fraction_, 0, 1);
    layout->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(ToQString(shell_.GetResString(StringId::Confirm)), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    ok_->setMinimumWidth(du.X(50));
    cancel_ = new QPushButton(ToQString(shell_.GetResString(StringId::CancelAnswer)), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    cancel_->setMinimumWidth(du.X(50));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons, 1, 0, 1, 3);
    setMinimumWidth(du.X(205));
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDialogCustomSnapTick::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    CFractionCombos::SelectNumber(fraction_->Numerator(), numerator);
    CFractionCombos::SelectNumber(fraction_->Denominator(), denominator);
    fraction_->Numerator()->setFocus();
    return true;
}

void CDialogCustomSnapTick::OnOK() {
    numerator = std::max(CFractionCombos::LeadingNumber(fraction_->Numerator()), 0);
    denominator = std::max(CFractionCombos::LeadingNumber(fraction_->Denominator()), 0);
    CTovalundDialog::OnOK();
}
