/*
 * Evaluates the curve by repeatedly interpolating neighbouring control points inside a scratch
 * copy that each call overwrites.
 */
#include "chart/BezierCurve.h"

BezierCurve::Point BezierCurve::Evaluate(double t) {
    work_ = points_;
    if (work_.empty()) {
        return {};
    }
    while (work_.size() >= 2) {
        for (size_t j = 0; j + 1 < work_.size(); ++j) {
            work_[j].x = t * work_[j + 1].x + (1.0 - t) * work_[j].x;
            work_[j].y = t * work_[j + 1].y + (1.0 - t) * work_[j].y;
        }
        // Each pass leaves one point fewer, so n control points take n−1 passes down to one.
        work_.pop_back();
    }
    return work_.front();
}
