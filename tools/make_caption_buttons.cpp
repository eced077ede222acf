// Draws the sprite sheet of the caption buttons (minimize, maximize, restore, close, help) to the path
// given (data/caption_buttons.png by default): a 280 x 280 RGBA image laid out as app/CaptionSpriteSheet.h
// says, with four state rows per cell (normal, hover, pressed, disabled).

#include "app/CaptionSpriteSheet.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

QRect ToRect(const SheetCell& cell) {
    return QRect(cell.x, cell.y, cell.width, cell.height);
}

// Backgrounds: transparent at rest and disabled; the close button red under the pointer (opaque) and
// pressed (60 %), the others white at 10 % and 21 %.
void DrawBackgrounds(QPainter& p) {
    for (int state = 0; state < 4; ++state) {
        if (state == 1 || state == 2) {
            p.fillRect(ToRect(CloseBackgroundCell(state)), QColor(232, 17, 35, state == 1 ? 255 : 153));
            p.fillRect(ToRect(OtherBackgroundCell(state)), QColor(255, 255, 255, state == 1 ? 26 : 54));
        }
    }
}

// One glyph in a square cell of `size` pixels, white, with lines about a fourteenth of the cell thick.
void DrawGlyph(QPainter& p, CaptionGlyph glyph, const QRect& cell, int alpha) {
    const qreal size = cell.width();
    const qreal line = std::max<qreal>(1.0, std::round(size / 14.0));
    const qreal inset = std::round(size * 2.0 / 14.0);
    // Lines on pixel centres, so that one-pixel lines stay sharp.
    const qreal half = std::fmod(line, 2.0) == 1.0 ? 0.5 : 0.0;
    const qreal a = cell.left() + inset + half;
    const qreal b = cell.left() + size - inset - half - (half > 0 ? 1 : 0) + (half > 0 ? 0.0 : 0.0);
    const qreal top = cell.top() + inset + half;
    const qreal bottom = cell.top() + size - inset - half - (half > 0 ? 1 : 0);
    QPen pen(QColor(255, 255, 255, alpha), line);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case CaptionGlyph::Minimize: {
        const qreal y = std::floor(cell.top() + size / 2.0) + half;
        p.drawLine(QPointF(a - half, y), QPointF(b + half + (half > 0 ? 1 : 0), y));
        break;
    }
    case CaptionGlyph::Maximize:
        p.drawRect(QRectF(QPointF(a, top), QPointF(b, bottom)));
        break;
    case CaptionGlyph::Restore: {
        const qreal shift = std::round(size * 2.0 / 14.0);
        // The front window, and the back window's visible corner above and right of it.
        p.drawRect(QRectF(QPointF(a, top + shift), QPointF(b - shift, bottom)));
        p.drawPolyline(QPolygonF({QPointF(a + shift, top + shift), QPointF(a + shift, top), QPointF(b, top),
                                  QPointF(b, bottom - shift), QPointF(b - shift, bottom - shift)}));
        break;
    }
    case CaptionGlyph::Close:
        p.setRenderHint(QPainter::Antialiasing, true);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(QPointF(a, top), QPointF(b, bottom));
        p.drawLine(QPointF(b, top), QPointF(a, bottom));
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    case CaptionGlyph::Help: {
        // A question mark: an open hook, a short stem and a dot.
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal cx = cell.left() + size / 2.0;
        const qreal r = (b - a) / 3.0;
        QPainterPath hook;
        const QRectF arc(cx - r, top, 2 * r, 2 * r);
        hook.arcMoveTo(arc, 180);
        hook.arcTo(arc, 180, -270);
        hook.lineTo(cx, top + 2 * r + r * 0.6);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, alpha));
        const qreal dot = std::max<qreal>(line * 1.2, 1.5);
        p.drawEllipse(QPointF(cx, bottom - dot / 2.0), dot / 2.0 + 0.3, dot / 2.0 + 0.3);
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    }
    }
}

QImage MakeSheet() {
    QImage sheet(kCaptionSheetSize, kCaptionSheetSize, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    DrawBackgrounds(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    int count = 0;
    const CaptionGlyphSet* sets = AllGlyphSets(count);
    for (int i = 0; i < count; ++i) {
        for (int g = 0; g < 5; ++g) {
            for (int state = 0; state < 4; ++state) {
                const auto glyph = static_cast<CaptionGlyph>(g);
                // Disabled glyphs are faint (about 20 %).
                DrawGlyph(p, glyph, ToRect(GlyphCell(sets[i], glyph, state)), state == 3 ? 51 : 255);
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/caption_buttons.png");
    QImageWriter writer(path, "png");
    if (!writer.write(MakeSheet())) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.toLocal8Bit().constData(),
                     writer.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
