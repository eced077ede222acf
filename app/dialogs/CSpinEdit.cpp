#include "app/dialogs/CSpinEdit.h"

#include "app/QtText.h"
#include "base/NumberText.h"
#include "base/SafeMath.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

CSpinEdit::CSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(false);
    setKeyboardTracking(true);
}

void CSpinEdit::SetRange(int32_t low, int32_t high) {
    low_ = std::min(low, high);
    high_ = std::max(low, high);
    position_ = std::clamp(position_, low_, high_);
    update();
}

void CSpinEdit::SetPosition(int32_t position) {
    position_ = std::clamp(position, low_, high_);
    update();
}

QString CSpinEdit::Text() const {
    return lineEdit()->text();
}

void CSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

int32_t CSpinEdit::CurrentPosition() const {
    double typed = 0.0;
    if (ParseDoubleExact(FromQString(Text()), typed) && std::isfinite(typed)) {
        return std::clamp(TruncateToInt32(typed), low_, high_);
    }
    return position_;
}

void CSpinEdit::stepBy(int steps) {
    const int64_t next = int64_t{CurrentPosition()} + steps;
    position_ = static_cast<int32_t>(std::clamp<int64_t>(next, low_, high_));
    SetText(ToQString(FormatIntW(position_)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CSpinEdit::stepEnabled() const {
    const int32_t at = CurrentPosition();
    StepEnabled enabled = StepNone;
    if (at < high_) {
        enabled |= StepUpEnabled;
    }
    if (at > low_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

QValidator::State CSpinEdit::validate(QString& input, int& /*pos*/) const {
    if (digitsOnly_) {
        for (QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return QValidator::Invalid;
            }
        }
    }
    // Any other text stands; the dialog checks it when the user accepts.
    return QValidator::Acceptable;
}

void CSpinEdit::fixup(QString& /*input*/) const {}

void CSpinEdit::keyPressEvent(QKeyEvent* event) {
    // The arrows answer the Up and Down keys only; page keys are left to the dialog.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        QWidget::keyPressEvent(event);
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void CSpinEdit::wheelEvent(QWheelEvent* event) {
    // The wheel does not step: a value is changed by the arrows or the keys only.
    QWidget::wheelEvent(event);
}
