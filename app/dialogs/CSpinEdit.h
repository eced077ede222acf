#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

class QLineEdit;

// An edit with up-down arrows: the edit holds free text, which the dialog reads and checks itself; the
// arrows (and the Up and Down keys) step a whole-number position within a range and write it into the
// edit as plain digits. Before a step the position is taken from the edit when its text is a number
// (cut toward zero), so stepping continues from what the user typed.
class CSpinEdit : public QAbstractSpinBox {
public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    void SetRange(int32_t low, int32_t high);
    int32_t Low() const { return low_; }
    int32_t High() const { return high_; }
    // The position, kept within the range; the text is left as it is.
    void SetPosition(int32_t position);
    int32_t Position() const { return position_; }
    // Only the digits 0-9 can be typed (the text set by the program is not checked).
    void SetDigitsOnly(bool on) { digitsOnly_ = on; }

    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int32_t CurrentPosition() const;

    int32_t low_ = 0;
    int32_t high_ = 100;
    int32_t position_ = 0;
    bool digitsOnly_ = false;
};
