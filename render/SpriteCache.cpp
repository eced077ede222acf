/*
 * Draws small shapes from cached images when the painter's device transform is a whole-number
 * scale of at least 1 with whole-pixel offsets. Otherwise it paints them in place. Each image is
 * painted once at device resolution under a key made of the caller's key, the antialiasing flag
 * and the scale. When adding an image would pass the byte budget, the whole cache is cleared
 * first.
 */
#include "render/SpriteCache.h"

#include <QTransform>

#include <cmath>

void SpriteCache::Draw(QPainter& painter, const std::string& key, int anchorX, int anchorY,
                       const QRect& bounds, const std::function<void(QPainter&)>& paint) {
    const QTransform t = painter.deviceTransform();
    const double scale = t.m11();
    // Only scaling and translation pass: with scale 2 and offset (10, 4) images are cached, with
    // scale 1.5 or any rotation they are not.
    const bool wholePixels = t.type() <= QTransform::TxScale && scale == t.m22() && scale >= 1.0 &&
                             scale == std::floor(scale) && t.dx() == std::floor(t.dx()) &&
                             t.dy() == std::floor(t.dy());
    // The side limit and scale of at most 8 bound one image at 8192 by 8192 device pixels.
    const bool fits = bounds.width() > 0 && bounds.height() > 0 && bounds.width() <= kMaxSide &&
                      bounds.height() <= kMaxSide && scale <= 8.0;
    if (!wholePixels || !fits) {
        painter.save();
        painter.translate(anchorX, anchorY);
        paint(painter);
        painter.restore();
        return;
    }
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    std::string fullKey = key;
    // Antialiased and aliased paintings of one shape differ, so each gets its own entry.
    fullKey.push_back(antialiased ? 'A' : 'a');
    // The scale's raw bytes end the key, so each device scale keeps its own image.
    fullKey.append(reinterpret_cast<const char*>(&scale), sizeof scale);
    auto it = sprites_.find(fullKey);
    if (it == sprites_.end()) {
        const int s = static_cast<int>(scale);
        // Four bytes a pixel at device resolution: bounds 20 by 10 at scale 2 take 20 * 10 * 4 * 2
        // * 2 = 3200 bytes.
        const size_t bytes = static_cast<size_t>(bounds.width()) * static_cast<size_t>(bounds.height()) * 4 *
                             static_cast<size_t>(s) * static_cast<size_t>(s);
        if (bytes_ + bytes > kMaxBytes) {
            Clear();
        }
        bytes_ += bytes;
        QImage image(bounds.width() * s, bounds.height() * s, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing, antialiased);
            q.scale(s, s);
            q.translate(-bounds.left(), -bounds.top());
            paint(q);
        }
        // With the ratio set to the scale, the image draws at the logical size of `bounds`, one
        // image pixel per device pixel.
        image.setDevicePixelRatio(scale);
        it = sprites_.emplace(std::move(fullKey), std::move(image)).first;
    }
    // The image's top left is the anchor plus the bounds' corner, where in-place painting would
    // have put it.
    painter.drawImage(QPointF(anchorX + bounds.left(), anchorY + bounds.top()), it->second);
}
