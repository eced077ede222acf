#pragma once

#include <QWidget>

class CustomWindowFrame;

// The strip across the top of a window that carries the program's own caption: background, small icon,
// title and the minimize, maximize/restore, close and help buttons from the caption sprite sheet, with
// the hover fades of its frame. It draws from the frame's state and hands its mouse events to the frame.
class CaptionBar : public QWidget {
public:
    CaptionBar(CustomWindowFrame& frame, QWidget* window);

    // Whether the sprite sheet could be loaded (without it the buttons are not drawn; they still work).
    static bool HasSpriteSheet();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CustomWindowFrame& frame_;
};
