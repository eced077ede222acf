#include "app/image/CImagePreviewWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

CImagePreviewWnd::CImagePreviewWnd(std::shared_ptr<const QImage> image, std::optional<QCursor> cursor,
                                   QWidget* parent)
    : QAbstractScrollArea(parent), image_(std::move(image)) {
    if (image_ != nullptr && !image_->isNull()) {
        imageWidth_ = image_->width();
        imageHeight_ = image_->height();
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    if (cursor) {
        viewport()->setCursor(*cursor);
    }
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    UpdateScrollBars();
}

CImagePreviewWnd::~CImagePreviewWnd() = default;

int CImagePreviewWnd::VisibleWidth() const {
    return viewport()->width() / (zoomIndex_ + 1);
}

int CImagePreviewWnd::VisibleHeight() const {
    return viewport()->height() / (zoomIndex_ + 1);
}

void CImagePreviewWnd::NextZoom() {
    zoomIndex_ = zoomIndex_ + 1 > kMaxZoomIndex ? 0 : zoomIndex_ + 1;
}

void CImagePreviewWnd::ClampScroll() {
    auto clamp = [](int scroll, int visible, int size) {
        if (visible >= size || scroll < 0) {
            return 0;
        }
        return std::min(scroll, size - visible);
    };
    scrollX_ = clamp(scrollX_, VisibleWidth(), imageWidth_);
    scrollY_ = clamp(scrollY_, VisibleHeight(), imageHeight_);
}

void CImagePreviewWnd::UpdateScrollBars() {
    // A bar's range is the image, its page the visible part; it scrolls from 0 to size - page and hides
    // when the page holds the whole image.
    const bool nested = updatingBars_; // a bar that shows or hides resizes the view, which comes here again
    updatingBars_ = true;
    auto set = [](QScrollBar* bar, int size, int page, int position) {
        bar->setRange(0, std::max(0, size - page));
        bar->setPageStep(std::max(1, page));
        bar->setValue(position);
    };
    set(horizontalScrollBar(), imageWidth_, VisibleWidth(), scrollX_);
    set(verticalScrollBar(), imageHeight_, VisibleHeight(), scrollY_);
    updatingBars_ = nested;
}

void CImagePreviewWnd::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // A scroll bar moved: its position is the new scroll position (the bar keeps it within
    // 0..size - page).
    if (updatingBars_) {
        return;
    }
    followBottom_ = false;
    scrollX_ = horizontalScrollBar()->value();
    scrollY_ = verticalScrollBar()->value();
    viewport()->update();
}

void CImagePreviewWnd::ScrollBy(int dx, int dy) {
    scrollX_ += dx;
    scrollY_ += dy;
    AfterUserScroll();
}

void CImagePreviewWnd::AfterUserScroll() {
    followBottom_ = false;
    ClampScroll();
    UpdateScrollBars();
    viewport()->update();
}

void CImagePreviewWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(56, 56, 56));
    if (image_ == nullptr || imageWidth_ <= 0 || imageHeight_ <= 0) {
        return;
    }
    // The image region from the scroll position, magnified `zoom` times over the client area; only the
    // part that shows is drawn, pixel for pixel (nearest neighbour).
    const int zoom = zoomIndex_ + 1;
    const QRect wanted(scrollX_, scrollY_, viewport()->width() / zoom + 1, viewport()->height() / zoom + 1);
    const QRect source = wanted.intersected(QRect(0, 0, imageWidth_, imageHeight_));
    if (source.isEmpty()) {
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target((source.x() - scrollX_) * zoom, (source.y() - scrollY_) * zoom, source.width() * zoom,
                       source.height() * zoom);
    p.drawImage(target, *image_, source);
}

void CImagePreviewWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The image point under the pointer stays in the middle of the view at the next magnification.
    const QPoint at = event->position().toPoint();
    const int zoom = zoomIndex_ + 1;
    const int px = at.x() / zoom + scrollX_;
    const int py = at.y() / zoom + scrollY_;
    NextZoom();
    const int next = zoomIndex_ + 1;
    scrollX_ = px - viewport()->width() / next / 2;
    scrollY_ = py - viewport()->height() / next / 2;
    AfterUserScroll();
    viewport()->repaint();
    event->accept();
}

void CImagePreviewWnd::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0) {
        // One step whatever the delta: towards the end of the image for a negative delta.
        const int step = delta.y() < 0 ? kScrollStep : -kScrollStep;
        if (event->modifiers() == Qt::ShiftModifier) {
            ScrollBy(step, 0);
        } else {
            ScrollBy(0, step);
        }
    } else if (delta.x() != 0) {
        // A tilted wheel: Qt counts a tilt to the right as negative.
        ScrollBy(delta.x() < 0 ? kScrollStep : -kScrollStep, 0);
    }
    event->accept();
}

void CImagePreviewWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (followBottom_) {
        scrollY_ = imageHeight_ - VisibleHeight();
    }
    ClampScroll();
    UpdateScrollBars();
}
