/*
 * Builds the fraction widget: an editable numerator combo holding 1 to 16, a plain horizontal
 * line, and a denominator combo filled from the given list, stacked without margins. Items are
 * matched and read by their leading whole number through NumberOf, so a starred tick item such as
 * "480 *" counts as 480.
 */
#include "app/dialogs/CFractionCombos.h"

#include "app/QtText.h"
#include "base/NumberText.h"

#include <QComboBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {

constexpr const char* kBeat[] = {"1",  "2",  "3",  "4",  "8",   "12",  "16",  "24",
                                 "32", "48", "64", "96", "128", "192", "384", "480"};
constexpr const char* kLength[] = {"1",     "2",   "3",     "4",     "8",     "12",    "16",
                                   "24",    "32",  "48",    "64",    "96",    "128",   "192",
                                   "240 *", "384", "480 *", "640 *", "960 *", "1920 *"};

// value starts at 0 and the parser's success is not checked.
int32_t NumberOf(const QString& text) {
    int32_t value = 0;
    ParseInt32Prefix(FromQString(text), value);
    return value;
}

} // namespace

const std::span<const char* const> CFractionCombos::kBeatDenominators{kBeat};
const std::span<const char* const> CFractionCombos::kLengthDenominators{kLength};

CFractionCombos::CFractionCombos(std::span<const char* const> denominators, bool denominatorEditable,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    numerator_ = new QComboBox(this);
    numerator_->setObjectName(QStringLiteral("combo1004"));
    numerator_->setEditable(true);
    for (int i = 1; i <= 16; ++i) {
        numerator_->addItem(QString::number(i));
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    denominator_ = new QComboBox(this);
    denominator_->setObjectName(QStringLiteral("combo1005"));
    denominator_->setEditable(denominatorEditable);
    for (const char* item : denominators) {
        denominator_->addItem(QString::fromLatin1(item));
    }
    numerator_->setMaxVisibleItems(16);
    // Twenty visible rows show the longest list, kLength, without scrolling; the numerator's 16
    // items all show as well.
    denominator_->setMaxVisibleItems(20);
    layout->addWidget(numerator_);
    layout->addWidget(line);
    layout->addWidget(denominator_);
}

bool CFractionCombos::SelectNumber(QComboBox* combo, int32_t value) {
    for (int i = 0; i < combo->count(); ++i) {
        if (NumberOf(combo->itemText(i)) == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    // No match clears the selection; an editable combo then shows the number itself, e.g. 5 in a
    // list without 5 becomes the text "5".
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) {
        combo->setEditText(ToQString(FormatIntW(value)));
    }
    return false;
}

int32_t CFractionCombos::LeadingNumber(const QComboBox* combo) {
    return NumberOf(combo->currentText());
}
