#pragma once

#include "editor/SlideElement.h"

#include <QWidget>

#include <vector>

class QPainter;

// Where the preview draws, in the window's coordinates: the box of 16 lanes across and one beat (480
// ticks) up, tick 0 on its bottom edge.
struct SlidePreviewGeometry {
    float left = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;

    // The box inside a window of that size: 64 from the sides, 20 from the top and the bottom.
    static SlidePreviewGeometry ForSize(int width, int height);
    // The x of a lane edge (0..16) and the y of a tick.
    float X(float lane) const;
    float Y(float tick) const;
};

// The part of a slide head's width that its light strip covers, by the head's width in lanes.
float SlideHeadStripRatio(int32_t width);

// Draws the whole preview of a window of that size: the lane grid, the bottom (red) and top lines, and
// the slide's body, centre band and heads when there are two points or more.
void PaintSlidePreview(QPainter& painter, int width, int height, const std::vector<SlideElement>& elements);

// The preview of the script-slide dialog: the slide the selected script produced, over the first beat
// of its length. It has no input of its own; every paint draws the whole picture.
class CSlidePreviewWnd : public QWidget {
public:
    explicit CSlidePreviewWnd(QWidget* parent = nullptr);

    // Replaces the points (ticks from the start of the slide). The caller repaints the window.
    void SetElements(const std::vector<SlideElement>& elements);
    const std::vector<SlideElement>& Elements() const { return elements_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SlideElement> elements_;
};
