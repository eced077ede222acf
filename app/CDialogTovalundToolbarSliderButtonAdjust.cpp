/*
 * Builds the slider button's adjust dialog, in which a text box and a trackbar mirror each other.
 * Typed text moves the trackbar, and a trackbar move rewrites the text. The fromEdit_ flag and a
 * QSignalBlocker stop each update from echoing back into the other control. Position reports the
 * trackbar's value, taken when OK is pressed.
 */
#include "app/CDialogTovalundToolbarSliderButtonAdjust.h"

#include "app/QtText.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

CDialogTovalundToolbarSliderButtonAdjust::CDialogTovalundToolbarSliderButtonAdjust(
    const SliderButtonSettings& settings, const QString& caption, const QString& okText,
    const QString& cancelText, QWidget* parent)
    : CTovalundDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("sliderAdjustDialog"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Slider") : caption);
    const DialogUnits du(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1001"));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("slider1086"));
    slider_->setRange(settings_.rangeMin, settings_.rangeMax);
    // The stored position is passed through settings_.Clamp before being set, and the slider also
    // keeps it within rangeMin..rangeMax.
    slider_->setValue(settings_.Clamp(settings_.pos));
    slider_->setSingleStep(settings_.lineSize);
    slider_->setPageStep(settings_.pageSize);
    slider_->setTickInterval(settings_.ticFreq);
    slider_->setMinimumWidth(200);
    const DialogButtonRow buttons = MakeDialogButtonRow(*this, du, okText, cancelText);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addWidget(edit_);
    layout->addWidget(slider_);
    layout->addLayout(buttons.row);
    connect(edit_, &QLineEdit::textChanged, this, [this] { UpdateSliderFromEdit(); });
    connect(slider_, &QSlider::valueChanged, this, [this] {
        // Only the user's moves of the trackbar rewrite the text, never the text's own effect.
        if (!fromEdit_) {
            UpdateEditFromSlider();
        }
    });
    // Seeds Position with the starting value, so it holds a defined number before OK is pressed.
    position_ = slider_->value();
    UpdateEditFromSlider();
}

void CDialogTovalundToolbarSliderButtonAdjust::UpdateEditFromSlider() {
    // Blocks textChanged while the text is rewritten; without it, the new text would be parsed
    // again and fed back into the slider.
    const QSignalBlocker block(edit_);
    edit_->setText(ToQString(SliderAdjustText(slider_->value(), settings_.scale)));
}

void CDialogTovalundToolbarSliderButtonAdjust::UpdateSliderFromEdit() {
    // The flag is up while setValue emits valueChanged, so the slider's handler leaves alone the
    // text the user is still typing instead of replacing it with the formatted value.
    fromEdit_ = true;
    slider_->setValue(SliderPositionFromText(FromQString(edit_->text()), settings_.scale, settings_.rangeMin,
                                             settings_.rangeMax));
    fromEdit_ = false;
}

void CDialogTovalundToolbarSliderButtonAdjust::OnOK() {
    // Read before the base OnOK closes the dialog, so Position matches what was confirmed.
    position_ = slider_->value();
    CTovalundDialog::OnOK();
}
