#pragma once

#include "view/CTovalundView.h"
#include "view/IViewHost.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class CTovalundApp;

// The window of the chart view: hosts the toolkit-free `CTovalundView`, paints it with QPainter and
// forwards mouse, wheel, key and timer input to it.
class ChartViewWidget : public QWidget, public IViewHost {
public:
    ChartViewWidget(CTovalundApp& app, CTovalundDoc& document, QWidget* parent = nullptr);
    ~ChartViewWidget() override;

    CTovalundView& View() { return *view_; }

    // IViewHost
    int32_t ClientWidth() const override { return width(); }
    int32_t ClientHeight() const override { return height(); }
    void Invalidate() override { update(); }
    void UpdateNow() override { repaint(); }
    void SetTimer(uint32_t id, uint32_t milliseconds) override;
    void KillTimer(uint32_t id) override;
    void SetCursorShape(int32_t cursorId) override;
    void SetCapture() override { captured_ = true; }
    void ReleaseCapture() override { captured_ = false; }
    bool IsKeyDown(ViewKey key) const override;
    bool GetCursorPos(int32_t& x, int32_t& y) const override;
    void Post(std::function<void()> work) override;
    void Beep() override;
    int32_t TrackPopupMenu(const PopupMenu& menu, int32_t x, int32_t y) override;

    bool HasCapture() const { return captured_; }
    // Timers running now, by the view's ids.
    bool TimerRunning(uint32_t id) const { return timers_.count(id) != 0; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void NotePointer(const QPointF& position);
    void NoteModifiers(Qt::KeyboardModifiers modifiers) { modifiers_ = modifiers; }
    // The window lost the mouse (a popup or a modal dialog took it, the window went inactive): the
    // gesture in progress ends here, as its button-up will not come.
    void MouseLost();

    CTovalundApp& app_;
    std::unique_ptr<CTovalundView> view_;
    std::map<uint32_t, int> timers_; // the view's id -> Qt's timer id
    bool captured_ = false;
    bool tabDown_ = false;
    bool pointerKnown_ = false;
    QPoint pointer_;
    // The modifier keys as the last input event found them.
    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
    // The top-level window watched for being blocked by a modal dialog.
    QPointer<QWidget> watchedWindow_;
};
