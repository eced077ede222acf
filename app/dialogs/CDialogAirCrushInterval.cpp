/*
 * A dialog for the AIR-CRUSH interval, with three exclusive radios (custom length, head only,
 * none) and fraction combos for the custom length. OnInitDialog checks the radio that matches
 * `interval`, shows a length through LengthAsFraction, and remembers the combos' texts. OnOK turns
 * the choice back into `interval`, keeping the shown length when the fraction was not touched.
 * Clicking a radio enables the combos only for the custom choice.
 */
#include "app/dialogs/CDialogAirCrushInterval.h"

#include "app/QtText.h"
#include "app/dialogs/CFractionCombos.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "base/NumberText.h"
#include "editor/AppState.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <numeric>

namespace {
// Ticks in a whole note; every fraction is a share of it.
constexpr int64_t kWholeNote = 1920;
} // namespace

CDialogAirCrushInterval::Fraction CDialogAirCrushInterval::LengthAsFraction(int32_t ticks) {
    if (ticks == 0) {
        return {0, 4};
    }
    const int64_t t = ticks;
    int64_t g = std::gcd(t, kWholeNote); // positive, a divisor of 1920
    // Only reduced denominators 1 and 2 are changed: 3840 ticks reduce to 2 / 1 and, with g
    // divided by 4, become 8 / 4.
    if (kWholeNote / g == 1) {
        g /= 4;
    } else if (kWholeNote / g == 2) {
        g /= 2;
    }
    int64_t numerator = t / g;
    int64_t denominator = kWholeNote / g;
    // A denominator without an item of its own takes the first item it divides; 1920 divides by
    // every reduced denominator, so there always is one.
    for (const char* item : CFractionCombos::kLengthDenominators) {
        int32_t value = 0;
        // Reads the leading number of the item's text; these are the same items the denominator
        // combo shows.
        ParseInt32Prefix(std::string_view(item), value);
        if (value % denominator == 0) {
            numerator *= value / denominator;
            denominator = value;
            break;
        }
    }
    return {static_cast<int32_t>(numerator), static_cast<int32_t>(denominator)};
}

CDialogAirCrushInterval::CDialogAirCrushInterval(IAppShell& shell, QWidget* parent)
    : CTovalundDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("CDialogAirCrushInterval"));
    setWindowTitle(ToQString(shell_.GetResString(StringId::DlgAirCrushCaption)));
    const DialogUnits du(*this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(6));
    layout->setVerticalSpacing(du.Y(5));
    custom_ = new QRadioButton(ToQString(shell_.GetResString(StringId::DlgAirCrushCustom)), this);
    custom_->setObjectName(QStringLiteral("radio1099"));
    headOnly_ = new QRadioButton(ToQString(shell_.GetResString(StringId::DlgAirCrushHeadOnly)), this);
    headOnly_->setObjectName(QStringLiteral("radio1100"));
    none_ = new QRadioButton(ToQString(shell_.GetResString(StringId::DlgAirCrushNone)), this);
    none_->setObjectName(QStringLiteral("radio1101"));
    // The group makes the three radios exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(custom_);
    group->addButton(headOnly_);
    group->addButton(none_);
    fraction_ = new CFractionCombos(CFractionCombos::kLengthDenominators, false, this);
    fraction_->setMinimumWidth(du.X(60));
    layout->addWidget(custom_, 0, 0, Qt::AlignVCenter);
    layout->addWidget(fraction_, 0, 1);
    layout->addWidget(headOnly_, 1, 0, 1, 2);
    layout->addWidget(none_, 2, 0, 1, 2);
    // Column 2 takes the spare width, so the radios and combos keep their size at the left.
    layout->setColumnStretch(2, 1);

    const DialogButtonRow buttons =
        MakeDialogButtonRow(*this, du, ToQString(shell_.GetResString(StringId::Confirm)),
                            ToQString(shell_.GetResString(StringId::CancelAnswer)));
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row, 3, 0, 1, 3);
    setMinimumWidth(du.X(181));
    for (QRadioButton* radio : {custom_, headOnly_, none_}) {
        // clicked fires only on the user's clicks, not on the setChecked calls in OnInitDialog.
        connect(radio, &QRadioButton::clicked, this, [this] { OnRadioClicked(); });
    }
}

bool CDialogAirCrushInterval::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // Head-only and none have no length of their own, so the editor's snap fills the combos.
    int32_t length = GetAppState().SnapTick;
    if (interval == kHeadOnly) {
        headOnly_->setChecked(true);
    } else if (interval != 0) {
        custom_->setChecked(true);
        length = interval;
    } else {
        none_->setChecked(true);
    }
    // The combos stay enabled whichever choice is checked, until a choice is clicked.
    const Fraction shown = LengthAsFraction(length);
    fraction_->Numerator()->setEditText(ToQString(FormatIntW(shown.numerator)));
    CFractionCombos::SelectNumber(fraction_->Denominator(), shown.denominator);
    // Kept so that OnOK can tell an untouched fraction from an edited one.
    shownLength_ = length;
    shownNumerator_ = fraction_->Numerator()->currentText();
    shownDenominator_ = fraction_->Denominator()->currentIndex();
    return true;
}

void CDialogAirCrushInterval::OnRadioClicked() {
    const bool custom = custom_->isChecked();
    fraction_->Numerator()->setEnabled(custom);
    fraction_->Denominator()->setEnabled(custom);
}

void CDialogAirCrushInterval::OnOK() {
    if (custom_->isChecked()) {
        const bool unchanged = fraction_->Numerator()->currentText() == shownNumerator_ &&
                               fraction_->Denominator()->currentIndex() == shownDenominator_;
        // A negative numerator counts as 0. n and d are 64-bit, so n * 1920 does not overflow.
        const int64_t n = std::max(CFractionCombos::LeadingNumber(fraction_->Numerator()), 0);
        const int64_t d = CFractionCombos::LeadingNumber(fraction_->Denominator());
        // Otherwise the length is n * 1920 / d, rounded down: 3 / 8 gives 720 ticks and 1 / 7
        // gives 274.
        if (unchanged || d <= 0) {
            // The length as it was shown (also when no denominator could be read).
            interval = shownLength_;
        } else {
            // A custom length never reaches the head-only value.
            interval = static_cast<int32_t>(std::min<int64_t>(n * kWholeNote / d, kHeadOnly - 1));
        }
    } else if (headOnly_->isChecked()) {
        interval = kHeadOnly;
    } else {
        interval = 0;
    }
    // The base's OnOK is called last, once `interval` holds the answer.
    CTovalundDialog::OnOK();
}
