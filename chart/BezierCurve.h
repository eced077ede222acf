#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A Bezier curve over any number of control points, evaluated by de Casteljau's construction.
class BezierCurve {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };

    explicit BezierCurve(std::vector<Point> controlPoints) : points_(std::move(controlPoints)) {}

    // The point at parameter t in 0..1. A curve of one point is that point; a curve without points
    // gives (0, 0).
    Point Evaluate(double t);

    const std::vector<Point>& ControlPoints() const { return points_; }

private:
    std::vector<Point> points_;
    std::vector<Point> work_;
};
