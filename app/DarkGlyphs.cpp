/*
 * Draws the small menu and control glyphs as vector shapes laid out on a 9 x 9 design grid and
 * scaled to the requested size, and derives that size from a screen's logical DPI. Arrows and the
 * radio dot are filled paths; the check mark, close cross and restore boxes are stroked lines
 * whose width grows with the grid.
 */
#include "app/DarkGlyphs.h"

#include "app/DarkPalette.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include <algorithm>

qreal MenuGlyphSize(const QWidget* widget) {
    // With no widget, the primary screen is used; with no screen at all, 96 DPI is assumed below.
    const QScreen* screen = widget != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    // 9 pixels at 96 DPI, scaled linearly: 144 DPI gives 13.5, 120 DPI gives 11.25; very low DPI
    // values stop at 5.
    return std::max<qreal>(9.0 * dpi / 96.0, 5.0);
}

QColor GlyphTint(bool enabled) {
    return DarkQColor(enabled ? DarkColorText : DarkColorTextDisabled);
}

void DrawMenuGlyph(QPainter& painter, MenuGlyph glyph, const QRectF& rect, qreal size, const QColor& color) {
    const QRectF box(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    // One grid unit in logical pixels: a size of 13.5 gives s = 1.5, so grid point (4.5, 6) lies
    // 6.75 right of and 9 below the box's top-left.
    const qreal s = size / 9.0; // the glyphs are designed on a 9 x 9 grid
    const auto at = [&box, s](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
    // Saved and restored so that the antialiasing, pen and brush set here do not leak into the
    // caller's painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    switch (glyph) {
    case MenuGlyph::ArrowDown:
        path.moveTo(at(1.5, 3));
        path.lineTo(at(7.5, 3));
        path.lineTo(at(4.5, 6));
        break;
    case MenuGlyph::ArrowUp:
        path.moveTo(at(1.5, 6));
        path.lineTo(at(7.5, 6));
        path.lineTo(at(4.5, 3));
        break;
    case MenuGlyph::ArrowLeft:
        path.moveTo(at(6, 1.5));
        path.lineTo(at(6, 7.5));
        path.lineTo(at(3, 4.5));
        break;
    case MenuGlyph::ArrowRight:
        path.moveTo(at(3, 1.5));
        path.lineTo(at(3, 7.5));
        path.lineTo(at(6, 4.5));
        break;
    case MenuGlyph::ArrowDownLarge:
        path.moveTo(at(0, 2));
        path.lineTo(at(9, 2));
        path.lineTo(at(4.5, 7));
        break;
    case MenuGlyph::Radio:
        path.addEllipse(QRectF(at(2, 2), at(7, 7)));
        break;
    case MenuGlyph::Check:
    case MenuGlyph::Close:
    case MenuGlyph::Restore:
        break;
    }
    // Only the arrows and the radio dot build a path; the check, close and restore glyphs leave it
    // empty and are stroked instead.
    if (!path.isEmpty()) {
        path.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(path);
    } else {
        // The stroke is 1.5 grid units wide but never thinner than one pixel: size 9 gives s = 1
        // and a 1.5 pixel pen.
        QPen pen(color, std::max<qreal>(1.5 * s, 1.0));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (glyph == MenuGlyph::Check) {
            const QPointF points[] = {at(1.2, 4.6), at(3.5, 6.9), at(7.8, 2.2)};
            painter.drawPolyline(points, 3);
        } else if (glyph == MenuGlyph::Close) {
            painter.drawLine(at(1.5, 1.5), at(7.5, 7.5));
            painter.drawLine(at(7.5, 1.5), at(1.5, 7.5));
        } else {
            // Restore: the front window's box, then only the visible outline of the window behind
            // it, running from the front box's top edge up, across, down and back to its right
            // edge.
            painter.drawRect(QRectF(at(1, 3), at(6, 8)));
            painter.drawPolyline(QPolygonF({at(3, 3), at(3, 1), at(8, 1), at(8, 6), at(6, 6)}));
        }
    }
    painter.restore();
}
