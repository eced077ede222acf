#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <vector>

// Drawing calls on a QPainter, shaped for Qt's raster engine:
// - Every shape is first cut to a box a little larger than the target. Chart values from files can put
//   shapes millions of pixels away; cutting keeps the rasteriser in its working range and leaves what is
//   on screen exactly as the uncut shape would be.
// - Filled shapes are painted in horizontal strips of a few device rows, cut at whole device rows, so
//   the pixels are those of one fill. Tall antialiased shapes cost the raster engine far more in one
//   piece, and a fill of many spans is handed to worker threads, which costs more than it saves for
//   the small shapes of a chart.
// Rectangles are given by their edges (left, top, right, bottom), as the drawing code computes them.
class GuardedPainter {
public:
    GuardedPainter(QPainter& painter, double width, double height, double guard = 512.0);

    QPainter& Painter() { return painter_; }
    // Whether a box meets the visible area widened by `margin`.
    bool Meets(double left, double top, double right, double bottom, double margin = 0.0) const;

    void FillRect(double left, double top, double right, double bottom, const QBrush& brush);
    void StrokeRect(double left, double top, double right, double bottom, const QPen& pen);
    void FillRoundedRect(double left, double top, double right, double bottom, double radius,
                         const QBrush& brush);
    void StrokeRoundedRect(double left, double top, double right, double bottom, double radius,
                           const QPen& pen);
    // A straight line with flat caps.
    void Line(double x0, double y0, double x1, double y1, const QPen& pen);
    // Closed polygons filled with the winding rule (together, so overlaps are painted once), or outlined.
    void FillPolygon(const QPolygonF& polygon, const QBrush& brush);
    void FillPolygons(const std::vector<QPolygonF>& polygons, const QBrush& brush);
    void StrokePolygon(const QPolygonF& polygon, const QPen& pen);

    // The polygon cut to the guard box (Sutherland-Hodgman); empty when nothing is left.
    QPolygonF Clip(const QPolygonF& polygon) const;
    // The polygon cut to the rows top..bottom.
    static QPolygonF ClipRows(const QPolygonF& polygon, double top, double bottom);

private:
    void FillPolygons(const QPolygonF* polygons, size_t count, const QBrush& brush);
    static void ClipRowsInto(const QPolygonF& polygon, double top, double bottom, QPolygonF& scratch,
                             QPolygonF& out);
    bool CutRect(double& left, double& top, double& right, double& bottom) const;
    // Calls `paint(top, bottom)` for each strip of whole device rows that meets top..bottom and the view.
    template <class Paint>
    void ForEachStrip(double top, double bottom, int deviceRows, Paint paint);

    QPainter& painter_;
    double minX_;
    double minY_;
    double maxX_;
    double maxY_;
    double width_;
    double height_;
    double deviceScaleY_ = 1.0;
    double deviceOffsetY_ = 0.0;
    // The device transform is a plain scale and translation.
    bool stripable_ = true;
    // Large fills would go to the thread pool: the painting does not run on one of its threads.
    bool threadedFills_ = true;
    // Buffers reused from one fill to the next.
    std::vector<QPolygonF> clipped_;
    QPolygonF scratch_;
    QPolygonF strip_;
};
