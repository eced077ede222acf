/*
 * Wraps a QPainter so every shape is first cut to a guard box reaching `guard` beyond the view,
 * and tall fills are split into strips of device rows. The constructor records whether the device
 * transform only scales and translates with a positive y scale, which strips need, and whether the
 * calling thread is outside the global thread pool. Rectangles are cut by `CutRect`, lines by
 * `Line`, polygons by `Clip`; `FillPolygons` then walks the strips from `ForEachStrip`, cutting
 * each polygon to a strip's rows with `ClipRowsInto` in buffers kept between calls.
 */
#include "render/GuardedPainter.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Device rows per strip. The raster engine hands a fill of 96 spans or more to the worker threads of
// the global thread pool, unless it runs on one of them; below that count it fills on the calling
// thread. Aliased fills and rectangles make one span a row; antialiased ones a few per row and edge.
constexpr int kAliasedStripRows = 64;
// Estimated spans per strip, kept below the 96 at which a fill is handed to the pool.
constexpr double kSpanBudget = 90.0;

// Antialiased rows per strip for polygons whose steepest edge moves `slope` pixels sideways per row.
int AntialiasedStripRows(double slope, bool threadedFills) {
    // On a pool thread fills are never handed off, so antialiased strips may be as tall as aliased
    // ones.
    if (!threadedFills) {
        return kAliasedStripRows;
    }
    // Each row is estimated as two edges covering slope + 1 pixels each plus one inner span: slope
    // 0 gives 3 spans and 30 rows, clamped to 16; slope 4 gives 11 spans and 8 rows; slope 21 and
    // above give 45 spans or more and 2 rows.
    const double spansPerRow = 2.0 * (std::min(slope, 64.0) + 1.0) + 1.0;
    return std::clamp(static_cast<int>(kSpanBudget / spansPerRow), 2, 16);
}

double SteepestSlope(const QPolygonF& polygon) {
    double slope = 0.0;
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        const double dy = std::abs(b.y() - a.y());
        // Edges less than one unit tall are skipped so near-horizontal edges cannot make the slope
        // unbounded; the slope is sideways distance per unit of height.
        if (dy >= 1.0) {
            slope = std::max(slope, std::abs(b.x() - a.x()) / dy);
        }
    }
    return slope;
}

bool Finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

// Negative sizes count as 0.
GuardedPainter::GuardedPainter(QPainter& painter, double width, double height, double guard)
    : painter_(painter), minX_(-guard), minY_(-guard), maxX_(std::max(width, 0.0) + guard),
      maxY_(std::max(height, 0.0) + guard), width_(std::max(width, 0.0)), height_(std::max(height, 0.0)) {
    const QTransform t = painter.deviceTransform();
    // Only scaling and translation with a positive y scale let view y map to device rows in order.
    stripable_ = t.type() <= QTransform::TxScale && t.m22() > 0.0;
    QThreadPool* pool = QThreadPool::globalInstance();
    // Fills count as handed off only when a global pool exists and this thread is not one of its
    // workers.
    threadedFills_ = pool != nullptr && !pool->contains(QThread::currentThread());
    if (stripable_) {
        deviceScaleY_ = t.m22();
        deviceOffsetY_ = t.dy();
    }
}

// Tests the view widened by `margin`, not the guard box; reversed corners are accepted.
bool GuardedPainter::Meets(double left, double top, double right, double bottom, double margin) const {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    return right >= -margin && left <= width_ + margin && bottom >= -margin && top <= height_ + margin;
}

// Non-finite corners or a rectangle wholly outside the guard box give false; one that crosses it
// is clamped, so with a guard of 8 a top of -1e9 becomes -8.
bool GuardedPainter::CutRect(double& left, double& top, double& right, double& bottom) const {
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom))) {
        return false;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (right < minX_ || left > maxX_ || bottom < minY_ || top > maxY_) {
        return false;
    }
    left = std::max(left, minX_);
    top = std::max(top, minY_);
    right = std::min(right, maxX_);
    bottom = std::min(bottom, maxY_);
    return true;
}

template <class Paint>
void GuardedPainter::ForEachStrip(double top, double bottom, int deviceRows, Paint paint) {
    // Only the rows of the view can show anything.
    top = std::max(top, -1.0);
    bottom = std::min(bottom, height_ + 1.0);
    if (!(top < bottom)) {
        return;
    }
    if (!stripable_) {
        paint(top, bottom);
        return;
    }
    const double rows = static_cast<double>(deviceRows);
    // Strips start on multiples of `deviceRows` in device space: with y scale 2, no offset, top 10
    // and 64 rows, device y 20 floors to row 0, the strips are 0–32, 32–64 in view units, and the
    // first is painted from 10.
    const double firstRow = std::floor((top * deviceScaleY_ + deviceOffsetY_) / rows) * rows;
    for (double row = firstRow;; row += rows) {
        const double stripTop = (row - deviceOffsetY_) / deviceScaleY_;
        const double stripBottom = (row + rows - deviceOffsetY_) / deviceScaleY_;
        if (stripTop >= bottom) {
            break;
        }
        paint(std::max(stripTop, top), std::min(stripBottom, bottom));
    }
}

void GuardedPainter::FillRect(double left, double top, double right, double bottom, const QBrush& brush) {
    if (!CutRect(left, top, right, bottom) || !(right > left && bottom > top)) {
        return;
    }
    // Rectangles up to 64 units tall take one call; taller ones are filled strip by strip.
    if (bottom - top <= kAliasedStripRows) {
        painter_.fillRect(QRectF(left, top, right - left, bottom - top), brush);
        return;
    }
    ForEachStrip(top, bottom, kAliasedStripRows,
                 [&](double t, double b) { painter_.fillRect(QRectF(left, t, right - left, b - t), brush); });
}

void GuardedPainter::StrokeRect(double left, double top, double right, double bottom, const QPen& pen) {
    if (!CutRect(left, top, right, bottom)) {
        return;
    }
    if (bottom - top > kAliasedStripRows) {
        // Tall outlines as four lines, which are cut to the view like every line.
        Line(left, top, right, top, pen);
        Line(left, bottom, right, bottom, pen);
        Line(left, top, left, bottom, pen);
        Line(right, top, right, bottom, pen);
        return;
    }
    // The clamped rectangle is outlined, so one reaching past the guard box is outlined along the
    // box edge.
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(left, top, right - left, bottom - top));
}

void GuardedPainter::FillRoundedRect(double left, double top, double right, double bottom, double radius,
                                     const QBrush& brush) {
    if (CutRect(left, top, right, bottom) && right > left && bottom > top) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(brush);
        painter_.drawRoundedRect(QRectF(left, top, right - left, bottom - top), radius, radius);
    }
}

void GuardedPainter::StrokeRoundedRect(double left, double top, double right, double bottom, double radius,
                                       const QPen& pen) {
    if (CutRect(left, top, right, bottom)) {
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRoundedRect(QRectF(left, top, right - left, bottom - top), radius, radius);
    }
}

void GuardedPainter::Line(double x0, double y0, double x1, double y1, const QPen& pen) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
        return;
    }
    // Liang-Barsky clipping to the guard box.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // For each box edge `p` is the line's direction across it and `q` the start's distance inside;
    // negative `p` enters and raises `t0`, positive leaves and lowers `t1`, and a parallel line
    // outside an edge draws nothing. From x -100 to 100 with minX -10, `t0` becomes 0.45 and the
    // line starts at -10.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - minX_, maxX_ - x0, y0 - minY_, maxY_ - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) {
            return;
        }
    }
    const QPointF a(x0 + t0 * dx, y0 + t0 * dy);
    const QPointF b(x0 + t1 * dx, y0 + t1 * dy);
    const bool antialiased = painter_.testRenderHint(QPainter::Antialiasing);
    if ((dx == 0.0 || dy == 0.0) && pen.widthF() <= 1.0) {
        // Axis-aligned hairlines on whole pixels look the same either way and are much cheaper aliased.
        painter_.setPen(pen);
        // The hint is restored afterwards so later drawing keeps antialiasing.
        if (antialiased) {
            painter_.setRenderHint(QPainter::Antialiasing, false);
        }
        painter_.drawLine(a, b);
        if (antialiased) {
            painter_.setRenderHint(QPainter::Antialiasing, true);
        }
        return;
    }
    if (!antialiased || pen.style() != Qt::SolidLine) {
        painter_.setPen(pen);
        painter_.drawLine(a, b);
        return;
    }
    // A wide or slanted antialiased line is the quad its flat-capped stroke covers.
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (length == 0.0) {
        return;
    }
    // `n` is the unit normal scaled to half the pen width, at least half a unit; corners a±n and
    // b±n give flat caps, and `FillPolygon` clips and strips the quad like any fill.
    const double half = std::max(pen.widthF(), 1.0) / 2.0;
    const QPointF n(-(b.y() - a.y()) / length * half, (b.x() - a.x()) / length * half);
    FillPolygon(QPolygonF({a + n, b + n, b - n, a - n}), pen.brush());
}

QPolygonF GuardedPainter::Clip(const QPolygonF& polygon) const {
    bool inside = true;
    for (const QPointF& point : polygon) {
        // A point that is not finite drops the whole polygon, so nothing is filled or stroked.
        if (!Finite(point)) {
            return {};
        }
        if (point.x() < minX_ || point.x() > maxX_ || point.y() < minY_ || point.y() > maxY_) {
            inside = false;
        }
    }
    if (inside) {
        return polygon;
    }
    // Cut against each edge of the guard box in turn.
    QPolygonF current = polygon;
    // Each pass keeps the vertices inside one edge and adds a point wherever a polygon edge
    // crosses it; an emptied polygon skips the remaining passes.
    for (int edge = 0; edge < 4 && !current.isEmpty(); ++edge) {
        auto keep = [&](const QPointF& p) {
            switch (edge) {
            case 0:
                return p.x() >= minX_;
            case 1:
                return p.x() <= maxX_;
            case 2:
                return p.y() >= minY_;
            default:
                return p.y() <= maxY_;
            }
        };
        // Reached only when one end is inside and the other is not, so the ends differ along the
        // tested axis and the division is never by zero.
        auto cross = [&](const QPointF& a, const QPointF& b) {
            double t = 0.0;
            switch (edge) {
            case 0:
                t = (minX_ - a.x()) / (b.x() - a.x());
                break;
            case 1:
                t = (maxX_ - a.x()) / (b.x() - a.x());
                break;
            case 2:
                t = (minY_ - a.y()) / (b.y() - a.y());
                break;
            default:
                t = (maxY_ - a.y()) / (b.y() - a.y());
                break;
            }
            return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
        };
        QPolygonF next;
        const qsizetype n = current.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = current[i];
            const QPointF& b = current[(i + 1) % n];
            const bool aIn = keep(a);
            const bool bIn = keep(b);
            if (aIn) {
                next.append(a);
            }
            if (aIn != bIn) {
                next.append(cross(a, b));
            }
        }
        current = std::move(next);
    }
    return current;
}

QPolygonF GuardedPainter::ClipRows(const QPolygonF& polygon, double top, double bottom) {
    QPolygonF out;
    QPolygonF scratch;
    ClipRowsInto(polygon, top, bottom, scratch, out);
    return out;
}

void GuardedPainter::ClipRowsInto(const QPolygonF& polygon, double top, double bottom, QPolygonF& scratch,
                                  QPolygonF& out) {
    // Against the top row, into `scratch`; then against the bottom row, into `out`.
    auto cut = [](const QPolygonF& in, double limit, bool keepBelow, QPolygonF& result) {
        result.clear();
        const qsizetype n = in.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = in[i];
            const QPointF& b = in[i + 1 == n ? 0 : i + 1];
            const bool aIn = keepBelow ? a.y() >= limit : a.y() <= limit;
            const bool bIn = keepBelow ? b.y() >= limit : b.y() <= limit;
            if (aIn) {
                result.append(a);
            }
            if (aIn != bIn) {
                // The ends lie on opposite sides, so their y values differ; the crossing's y is
                // set to the limit itself so neighbouring strips share their boundary exactly.
                const double t = (limit - a.y()) / (b.y() - a.y());
                result.append(QPointF(a.x() + t * (b.x() - a.x()), limit));
            }
        }
    };
    cut(polygon, top, true, scratch);
    cut(scratch, bottom, false, out);
}

void GuardedPainter::FillPolygon(const QPolygonF& polygon, const QBrush& brush) {
    FillPolygons(&polygon, 1, brush);
}

void GuardedPainter::FillPolygons(const std::vector<QPolygonF>& polygons, const QBrush& brush) {
    FillPolygons(polygons.data(), polygons.size(), brush);
}

void GuardedPainter::FillPolygons(const QPolygonF* polygons, size_t count, const QBrush& brush) {
    // The buffer only grows. A polygon that clips to fewer than three points leaves `used`
    // unchanged, so the next one reuses its slot and the kept polygons stay packed at the front.
    clipped_.resize(std::max(clipped_.size(), count));
    size_t used = 0;
    double top = 0.0;
    double bottom = 0.0;
    double slope = 0.0;
    for (size_t i = 0; i < count; ++i) {
        QPolygonF& c = clipped_[used];
        c = Clip(polygons[i]);
        if (c.size() < 3) {
            continue;
        }
        slope = std::max(slope, SteepestSlope(c));
        const QRectF bounds = c.boundingRect();
        top = used == 0 ? bounds.top() : std::min(top, bounds.top());
        bottom = used == 0 ? bounds.bottom() : std::max(bottom, bounds.bottom());
        ++used;
    }
    if (used == 0) {
        return;
    }
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    const bool antialiased = painter_.testRenderHint(QPainter::Antialiasing);
    // The steepest slope times the polygon count estimates the spans of several polygons sharing a
    // strip.
    const int rows = antialiased ? AntialiasedStripRows(slope * static_cast<double>(used), threadedFills_)
                                 : kAliasedStripRows;
    // A single polygon no taller in device rows than one strip and within one unit of the view is
    // drawn in one call.
    if (used == 1 && (bottom - top) * deviceScaleY_ <= rows && top >= -1.0 && bottom <= height_ + 1.0) {
        painter_.drawPolygon(clipped_.front(), Qt::WindingFill);
        return;
    }
    ForEachStrip(top, bottom, rows, [&](double t, double b) {
        if (used == 1) {
            ClipRowsInto(clipped_.front(), t, b, scratch_, strip_);
            if (strip_.size() >= 3) {
                painter_.drawPolygon(strip_, Qt::WindingFill);
            }
            return;
        }
        // Several polygons share one winding-filled path per strip, so where they overlap each
        // pixel is painted once.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (size_t i = 0; i < used; ++i) {
            ClipRowsInto(clipped_[i], t, b, scratch_, strip_);
            if (strip_.size() >= 3) {
                path.addPolygon(strip_);
                path.closeSubpath();
            }
        }
        if (!path.isEmpty()) {
            painter_.drawPath(path);
        }
    });
}

void GuardedPainter::StrokePolygon(const QPolygonF& polygon, const QPen& pen) {
    const QPolygonF clipped = Clip(polygon);
    // The outline follows the guard-box clip, so it runs along the box where the polygon left it;
    // fewer than two points draw nothing.
    if (clipped.size() < 2) {
        return;
    }
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(clipped, Qt::WindingFill);
}
