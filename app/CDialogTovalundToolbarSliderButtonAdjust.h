#pragma once

#include "app/CTovalundDialog.h"
#include "app/SliderButtonSettings.h"

#include <cstdint>

class QLineEdit;
class QPushButton;
class QSlider;

// The dialog a slider button's drop box opens to set its value: the value as text above a trackbar,
// "確定" and "キャンセル". Typing moves the trackbar to the position the number asks for (within the
// range); moving the trackbar writes its value into the text. The caption is the button's display name,
// "Slider" when it has none. The caller reads `Position` after IDOK.
class CDialogTovalundToolbarSliderButtonAdjust : public CTovalundDialog {
public:
    CDialogTovalundToolbarSliderButtonAdjust(const SliderButtonSettings& settings, const QString& caption,
                                             const QString& okText, const QString& cancelText,
                                             QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QSlider* Slider() const { return slider_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The trackbar's position when the dialog was confirmed.
    int32_t Position() const { return position_; }

protected:
    void OnOK() override;

private:
    void UpdateEditFromSlider();
    void UpdateSliderFromEdit();

    SliderButtonSettings settings_;
    QLineEdit* edit_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int32_t position_ = 0;
    bool fromEdit_ = false;
};
