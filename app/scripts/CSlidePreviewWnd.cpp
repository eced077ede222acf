#include "app/scripts/CSlidePreviewWnd.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

const QColor kGridEven(85, 85, 85);
const QColor kGridOdd(34, 34, 34);
const QColor kStartLine(255, 0, 0);
const QColor kCentreBand(0, 238, 255);
const QColor kHeadFill(0, 51, 238);
const QColor kHeadOutline(204, 204, 204);
const QColor kHeadStrip(238, 238, 238);

// Indexed by the start head's width, 0 to 16; any other width gets 0 from `SlideHeadStripRatio`,
// which makes the strip zero pixels wide.
constexpr std::array<float, 17> kStripRatio = {0.0F,  0.4F,   0.5F,  0.63F,  0.69F, 0.7F,
                                               0.7F,  0.73F,  0.75F, 0.765F, 0.78F, 0.795F,
                                               0.81F, 0.825F, 0.84F, 0.855F, 0.87F};

// A line one pixel wide through the centres of the pixels of its integer coordinates.
void PixelLine(QPainter& painter, const QColor& colour, float x1, float y1, float x2, float y2) {
    painter.setPen(QPen(colour, 1.0));
    // The half-pixel shift puts an antialiased one-pixel line on pixel centres; without it the
    // line would smear over two pixels.
    painter.drawLine(QPointF(x1 + 0.5F, y1 + 0.5F), QPointF(x2 + 0.5F, y2 + 0.5F));
}

// A head: the rounded bar of a slide's first or last point, centred on its tick.
void PaintHead(QPainter& painter, const SlidePreviewGeometry& box, const SlideElement& e) {
    const float unit = 6.0F;
    const float x = box.X(static_cast<float>(e.lane));
    // The row is rounded and moved up by half the bar's 6 pixels, so the bar is centred on the
    // tick's row.
    const float y = std::round(box.Y(static_cast<float>(e.tick))) - unit / 2.0F;
    // Pixels per lane times the width: a window 320 wide gives a box from 64 to 256, 12 pixels per
    // lane, so width 4 is 48 pixels.
    const float w = (box.right - box.left) * static_cast<float>(e.width) / 16.0F;
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, unit), 1.5, 1.5);
    painter.fillPath(path, kHeadFill);
    painter.setPen(QPen(kHeadOutline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

SlidePreviewGeometry SlidePreviewGeometry::ForSize(int width, int height) {
    return {64.0F, static_cast<float>(width) - 64.0F, 20.0F, static_cast<float>(height) - 20.0F};
}

float SlidePreviewGeometry::X(float lane) const {
    return left * (1.0F - lane / 16.0F) + right * lane / 16.0F;
}

float SlidePreviewGeometry::Y(float tick) const {
    // Tick 0 is the bottom and 480 the top. At height 200 (bottom 180, top 20), tick 240 lies at
    // 100, and ticks past 540 lie above the window.
    return (1.0F - tick / 480.0F) * bottom + top * tick / 480.0F;
}

float SlideHeadStripRatio(int32_t width) {
    if (width < 0 || width >= static_cast<int32_t>(kStripRatio.size())) {
        return 0.0F;
    }
    return kStripRatio[static_cast<size_t>(width)];
}

void PaintSlidePreview(QPainter& painter, int width, int height, const std::vector<SlideElement>& elements) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(0, 0, width, height), Qt::black);
    const SlidePreviewGeometry box = SlidePreviewGeometry::ForSize(width, height);

    // The lanes, the start of the slide (red) and one beat later.
    for (int i = 0; i <= 16; ++i) {
        const float x = std::round(box.X(static_cast<float>(i)));
        // The lane lines run the full height, alternating lighter and darker.
        PixelLine(painter, i % 2 == 0 ? kGridEven : kGridOdd, x, 0.0F, x, static_cast<float>(height - 1));
    }
    PixelLine(painter, kStartLine, box.left, box.bottom, box.right, box.bottom);
    PixelLine(painter, kGridEven, box.left, box.top, box.right, box.top);
    // Fewer than two points show only the grid.
    if (elements.size() < 2) {
        painter.restore();
        return;
    }

    // The points drawn: up to and with the first that lies above the window.
    size_t shown = 0;
    // Stops after the first point above the window, keeping that point so the body reaches past
    // the top edge. At height 200, a point at tick 600 (y of -20) is the last one drawn.
    while (shown < elements.size()) {
        ++shown;
        if (box.Y(static_cast<float>(elements[shown - 1].tick)) < 0.0F) {
            break;
        }
    }
    const auto edge = [&box](const SlideElement& e, float lanes) {
        return QPointF(box.X(static_cast<float>(e.lane) + lanes), box.Y(static_cast<float>(e.tick)));
    };

    // The body: right edges upward, left edges back down.
    QPolygonF body;
    for (size_t i = 0; i < shown; ++i) {
        body << edge(elements[i], static_cast<float>(elements[i].width));
    }
    // Counts down from `shown` minus 1 to 0, closing the outline back along the left edges.
    for (size_t i = shown; i-- > 0;) {
        body << edge(elements[i], 0.0F);
    }
    // The gradient spans from the last point's row to the first point's row and repeats beyond
    // them.
    QLinearGradient gradient(QPointF(0.0, box.Y(static_cast<float>(elements.back().tick))),
                             QPointF(0.0, box.Y(static_cast<float>(elements.front().tick))));
    gradient.setSpread(QGradient::RepeatSpread);
    gradient.setColorAt(0.0, QColor(165, 79, 215, 172));
    gradient.setColorAt(0.375, QColor(0, 255, 255, 172));
    gradient.setColorAt(0.625, QColor(0, 255, 255, 172));
    gradient.setColorAt(1.0, QColor(214, 79, 175, 172));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Where the outline crosses itself, odd-even filling leaves the overlapped parts empty.
    painter.drawPolygon(body, Qt::OddEvenFill);

    // The centre band, two pixels to either side of the middle.
    const float band = 2.0F;
    QPolygonF centre;
    for (size_t i = 0; i < shown; ++i) {
        // Each point contributes its width's midpoint, shifted 2 pixels right here and 2 left
        // below, making the band 4 pixels wide.
        centre << edge(elements[i], static_cast<float>(elements[i].width) / 2.0F) + QPointF(band, 0.0);
    }
    for (size_t i = shown; i-- > 0;) {
        centre << edge(elements[i], static_cast<float>(elements[i].width) / 2.0F) - QPointF(band, 0.0);
    }
    painter.setBrush(kCentreBand);
    painter.drawPolygon(centre, Qt::OddEvenFill);

    // The heads; the start head carries a light strip above its middle.
    const SlideElement& first = elements.front();
    PaintHead(painter, box, first);
    const float ratio = SlideHeadStripRatio(first.width);
    // The strip is centred on the head: it starts (1 − ratio) × width / 2 lanes in and is ratio ×
    // width lanes wide. Width 4 with ratio 0.63 starts 0.74 lanes in and spans 2.52 lanes.
    const float stripLeft = std::round(
        box.X(static_cast<float>(first.lane) + (1.0F - ratio) * static_cast<float>(first.width) / 2.0F));
    // One pixel above the head's centre row.
    const float stripTop = std::round(box.Y(static_cast<float>(first.tick))) - 1.0F;
    const float stripWidth = (box.right - box.left) * static_cast<float>(first.width) * ratio / 16.0F;
    painter.fillRect(QRectF(stripLeft, stripTop, stripWidth, 1.0), kHeadStrip);
    // The end head is painted last, over the body and the band.
    PaintHead(painter, box, elements.back());
    painter.restore();
}

CSlidePreviewWnd::CSlidePreviewWnd(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole window: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSlidePreviewWnd::SetElements(const std::vector<SlideElement>& elements) {
    // Passing the widget's own vector leaves it as it is.
    if (&elements != &elements_) {
        elements_ = elements;
    }
}

void CSlidePreviewWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintSlidePreview(painter, width(), height(), elements_);
}
