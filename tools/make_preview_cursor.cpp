// Draws the image preview's pointer (the program's cursor 498) to the path given
// (data/image_preview_cursor.png by default): a magnifying glass with a plus in its lens, 32 x 32 pixels
// with alpha, its hot spot (app/image/ImagePreviewCursor.h) in the middle of the lens.

#include "app/image/ImagePreviewCursor.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace {

QImage DrawImagePreviewCursor() {
    QImage image(kImagePreviewCursorSize, kImagePreviewCursorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(kImagePreviewCursorHotSpot.x() + 0.5, kImagePreviewCursorHotSpot.y() + 0.5);
    const qreal radius = 8.5;

    // The handle: a dark bar with a light edge, from the rim down to the right.
    const QPointF handleFrom(centre.x() + 6.5, centre.y() + 6.5);
    const QPointF handleTo(29.0, 29.0);
    p.setPen(QPen(QColor(255, 255, 255), 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(handleFrom, handleTo);
    p.setPen(QPen(QColor(40, 40, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(handleFrom, handleTo);

    // The lens: faintly tinted glass inside a ring, white outside and dark inside so that it shows on
    // the dark background and on a bright chart alike.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 225, 255, 110));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 4.0));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(40, 40, 40), 2.0));
    p.drawEllipse(centre, radius, radius);

    // The plus: a click magnifies.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    const int cx = kImagePreviewCursorHotSpot.x();
    const int cy = kImagePreviewCursorHotSpot.y();
    p.drawRect(cx - 4, cy - 1, 9, 3);
    p.drawRect(cx - 1, cy - 4, 3, 9);
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/image_preview_cursor.png");
    QImageWriter writer(path, "png");
    if (!writer.write(DrawImagePreviewCursor())) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.toLocal8Bit().constData(),
                     writer.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
