#pragma once

#include <QWidget>

#include <cstdint>
#include <span>

class QComboBox;

// Two combo boxes drawn as a fraction, a line between them: the numerator above (editable, the items "1"
// to "16"), the denominator below. The number of an item is its leading digits ("240 *" is 240).
class CFractionCombos : public QWidget {
public:
    // The denominators of a time signature.
    static const std::span<const char* const> kBeatDenominators;
    // The denominators of a length in whole notes; the starred ones are in ticks (1920 to a whole note).
    static const std::span<const char* const> kLengthDenominators;

    CFractionCombos(std::span<const char* const> denominators, bool denominatorEditable,
                    QWidget* parent = nullptr);

    QComboBox* Numerator() const { return numerator_; }
    QComboBox* Denominator() const { return denominator_; }

    // Selects the first item whose number is `value`; false (and nothing selected, or for an editable
    // combo the number as its text) when there is none.
    static bool SelectNumber(QComboBox* combo, int32_t value);
    // The whole number the text begins with (white space and a sign before the digits allowed, as the
    // C library reads it); 0 when it begins with none.
    static int32_t LeadingNumber(const QComboBox* combo);

private:
    QComboBox* numerator_ = nullptr;
    QComboBox* denominator_ = nullptr;
};
