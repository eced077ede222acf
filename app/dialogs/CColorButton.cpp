/*
 * A push button that paints its colour as a swatch with a down arrow. When clicked, it opens a
 * popup frame with twelve colour cells and an "other colours" button. Picking a cell sets the
 * colour and closes the popup; the other button closes it and opens a modal QColorDialog. The
 * popup is rebuilt on each click and deletes itself when closed; it is found again through the
 * QPointer and the object names its children are given.
 */
#include "app/dialogs/CColorButton.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

const std::array<QColor, 12> CColorButton::kPalette{{
    QColor(0, 0, 0),
    QColor(128, 128, 128),
    QColor(192, 192, 192),
    QColor(255, 255, 255),
    QColor(136, 0, 21),
    QColor(237, 28, 36),
    QColor(255, 127, 39),
    QColor(255, 242, 0),
    QColor(34, 177, 76),
    QColor(0, 162, 232),
    QColor(63, 72, 204),
    QColor(163, 73, 164),
}};

namespace {

// The border is drawn at size - 1 because a 1-pixel pen covers the pixel past the rectangle's end.
QIcon Swatch(const QColor& color, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

} // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("colour1084"));
    connect(this, &QPushButton::clicked, this, [this] { OpenPalette(); });
}

void CColorButton::SetColor(const QColor& color) {
    color_ = color;
    // Only repaints; no signal tells anyone that the colour changed.
    update();
}

QToolButton* CColorButton::PaletteCell(int index) const {
    // Finds the cell by the object name OpenPalette gave it, so the index is 0..11. Returns null
    // when no palette is open or no cell has that index.
    return palette_ != nullptr ? palette_->findChild<QToolButton*>(QStringLiteral("colour%1").arg(index))
                               : nullptr;
}

QPushButton* CColorButton::OtherColorsButton() const {
    return palette_ != nullptr ? palette_->findChild<QPushButton*>(QStringLiteral("otherColors")) : nullptr;
}

void CColorButton::paintEvent(QPaintEvent* event) {
    // The base draws the button itself first; the swatch and arrow then go on top of its contents
    // rectangle.
    QPushButton::paintEvent(event);
    // The colour, inside the button's face, with a small drop-down arrow beside it.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int arrow = face.height() / 2;
    QPainter painter(this);
    // The swatch leaves the arrow's width plus 6 pixels free on the right. The arrow is a square
    // half the face's height, placed just inside its right edge.
    const QRect swatch = face.adjusted(2, 2, -arrow - 6, -2);
    painter.fillRect(swatch, color_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    QStyleOption glyph;
    glyph.initFrom(this);
    glyph.rect = QRect(face.right() - arrow - 2, face.center().y() - arrow / 2, arrow, arrow);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &glyph, &painter, this);
}

void CColorButton::OpenPalette() {
    // A palette that is still open is closed first; it deletes itself, and the pointer takes the
    // new one.
    if (palette_ != nullptr) {
        palette_->close();
    }
    palette_ = new QFrame(this, Qt::Popup);
    palette_->setObjectName(QStringLiteral("colourPalette"));
    palette_->setAttribute(Qt::WA_DeleteOnClose);
    palette_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(palette_);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // Cell size follows the font's height, so cells grow with larger text; the swatch is 6 pixels
    // smaller to leave room for the button's border.
    const int cell = fontMetrics().height() + 4;
    for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
        auto* button = new QToolButton(palette_);
        button->setObjectName(QStringLiteral("colour%1").arg(i));
        button->setIcon(Swatch(kPalette[static_cast<size_t>(i)], cell - 6));
        button->setIconSize(QSize(cell - 6, cell - 6));
        button->setFixedSize(cell, cell);
        button->setAutoRaise(true);
        button->setToolTip(kPalette[static_cast<size_t>(i)].name());
        connect(button, &QToolButton::clicked, this, [this, i] {
            SetColor(kPalette[static_cast<size_t>(i)]);
            palette_->close();
        });
        // Four columns, so the twelve colours make three rows.
        grid->addWidget(button, i / 4, i % 4);
    }
    layout->addLayout(grid);
    auto* other = new QPushButton(otherText_, palette_);
    other->setObjectName(QStringLiteral("otherColors"));
    connect(other, &QPushButton::clicked, this, [this] {
        // The popup is closed before the modal dialog opens.
        palette_->close();
        ChooseOther();
    });
    layout->addWidget(other);
    // The frame is sized before it is moved, so it lies just under the button's bottom-left
    // corner.
    palette_->adjustSize();
    palette_->move(mapToGlobal(QPoint(0, height())));
    palette_->show();
}

void CColorButton::ChooseOther() {
    QColorDialog dialog(color_, this);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancel or an invalid colour leaves the colour as it was.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        SetColor(dialog.selectedColor());
    }
}
