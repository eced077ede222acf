#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <string>
#include <unordered_map>

// Small shapes drawn many times a frame (note heads, AIR arrows), painted once into an image and then
// copied. A shape is painted relative to an anchor on whole pixels, so the copy has exactly the pixels
// of painting it in place. Where the painter maps to device pixels by anything but a whole-number scale
// and a whole-pixel offset, shapes are painted in place instead.
class SpriteCache {
public:
    // `paint` draws the shape with the anchor at (0, 0) inside `bounds` (relative to the anchor).
    void Draw(QPainter& painter, const std::string& key, int anchorX, int anchorY, const QRect& bounds,
              const std::function<void(QPainter&)>& paint);
    void Clear() {
        sprites_.clear();
        bytes_ = 0;
    }
    size_t Size() const { return sprites_.size(); }

    // The cache starts afresh when it would hold more than this; larger shapes are painted in place.
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    static constexpr int kMaxSide = 1024;

private:
    std::unordered_map<std::string, QImage> sprites_;
    size_t bytes_ = 0;
};
