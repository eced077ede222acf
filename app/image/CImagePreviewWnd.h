#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include <memory>
#include <optional>

// Shows a chart image in the convert-to-image dialog: magnified 1x to 4x with nearest-neighbour pixels,
// scrolled by its two scroll bars and the wheel. A left click magnifies one step more (after 4x back to
// 1x) about the clicked image point; each wheel message scrolls 128 image pixels whatever its delta
// (down or right for a negative delta, horizontally with exactly Shift held); a scroll bar's line step is
// 128 image pixels, its page the visible part. The preview opens at the bottom of the image, where the
// chart begins, and stays there while its size settles until the user first scrolls or magnifies.
class CImagePreviewWnd : public QAbstractScrollArea {
public:
    // The largest zoom index: magnifications 1 to 4.
    static constexpr int kMaxZoomIndex = 3;
    // Image pixels per wheel message and per scroll-bar line.
    static constexpr int kScrollStep = 128;

    // `cursor`: the pointer shown over the image (none: the default pointer).
    CImagePreviewWnd(std::shared_ptr<const QImage> image, std::optional<QCursor> cursor,
                     QWidget* parent = nullptr);
    ~CImagePreviewWnd() override;

    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    // The image pixel shown at the top-left corner.
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    // Magnification minus one.
    int ZoomIndex() const { return zoomIndex_; }
    // The image pixels the client area shows across and down at the current magnification.
    int VisibleWidth() const;
    int VisibleHeight() const;

    // The next magnification: index + 1, back to 0 after the largest.
    virtual void NextZoom();
    // Keeps the scroll position inside the image: 0 on an axis the client area shows whole.
    virtual void ClampScroll();
    // Sets both scroll bars from the image size, the visible size and the scroll position.
    virtual void UpdateScrollBars();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Scrolls by image pixels after a user's action, then clamps, updates the bars and repaints.
    void ScrollBy(int dx, int dy);
    void AfterUserScroll();

    std::shared_ptr<const QImage> image_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int zoomIndex_ = 0;
    bool followBottom_ = true;  // until the user first scrolls or magnifies
    bool updatingBars_ = false; // the bars' own value changes are not the user's
};
