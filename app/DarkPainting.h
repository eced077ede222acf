#pragma once

#include "app/DarkPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>

// Small drawing helpers of the dark style: solid fills and nested rings whose thickness is counted in
// device pixels, as the theme's lines are.
namespace dark {

inline void Fill(QPainter& p, const QRectF& r, uint32_t color) {
    if (r.width() > 0 && r.height() > 0) {
        p.fillRect(r, DarkQColor(color));
    }
}

// A ring `thickness` logical pixels wide along the inside of `r`.
inline void Ring(QPainter& p, const QRectF& r, qreal thickness, uint32_t color) {
    if (r.width() <= 0 || r.height() <= 0 || thickness <= 0) {
        return;
    }
    const QColor c = DarkQColor(color);
    const qreal t = std::min({thickness, r.width() / 2, r.height() / 2});
    p.fillRect(QRectF(r.left(), r.top(), r.width(), t), c);
    p.fillRect(QRectF(r.left(), r.bottom() - t, r.width(), t), c);
    p.fillRect(QRectF(r.left(), r.top() + t, t, r.height() - 2 * t), c);
    p.fillRect(QRectF(r.right() - t, r.top() + t, t, r.height() - 2 * t), c);
}

// `count` nested one-device-pixel rings from the outside in, the outermost `outer`, the others `inner`.
inline void Rings(QPainter& p, const QRectF& r, int count, uint32_t outer, uint32_t inner) {
    const qreal px = DevicePixelOn(p.device());
    for (int i = 0; i < count; ++i) {
        Ring(p, r.adjusted(i * px, i * px, -i * px, -i * px), px, i == 0 ? outer : inner);
    }
}

// One device pixel and the line unit on the painter's device.
inline qreal Px(const QPainter& p) {
    return DevicePixelOn(p.device());
}
inline qreal Unit(const QPainter& p) {
    return DarkUnitOn(p.device());
}

// One line of data (a name, a file name, a title) in the painter's pen and font, vertically centred in
// `r` and cut with an ellipsis where it is wider. Data is drawn as it is: an "&" in it is an ampersand,
// not the mark of an access letter as in a caption.
inline void DrawDataLine(QPainter& p, const QRectF& r, Qt::Alignment horizontal, const QString& text) {
    if (text.isEmpty() || r.width() <= 0) {
        return;
    }
    const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

} // namespace dark
