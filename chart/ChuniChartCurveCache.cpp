/*
 * Builds the cached path samples of slides and air shapes, in ticks and in fractions of the
 * 16-lane field. A SLIDE or AIR-SLIDE gives its own sample, then, for each child that is not a CC
 * point, curve samples from the pending notes to that child and the child's own sample. An
 * AIR-CRUSH gives one sample per note, and any other kind gives an empty list. LinkAnchors then
 * gives each sample the tick and edges of the next anchor after it.
 */
#include "base/SafeMath.h"
#include "chart/BezierCurve.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniNoteCurveCache.h"

#include <algorithm>
#include <cmath>

// Sampling of the drawn paths of slides and air shapes.

namespace {

constexpr int kCurveSamples = 128;

CurveSample OwnSample(const ChuniNote& note) {
    CurveSample s;
    s.tick = note.tick;
    // Lanes are divided by 16, so the edges are fractions of the field; x plus width is summed in
    // 64 bits so it cannot overflow.
    s.left = static_cast<float>(note.x) / 16.0f;
    s.right = static_cast<float>(static_cast<int64_t>(note.x) + note.width) / 16.0f;
    s.height = static_cast<float>(note.height) / 16.0f;
    return s;
}

bool IsAnchorAttribute(int32_t attribute) {
    return attribute == LongAttribute::ST || attribute == LongAttribute::EN || attribute == LongAttribute::EX;
}

// Samples the curved segment from the first pending note to the closing note.
void SampleCurve(const std::vector<const ChuniNote*>& pending, const ChuniNote& closing,
                 std::vector<CurveSample>& samples) {
    const ChuniNote& first = *pending.front();
    const double t0 = first.tick;
    // The segment's length in ticks, taken in 64 bits; e.g. first tick 480 and closing tick 960
    // give d = 480.
    const double d = static_cast<double>(static_cast<int64_t>(closing.tick) - first.tick);
    const double wF = first.width;
    const double wC = closing.width;
    std::vector<BezierCurve::Point> left;
    std::vector<BezierCurve::Point> right;
    left.reserve(pending.size() + 1);
    right.reserve(pending.size() + 1);
    for (const ChuniNote* p : pending) {
        // A control point at the segment's own start or a segment of no length has no place along the
        // curve; it counts as lying at the start instead of giving an undefined parameter.
        double v = d != 0.0 ? (static_cast<double>(p->tick) - t0) / d : 0.0;
        if (!std::isfinite(v)) {
            v = 0.0;
        }
        // The half width blends the first and closing widths by v; e.g. widths 4 and 8 at v = 0.5
        // give half 3, so a point centred at 6 gives 3 and 9.
        const double half = ((1.0 - v) * wF + v * wC) * 0.5;
        const double centre = p->x + p->width * 0.5;
        left.push_back({centre - half, v});
        right.push_back({centre + half, v});
    }
    // Both curves end at parameter 1 on the closing note's own edges.
    left.push_back({static_cast<double>(closing.x), 1.0});
    right.push_back({static_cast<double>(closing.x) + closing.width, 1.0});
    BezierCurve leftCurve(std::move(left));
    BezierCurve rightCurve(std::move(right));
    // s runs over i/128 for i from 0 to 127 and never reaches 1; the closing note's own sample
    // follows these.
    for (int i = 0; i < kCurveSamples; ++i) {
        const double s = static_cast<double>(i) / kCurveSamples;
        const auto l = leftCurve.Evaluate(s);
        const auto r = rightCurve.Evaluate(s);
        // The left edge is held in the field, and the width is at least 1 lane and at most what is
        // left; e.g. left 15.5 and right 15.8 give a width of 0.5.
        const double xL = std::clamp(l.x, 0.0, 16.0);
        const double wR = std::min(std::max(r.x - xL, 1.0), 16.0 - xL);
        CurveSample sample;
        // The curve's y is the tick parameter, mapped back through d and t0.
        sample.tick = TruncateToInt32(l.y * d + t0);
        sample.left = static_cast<float>(xL / 16.0);
        sample.right = static_cast<float>((xL + wR) / 16.0);
        sample.height = static_cast<float>(((1.0 - l.y) * first.height + l.y * closing.height) / 16.0);
        samples.push_back(sample);
    }
}

std::vector<CurveSample> SlidePath(const ChuniNote& note) {
    std::vector<CurveSample> samples;
    samples.push_back(OwnSample(note));
    // The begin note opens the first segment; CC children gather as control points until a child
    // of another attribute closes it.
    std::vector<const ChuniNote*> pending{&note};
    for (const auto& child : note.children) {
        if (child->longAttribute == LongAttribute::CC) {
            pending.push_back(child.get());
            continue;
        }
        // Without a CC between, no curve is sampled; the two own samples alone mark the step.
        if (pending.size() >= 2) {
            SampleCurve(pending, *child, samples);
        }
        CurveSample own = OwnSample(*child);
        own.anchor = IsAnchorAttribute(child->longAttribute);
        samples.push_back(own);
        // The closing child starts the next segment.
        pending.assign(1, child.get());
    }
    return samples;
}

void LinkAnchors(std::vector<CurveSample>& samples) {
    // Non-anchor samples since the last anchor; those after the final anchor are not linked by
    // this pass.
    std::vector<size_t> waiting;
    for (size_t i = 0; i < samples.size(); ++i) {
        CurveSample& s = samples[i];
        if (!s.anchor) {
            waiting.push_back(i);
            continue;
        }
        for (size_t w : waiting) {
            samples[w].nextAnchorTick = s.tick;
            samples[w].nextAnchorLeft = s.left;
            samples[w].nextAnchorRight = s.right;
        }
        waiting.clear();
        // An anchor points at itself.
        s.nextAnchorTick = s.tick;
    }
}

void RebuildCache(const ChuniNotePtr& note) {
    std::vector<CurveSample> samples;
    if (note->kind == NoteKind::SLIDE || note->kind == NoteKind::AIRSLIDE) {
        samples = SlidePath(*note);
    } else if (note->kind == NoteKind::AIRCRUSH) {
        samples.push_back(OwnSample(*note));
        for (const auto& child : note->children) {
            samples.push_back(OwnSample(*child));
        }
    }
    LinkAnchors(samples);
    // An existing cache is reused, so it is only allocated on the first build.
    if (!note->curveCache) {
        note->curveCache = std::make_unique<ChuniNoteCurveCache>();
    }
    note->curveCache->note = note;
    note->curveCache->samples = std::move(samples);
}

} // namespace

bool HasCurveSamples(const ChuniNote& note) {
    return note.curveCache && note.curveCache->samples.size() >= 2;
}

bool ChuniChart::KeepsCurveCache(const ChuniNote& note) {
    const bool shaped =
        note.kind == NoteKind::SLIDE || note.kind == NoteKind::AIRSLIDE || note.kind == NoteKind::AIRCRUSH;
    // A BG note keeps a cache whatever its kind, even when RebuildCache gives it no samples.
    return note.longAttribute == LongAttribute::BG || shaped;
}

void ChuniChart::UpdateCurveCache(const ChuniNoteList& notes) {
    // Every note at every depth is visited, and each that keeps a cache is rebuilt from its own
    // children.
    ForEachNoteRecursive(notes, [](const ChuniNotePtr& note) {
        if (KeepsCurveCache(*note)) {
            RebuildCache(note);
        }
    });
}
