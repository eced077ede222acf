/*
 * A child widget that shows an image its owner fills, and passes left-button and move events up to
 * its parent as a CanvasMouseEvent. GetBackBuffer makes the back buffer lazily, at the widget's
 * size times its device pixel ratio, and paintEvent only copies it onto the widget. Send converts
 * each pointer position to device pixels and delivers it synchronously to the parent.
 */
#include "app/dialogs/CCanvasWnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CCanvasWnd::CCanvasWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas1132"));
    // Moves arrive without a button held too.
    setMouseTracking(true);
    // paintEvent covers the whole area with the buffer, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

qreal CCanvasWnd::Scale() const {
    return devicePixelRatioF();
}

QSize CCanvasWnd::GetSizeInDips() const {
    const qreal s = Scale();
    // Rounds to whole device pixels, then back down to DIPs: a width of 101 at scale 1.25 is 126
    // pixels and 100 DIPs.
    const int pixelsX = static_cast<int>(std::lround(width() * s));
    const int pixelsY = static_cast<int>(std::lround(height() * s));
    return {static_cast<int>(std::floor(pixelsX / s)), static_cast<int>(std::floor(pixelsY / s))};
}

std::shared_ptr<QImage> CCanvasWnd::GetBackBuffer() {
    if (!backBuffer_) {
        const qreal s = Scale();
        // The buffer is at least 1 by 1, so a canvas with no size yet still gets a usable image.
        // The ratio set below lets a QPainter on it draw in DIPs.
        const QSize pixels(std::max(1, static_cast<int>(std::lround(width() * s))),
                           std::max(1, static_cast<int>(std::lround(height() * s))));
        backBuffer_ = std::make_shared<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
        backBuffer_->fill(Qt::transparent);
        backBuffer_->setDevicePixelRatio(s);
    }
    return backBuffer_;
}

void CCanvasWnd::paintEvent(QPaintEvent* /*event*/) {
    const std::shared_ptr<QImage> buffer = GetBackBuffer();
    QPainter painter(this);
    // Stretched over the whole area, whatever size the canvas has become.
    painter.drawImage(QRectF(rect()), *buffer, QRectF(QPointF(0, 0), QSizeF(buffer->size())));
}

void CCanvasWnd::Send(uint32_t message, QMouseEvent* event) {
    QObject* owner = parentWidget();
    if (owner == nullptr) {
        return;
    }
    CanvasMouseMessage record;
    record.sender = this;
    record.message = message;
    record.buttons = event->buttons();
    // position() is in DIPs; multiplied by the scale, it is in the buffer's pixels.
    record.pixels = event->position() * Scale();
    CanvasMouseEvent carrier(record);
    // The event is delivered at once, so `carrier` on the stack lives through the owner's
    // handling. Nothing is sent when there is no parent.
    QCoreApplication::sendEvent(owner, &carrier);
}

void CCanvasWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Send(CanvasMouseMessage::kButtonDown, event);
    }
}

void CCanvasWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Send(CanvasMouseMessage::kButtonUp, event);
    }
}

void CCanvasWnd::mouseMoveEvent(QMouseEvent* event) {
    Send(CanvasMouseMessage::kMouseMove, event);
}
