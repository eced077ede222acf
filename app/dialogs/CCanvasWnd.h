#pragma once

#include <QEvent>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>

class CCanvasWnd;

// What the canvas hands its owner for each left-button press and release and each mouse move: the
// sending canvas, the message (`kButtonDown`, `kButtonUp`, `kMouseMove`), the buttons held and the
// pointer in device pixels of the canvas (outside the canvas, also negative, while the button is held:
// the canvas keeps the mouse from the press to the release). Valid only during the call.
struct CanvasMouseMessage {
    static constexpr uint32_t kMouseMove = 0x200;
    static constexpr uint32_t kButtonDown = 0x201;
    static constexpr uint32_t kButtonUp = 0x202;

    CCanvasWnd* sender = nullptr;
    uint32_t message = 0;
    Qt::MouseButtons buttons;
    QPointF pixels;
};

// The event that carries a `CanvasMouseMessage` to the owner, sent synchronously (its type is the
// message number the canvas uses, 0x8003).
class CanvasMouseEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(0x8003);
    explicit CanvasMouseEvent(const CanvasMouseMessage& record) : QEvent(kType), record_(record) {}
    const CanvasMouseMessage& Record() const { return record_; }

private:
    CanvasMouseMessage record_;
};

// A child window that shows a bitmap its owner draws into, and hands its mouse input to its owner (its
// parent window). The owner paints into the back buffer whenever it likes and calls `update()`; the
// canvas only shows the buffer, stretched over its area, and never clears or draws it. The buffer is
// made, at the canvas's size in device pixels, on the first paint or request, and keeps that size.
class CCanvasWnd : public QWidget {
public:
    explicit CCanvasWnd(QWidget* parent = nullptr);

    // The back buffer (32-bit ARGB), the same one on every call; drawing into it is in DIPs.
    std::shared_ptr<QImage> GetBackBuffer();
    // The canvas's size in DIPs (device pixels divided by the scale, rounded down).
    QSize GetSizeInDips() const;
    // Device pixels per DIP.
    qreal Scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Send(uint32_t message, QMouseEvent* event);

    std::shared_ptr<QImage> backBuffer_;
};
