/*
 * Paints the tool-bar icons in code. CommandIcon maps a command id either to a standard icon of
 * the given style or to a 32×32 pixmap drawn by one of five helpers: a note bar, a long note, an
 * AIR arrow, a play triangle or a lettered tile. ProgramIcon paints the program's own tile. Each
 * helper starts from a transparent pixmap, draws with antialiasing and wraps the pixmap in a
 * QIcon, and ids without a case get a null QIcon.
 */
#include "app/ToolbarIcons.h"

#include "resource/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {
constexpr int kSize = 32; // drawn at twice the size of a small button, for sharp scaling

QPixmap Blank() {
    // A new QPixmap holds undefined pixels, so it is filled first; everything outside the drawn
    // shapes stays see-through.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A note head: a rounded bar across the icon.
QIcon NoteBar(const QColor& colour, const QColor& edge = QColor(0xFF, 0xFF, 0xFF, 0xC0)) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 2));
    p.setBrush(colour);
    // The bar is centred: x 3 + 26/2 = 16 and y 11 + 10/2 = 16.
    p.drawRoundedRect(QRectF(3, 11, 26, 10), 3, 3);
    return QIcon(pixmap);
}

// A long note: a body with a head at the bottom.
QIcon LongNote(const QColor& body, const QColor& head, bool relay) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor translucent = body;
    // The body is drawn at alpha 150 of 255, while the head is opaque and edged in white.
    translucent.setAlpha(150);
    p.setPen(Qt::NoPen);
    p.setBrush(translucent);
    p.drawRect(QRectF(8, 4, 16, 22));
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 2));
    p.setBrush(head);
    // The body spans y 4 to 26. A normal head at y 22 sits at its foot (22..29), and a relay head
    // at y 12 sits across its middle.
    p.drawRoundedRect(QRectF(4, relay ? 12 : 22, 24, 7), 2, 2);
    return QIcon(pixmap);
}

// An AIR arrow; `dx` -1, 0 or 1 leans it, `down` points it down.
QIcon AirArrow(int dx, bool down, const QColor& colour) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre so that the flip and the shear act around the middle of the
    // icon. With down set, the tip at y -12 ends up at +12.
    p.translate(16, 16);
    if (down) {
        p.scale(1, -1);
    }
    // The shear shifts x by -0.45·dx·y. For example, with dx 1 the tip at y -12 moves 5.4 px
    // right, leaning the arrow right; dx -1 leans it left.
    p.shear(-0.45 * dx, 0);
    QPainterPath arrow;
    // The outline is a head 24 px wide from y -12 to 4, on a shaft 10 px wide down to y 12.
    arrow.moveTo(0, -12);
    arrow.lineTo(12, 4);
    arrow.lineTo(5, 4);
    arrow.lineTo(5, 12);
    arrow.lineTo(-5, 12);
    arrow.lineTo(-5, 4);
    arrow.lineTo(-12, 4);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 1.5));
    p.setBrush(colour);
    p.drawPath(arrow);
    return QIcon(pixmap);
}

// The play glyph: a triangle pointing right, filled and edged bright enough to stand out on the dark bar.
QIcon PlayTriangle(const QColor& colour) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(8, 4);
    // The tip sits at half height (16) between the corners at y 4 and 28.
    triangle.lineTo(28, 16);
    triangle.lineTo(8, 28);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(triangle);
    return QIcon(pixmap);
}

QIcon Letter(const QString& text, const QColor& colour) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont font = p.font();
    // Texts of two or more characters use 14 px so they fit the 28 px tile, for example "EV"; a
    // single character uses 20 px.
    font.setPixelSize(text.size() > 1 ? 14 : 20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return QIcon(pixmap);
}
} // namespace

// style is dereferenced only for the cases that return standard icons, and it must be non-null for
// those.
QIcon CommandIcon(int32_t commandId, const QStyle* style) {
    const QColor air(0x3C, 0xD0, 0x5A);
    const QColor airDown(0xE0, 0x50, 0xC8);
    switch (commandId) {
    case CommandId::FileNew:
        return style->standardIcon(QStyle::SP_FileIcon);
    case CommandId::FileOpen:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case CommandId::FileSave:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case CommandId::EditUndo:
        return style->standardIcon(QStyle::SP_ArrowBack);
    case CommandId::EditRedo:
        return style->standardIcon(QStyle::SP_ArrowForward);
    case CommandId::PlayFromCursor:
        return PlayTriangle(QColor(0x40, 0xC8, 0x58));
    case CommandId::PlayVariableRate:
        return PlayTriangle(QColor(0xF0, 0xB0, 0x30));
    case CommandId::Help:
        return style->standardIcon(QStyle::SP_DialogHelpButton);
    case CommandId::Export:
        return Letter(QStringLiteral("rvc"), QColor(0x40, 0x70, 0xA0));
    case CommandId::ChartProperties:
        return Letter(QStringLiteral("i"), QColor(0x50, 0x60, 0x78));
    case CommandId::Proofread:
        return Letter(QStringLiteral("F4"), QColor(0x50, 0x80, 0x50));
    case CommandId::EditCut:
        return Letter(QStringLiteral("X"), QColor(0x60, 0x60, 0x60));
    case CommandId::EditCopy:
        return Letter(QStringLiteral("C"), QColor(0x60, 0x60, 0x60));
    case CommandId::EditPaste:
        return Letter(QStringLiteral("V"), QColor(0x60, 0x60, 0x60));
    case CommandId::ToolPen:
        return Letter(QStringLiteral("P"), QColor(0x30, 0x70, 0xB0));
    case CommandId::ToolRangeSelect:
        return Letter(QStringLiteral("S"), QColor(0x30, 0x70, 0xB0));
    case CommandId::ToolEraser:
        return Letter(QStringLiteral("E"), QColor(0x30, 0x70, 0xB0));
    case CommandId::ToolAttributeEdit:
        return Letter(QStringLiteral("A"), QColor(0x30, 0x70, 0xB0));
    case CommandId::ZoomIn:
        return Letter(QStringLiteral("+"), QColor(0x58, 0x58, 0x58));
    case CommandId::ZoomOut:
        return Letter(QStringLiteral("-"), QColor(0x58, 0x58, 0x58));
    case 32793: // TAP
        return NoteBar(QColor(0xFF, 0x40, 0x40));
    case 32794: // ExTAP
        return NoteBar(QColor(0xFF, 0xD0, 0x20));
    case 32795: // FLICK
        return NoteBar(QColor(0x30, 0xB0, 0xFF), QColor(0xFF, 0xFF, 0xFF));
    case 32796: // HOLD
        return LongNote(QColor(0xFF, 0xC0, 0x40), QColor(0xFF, 0x90, 0x20), false);
    case 32797: // SLIDE
        return LongNote(QColor(0x20, 0xC0, 0xFF), QColor(0x20, 0x80, 0xFF), false);
    case 32798: // SLIDE relay point
        return LongNote(QColor(0x20, 0xC0, 0xFF), QColor(0x20, 0x80, 0xFF), true);
    // The up arrows (32799 to 32801) are green and lean none, left and right. The down arrows
    // (32802, 32803, 32805) repeat those leans in airDown.
    case 32799:
        return AirArrow(0, false, air);
    case 32800:
        return AirArrow(-1, false, air);
    case 32801:
        return AirArrow(1, false, air);
    case 32802:
        return AirArrow(0, true, airDown);
    case 32803:
        return AirArrow(-1, true, airDown);
    case 32805:
        return AirArrow(1, true, airDown);
    case 32806: // AIR-HOLD
        return LongNote(air, air, false);
    case 32807: // AIR-SLIDE
        return LongNote(QColor(0x20, 0xE0, 0xA0), QColor(0x20, 0xC0, 0x80), false);
    case 32808: // AIR-SLIDE control point
        return LongNote(QColor(0x20, 0xE0, 0xA0), QColor(0x20, 0xC0, 0x80), true);
    case 32809: // AIR-CRUSH
        return LongNote(QColor(0xB0, 0x70, 0xFF), QColor(0x90, 0x50, 0xE0), false);
    case 32810: // AIR-CRUSH control point
        return LongNote(QColor(0xB0, 0x70, 0xFF), QColor(0x90, 0x50, 0xE0), true);
    case 32811: // DAMAGE
        return NoteBar(QColor(0x40, 0x40, 0x48), QColor(0xFF, 0x50, 0x50));
    case 33028: // CLICK
        return NoteBar(QColor(0xD8, 0xD8, 0xD8), QColor(0x80, 0x80, 0x80));
    case 33047: // events (an image of the menus and of the visible-note-kinds pane only)
        return Letter(QStringLiteral("EV"), QColor(0xC0, 0x60, 0x20));
    default:
        // A null QIcon, which callers can detect with isNull().
        return QIcon();
    }
}

QIcon ProgramIcon() {
    // A dark tile with lanes, a TAP and a long note.
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x2E, 0x2E));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(QPen(QColor(0x5C, 0x5C, 0x5C), 1));
    // Lane lines run at x 8, 16 and 24. The half-pixel offset centres each 1 px line on a pixel
    // column, so antialiasing does not smear it over two columns.
    for (int x = 8; x <= 24; x += 8) {
        p.drawLine(QPointF(x + 0.5, 4), QPointF(x + 0.5, 28));
    }
    p.setPen(Qt::NoPen);
    // The translucent long-note body is drawn first, then a red bar low at the left and a blue
    // head over the body's top edge.
    p.setBrush(QColor(0x20, 0xC0, 0xFF, 170));
    p.drawRect(QRectF(18, 5, 10, 16));
    p.setBrush(QColor(0xFF, 0x40, 0x40));
    p.drawRoundedRect(QRectF(4, 20, 14, 6), 2, 2);
    p.setBrush(QColor(0x20, 0x80, 0xFF));
    p.drawRoundedRect(QRectF(17, 4, 12, 5), 2, 2);
    return QIcon(pixmap);
}
