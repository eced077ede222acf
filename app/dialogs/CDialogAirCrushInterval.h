#pragma once

#include "app/CTovalundDialog.h"

#include <QString>

#include <cstdint>

class CFractionCombos;
class IAppShell;
class QPushButton;
class QRadioButton;

// Asks for the spacing of an AIR-CRUSH line's notes: a custom length as a fraction of a whole note
// (1920 ticks), the head only (`kHeadOnly`) or no notes (0). The caller writes `interval` and reads it
// back after IDOK.
//
// The fraction shown is the custom interval (or, for head-only and none, the editor's snap) reduced,
// with a denominator that is one of the items: a reduced denominator without an item of its own (5, 6,
// 10, ... 320) is raised to the first item it divides (320 ticks, 1 / 6, show as 2 / 12), so every
// length reads back exactly. OK with the custom choice and the fraction as it was shown keeps the
// length as it was.
class CDialogAirCrushInterval : public CTovalundDialog {
public:
    static constexpr int32_t kHeadOnly = 2147483647;

    struct Fraction {
        int32_t numerator = 0;
        int32_t denominator = 4;
        bool operator==(const Fraction&) const = default;
    };
    // A length in ticks as the dialog shows it: 0 is 0 / 4; else reduced by the greatest common divisor
    // with 1920, whole notes shown in quarters (1920 is 4 / 4, 2880 is 6 / 4) and halves in quarters too
    // (960 is 2 / 4), and the denominator raised to the first item of the list that it divides.
    static Fraction LengthAsFraction(int32_t ticks);

    CDialogAirCrushInterval(IAppShell& shell, QWidget* parent);

    int32_t interval = 0;

    CFractionCombos* FractionControl() const { return fraction_; }
    QRadioButton* CustomRadio() const { return custom_; }
    QRadioButton* HeadOnlyRadio() const { return headOnly_; }
    QRadioButton* NoneRadio() const { return none_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnRadioClicked();

    IAppShell& shell_;
    CFractionCombos* fraction_ = nullptr;
    QRadioButton* custom_ = nullptr;
    QRadioButton* headOnly_ = nullptr;
    QRadioButton* none_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // The length the fraction showed when the dialog opened, and its texts then.
    int32_t shownLength_ = 0;
    QString shownNumerator_;
    int shownDenominator_ = -1;
};
