#pragma once

#include "app/CTovalundDialog.h"

#include <cstdint>
#include <string>

class CSpinEdit;
class IAppShell;
class QLabel;
class QPushButton;

// The form the value dialogs share (BPM, timeline speed, note speed, time scale): a label, an edit with
// up-down arrows, "確定" and "キャンセル". The caller writes the starting `value`, runs the dialog and
// reads `value` back after IDOK. The edit starts with the value to two decimals and the arrows at its
// whole part. On OK the text must consist of the accepted characters only, else a warning keeps the
// dialog open; its leading number, brought within the bounds, becomes the value (an empty text is 0).
class CValueEventDialog : public CTovalundDialog {
public:
    struct Form {
        uint32_t caption = 0; // string ids
        uint32_t label = 0;
        int32_t spinLow = 0;
        int32_t spinHigh = 0;
        bool acceptsMinus = false; // besides the digits and "."
        float low = 0.0f;
        float high = 0.0f;
    };

    CValueEventDialog(IAppShell& shell, const Form& form, QWidget* parent);

    float value = 0.0f;

    CSpinEdit* ValueEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Reads the value from the edit's text; false, after telling the user why, keeps the dialog open.
    virtual bool ReadValue(const std::u16string& text, float& out);
    // Whether every character is a digit, "." or (where accepted) "-".
    bool OnlyAcceptedCharacters(const std::u16string& text) const;
    // The number the text begins with, as a float (0 for none).
    static float LeadingValue(const std::u16string& text);
    void Warn(const std::u16string& text);

    IAppShell& shell_;
    Form form_;

private:
    CSpinEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
