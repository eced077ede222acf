#pragma once

#include "view/CFrontViewController.h"

#include <QWidget>

class CTovalundApp;

// The body of the main frame's front-view pane: hosts the toolkit-free `CFrontViewController`, paints
// it with QPainter and forwards the mouse and the wheel to it, each with the event's own position.
class CPaneFrontView : public QWidget, public IFrontViewHost {
public:
    CPaneFrontView(CTovalundApp& app, QWidget* parent = nullptr);
    ~CPaneFrontView() override;

    // Binds the pane to the main frame's active view and repaints it (at once when it is shown).
    void Refresh();
    CFrontViewController& Controller() { return controller_; }
    bool HasCapture() const { return captured_; }

    // IFrontViewHost
    int32_t ClientWidth() const override { return width(); }
    int32_t ClientHeight() const override { return height(); }
    bool IsShown() const override { return isVisible(); }
    void Invalidate() override { update(); }
    void UpdateNow() override { repaint(); }
    void SetCursorShape(int32_t cursorId) override;
    void SetCapture() override { captured_ = true; }
    void ReleaseCapture() override { captured_ = false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CTovalundApp& app_;
    CFrontViewController controller_;
    bool captured_ = false;
};
