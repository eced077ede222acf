#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <array>

class QToolButton;

// A button that shows a colour and lets the user pick another: a click opens a palette of twelve
// colours under the button, with a further button that opens the full colour dialog.
class CColorButton : public QPushButton {
public:
    static const std::array<QColor, 12> kPalette;

    explicit CColorButton(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    // The caption of the palette's further button (the full colour dialog).
    void SetOtherColorsText(const QString& text) { otherText_ = text; }

    // The palette while it is open (null otherwise), its colour cells and its further button.
    QFrame* Palette() const { return palette_; }
    QToolButton* PaletteCell(int index) const;
    QPushButton* OtherColorsButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenPalette();
    void ChooseOther();

    QColor color_ = Qt::white;
    QString otherText_;
    // The open palette; empty once it is gone (it deletes itself when closed).
    QPointer<QFrame> palette_;
};
