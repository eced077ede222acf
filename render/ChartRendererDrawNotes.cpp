// The note passes of a chart view frame: long-note bodies, the two layers of heads and markers, and the
// direction labels.

#include "render/CChartRenderer.h"

#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChuniNoteCurveCache.h"
#include "chart/NoteKinds.h"
#include "render/ChartPalette.h"
#include "render/ChartRendererResources.h"
#include "render/GuardedPainter.h"
#include "render/NoteTreeWalk.h"
#include "render/SpriteCache.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Entry = NoteSpanIndex::Entry;

// Drawn width of an AIR arrow or a centre bar for a note width: P(w).
int64_t ArrowWidth(const ChartViewLayout& l, int32_t width) {
    // Each of the 16 lanes gets a sixteenth of the lane area, and the note's share is scaled by
    // AirWidthFactor before it is truncated. For example, a 320-pixel area and width 4 give 4 × 20
    // = 80, times AirWidthFactor(4).
    const double area = static_cast<double>(l.laneRight) - l.laneLeft;
    return ChartViewLayout::Trunc(static_cast<double>(width) * area / 16.0 * AirWidthFactor(width));
}

// Converts a float coordinate to double, snaps it to a whole pixel with the layout's Trunc, and
// returns the result as a double. Edges drawn from it therefore land on the same pixels as the
// integer LaneToX/TickToY paths.
double TruncF(float value) {
    return static_cast<double>(ChartViewLayout::Trunc(static_cast<double>(value)));
}

// Adapts ForEachTargetNote to index entries by supplying the accessor that maps an entry to its
// note. isTarget and visit are passed through unchanged.
template <class IsTarget, class Visit>
void ForEachTarget(const std::vector<const Entry*>& roots, IsTarget isTarget, Visit visit) {
    ForEachTargetNote(
        roots, [](const Entry* e) { return e->note.get(); }, isTarget, visit);
}

// Gives the label text for a ground note's direction. Any value outside the eight listed cases
// falls through to "U".
const char* DirectionText(int32_t direction) {
    switch (direction) {
    case NoteDirection::D:
        return "D";
    case NoteDirection::C:
        return "C";
    case NoteDirection::L:
        return "L";
    case NoteDirection::R:
        return "R";
    case NoteDirection::RL:
        return "RL";
    case NoteDirection::RR:
        return "RR";
    case NoteDirection::IO:
        return "IO";
    case NoteDirection::OI:
        return "OI";
    default:
        return "U";
    }
}

} // namespace

// The head passes read frameRootsByWidth_, so it must be rebuilt whenever frameRoots_ changes.
// Because wider notes come first, narrower heads are painted later and land on top of wider ones.
// The cost is sixteen scans of frameRoots_.
void CChartRenderer::OrderFrameRootsByWidth() {
    // Widest first, list order within a width: a stable bucket pass over the widths 16..1. Notes of
    // other widths are left out of the width-ordered passes.
    frameRootsByWidth_.clear();
    for (int32_t width = 16; width >= 1; --width) {
        for (const Entry* e : frameRoots_) {
            if (e->note->width == width) {
                frameRootsByWidth_.push_back(e);
            }
        }
    }
}

bool CChartRenderer::ControlPointsHidden() const {
    // A missing showControlPoints setting counts as shown. Playback hides control points whatever
    // the setting says.
    const bool shown = viewState_->showControlPoints == nullptr || *viewState_->showControlPoints;
    return !shown || viewState_->playing;
}

// A note is "normal" when it is on the current timeline and its family kind passes the filter.
// Everything else belongs to the other layer. The result is true only when that classification
// matches layer_, so every note is drawn in exactly one of the two layer passes. familyKind lets a
// child be filtered by its root's kind rather than its own.
bool CChartRenderer::InLayer(const ChuniNote& note, int32_t familyKind, const NoteKindFilter& filter) const {
    const bool normal = note.timeline == CurrentTimeline() && filter.KindVisible(familyKind);
    return normal == (layer_ == Layer::Normal);
}

void CChartRenderer::DrawLongNoteBodies(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    // Every fill below goes through this guard, sized to the view, instead of through the raw
    // painter. The judgement-area path, which is clipped and filled on the painter directly, is
    // the exception.
    GuardedPainter g(p, viewState_->width, viewState_->height);
    const ChuniChart& chart = *Chart();
    // The judgement-area setting is read once for the whole pass.
    const bool judgementArea = GetAppState().ShowSlideJudgeArea;
    for (const Entry* e : frameRoots_) {
        const ChuniNote& n = *e->note;
        // Only ground long notes whose tick span reaches the view are drawn. Their heads come
        // later, in DrawLongNoteHeads.
        if (!IsGroundLongKind(n.kind) || !layout.LongNoteVisible(n)) {
            continue;
        }
        // A hold is a straight rectangle running from its last child's tick (top) to its head tick
        // (bottom). It has no curve, so its curve cache is never consulted.
        if (n.kind == NoteKind::HOLD) {
            const double yT = TruncF(layout.TickToYf(LastChildTick(n)));
            const double yB = TruncF(layout.TickToYf(n.tick));
            // The gradient covers the body's height starting at yT. For example, yT = 100 and yB =
            // 300 give a gradient over 100..300.
            const QBrush brush = r.holdBody.Make(yT, yT + std::abs(yB - yT));
            // The left and right edges are inset by one pixel, so adjacent holds leave a visible
            // gap.
            g.FillRect(TruncF(layout.LaneToXf(n.x) + 1.0f), yT,
                       TruncF(layout.LaneToXf(static_cast<double>(n.x) + n.width) - 1.0f), yB, brush);
            continue;
        }
        // A slide with no curve samples cannot be outlined and draws nothing, not even its
        // judgement area.
        if (!HasCurveSamples(n)) {
            continue;
        }
        const auto& samples = n.curveCache->samples;
        // Sample edges are fractions of the full 16-lane width. A left edge of 0.25 maps to lane
        // 4.
        auto xOf = [&](float fraction) { return static_cast<double>(layout.LaneToXf(16.0 * fraction)); };
        auto yOf = [&](double tick) { return static_cast<double>(layout.TickToYf(tick)); };

        // For each pair of samples, a figure is built whose sides are pushed 0.05 s earlier or
        // later along the direction each edge moves. The shift goes through seconds, so tempo
        // changes are respected. The figures are collected into one path and filled once.
        if (judgementArea) {
            QPainterPath area;
            // Under the default odd-even rule, the overlap of neighbouring segment figures would
            // be left unfilled. Winding fill counts orientation instead.
            area.setFillRule(Qt::WindingFill);
            auto before = [&](int32_t tick) { return chart.SecondsToTick(chart.TickToSeconds(tick) - 0.05); };
            auto after = [&](int32_t tick) { return chart.SecondsToTick(chart.TickToSeconds(tick) + 0.05); };
            for (size_t i = 0; i + 1 < samples.size(); ++i) {
                const CurveSample& P = samples[i];
                const CurveSample& C = samples[i + 1];
                QPolygonF figure;
                // If the left edge moves right, the left side runs from P to P's tick plus 50 ms
                // and then diagonally to C at C's tick plus 50 ms. Otherwise it uses the ticks 50
                // ms earlier. The right side below mirrors this, using the earlier ticks when that
                // edge moves right.
                if (P.left < C.left) {
                    figure << QPointF(xOf(P.left), yOf(P.tick)) << QPointF(xOf(P.left), yOf(after(P.tick)))
                           << QPointF(xOf(C.left), yOf(after(C.tick)));
                } else {
                    figure << QPointF(xOf(P.left), yOf(before(P.tick)))
                           << QPointF(xOf(C.left), yOf(before(C.tick))) << QPointF(xOf(C.left), yOf(C.tick));
                }
                if (C.right > P.right) {
                    figure << QPointF(xOf(C.right), yOf(C.tick)) << QPointF(xOf(C.right), yOf(before(C.tick)))
                           << QPointF(xOf(P.right), yOf(before(P.tick)));
                } else {
                    figure << QPointF(xOf(C.right), yOf(after(C.tick)))
                           << QPointF(xOf(P.right), yOf(after(P.tick))) << QPointF(xOf(P.right), yOf(P.tick));
                }
                // The figure is cut to the guarded view first. A result with fewer than three
                // points encloses no area and is dropped.
                const QPolygonF clipped = g.Clip(figure);
                if (clipped.size() >= 3) {
                    area.addPolygon(clipped);
                    area.closeSubpath();
                }
            }
            // The 50 ms extensions must not show beyond the slide's own span, so the fill is
            // clipped to the band between the head tick and the last child tick.
            const double clipTop = yOf(LastChildTick(n));
            const double clipBottom = yOf(n.tick);
            p.save();
            // The band's y limits are held to ±1e6 so a far off-screen slide still gives a finite
            // rectangle. IntersectClip keeps any clip already set, and restore() removes this one
            // afterwards.
            p.setClipRect(QRectF(layout.laneLeft, std::max(clipTop, -1.0e6),
                                 static_cast<double>(layout.laneRight) - layout.laneLeft,
                                 std::min(clipBottom, 1.0e6) - std::max(clipTop, -1.0e6)),
                          Qt::IntersectClip);
            p.fillPath(area, r.judgementArea.Brush());
            p.restore();
        }

        // The body, one segment per step: edges inset by 1.5 filled with the gradient, and a 4-DIP centre
        // strip.
        QPolygonF rightEdge;
        QPolygonF leftEdge;
        QPolygonF centrePlus;
        QPolygonF centreMinus;
        // Curved segments have more samples than pixels at most zoom levels: a sample whose points all
        // lie within half a pixel of the last one taken adds nothing that can be seen and is passed over.
        QPointF lastLeft(std::numeric_limits<double>::quiet_NaN(), 0.0);
        QPointF lastRight;
        // Each kept sample adds one point to each of four polygons: both inset edges and the two
        // sides of the 4-pixel centre strip. force keeps a sample however close it is to the last
        // one.
        auto add = [&](const CurveSample& s, bool force) {
            const double y = yOf(s.tick);
            const double xl = xOf(s.left);
            const double xr = xOf(s.right);
            if (!force && std::abs(y - lastLeft.y()) < 0.5 && std::abs(xl - lastLeft.x()) < 0.5 &&
                std::abs(xr - lastRight.x()) < 0.5) {
                return;
            }
            lastLeft = QPointF(xl, y);
            lastRight = QPointF(xr, y);
            const double c = (xl + xr) / 2.0;
            leftEdge << QPointF(xl + 1.5, y);
            rightEdge << QPointF(xr - 1.5, y);
            centrePlus << QPointF(c + 2.0, y);
            centreMinus << QPointF(c - 2.0, y);
        };
        // segmentStart is the tick of the anchor that opened the current segment. It is used for
        // the visibility test and for the gradient.
        int32_t segmentStart = samples.front().tick;
        for (size_t i = 1; i < samples.size(); ++i) {
            // After a segment is flushed the buffers are empty, so the anchor that closed it is
            // re-added with force. That makes each anchor both the last point of one segment and
            // the first of the next, and the two polygons meet without a gap.
            add(samples[i - 1], leftEdge.isEmpty());
            const CurveSample& current = samples[i];
            // Samples between anchors only accumulate. A segment is filled when its closing anchor
            // arrives.
            if (!current.anchor) {
                continue;
            }
            add(current, true);
            // Skip segments wholly outside the view; their points are dropped all the same.
            if (layout.SpanVisible(std::min(segmentStart, current.tick),
                                   std::max(segmentStart, current.tick))) {
                // The outline runs down the right edge and back up the reversed left edge, forming
                // one closed polygon. The centre strip below is joined the same way from its two
                // sides.
                QPolygonF body = rightEdge;
                for (auto it = leftEdge.rbegin(); it != leftEdge.rend(); ++it) {
                    body << *it;
                }
                // The body gradient is stretched from the segment's start down to
                // current.nextAnchorTick.
                g.FillPolygon(body, r.slideBody.Make(yOf(current.nextAnchorTick), yOf(segmentStart)));
                QPolygonF centre = centreMinus;
                for (auto it = centrePlus.rbegin(); it != centrePlus.rend(); ++it) {
                    centre << *it;
                }
                g.FillPolygon(centre, r.slideCentre.Brush());
            }
            // The buffers are cleared even when the segment was skipped, so an off-view segment
            // never leaks points into the next one.
            rightEdge.clear();
            leftEdge.clear();
            centrePlus.clear();
            centreMinus.clear();
            segmentStart = current.tick;
        }
    }
}

void CChartRenderer::DrawAirHoldBodies(const ChartViewLayout& layout) {
    // Air holds are drawn as a 4-pixel bar on the note's centre line, from the last child's tick
    // down to the head tick. Children are not marked here.
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    const QBrush& brush = resources_->airHoldBar.Brush();
    ForEachTarget(
        frameRoots_, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRHOLD); },
        [&](const ChuniNote& n) {
            if (!layout.LongNoteVisible(n)) {
                return;
            }
            // The centre lane is x plus half the width. For example, x = 2 and width 4 give lane
            // 4, which is then snapped to a pixel.
            const double c = TruncF(layout.LaneToXf(n.x + n.width / 2.0));
            g.FillRect(c - 2, TruncF(layout.TickToYf(LastChildTick(n))), c + 2,
                       TruncF(layout.TickToYf(n.tick)), brush);
        });
}

void CChartRenderer::DrawAirSlideBodies(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    ForEachTarget(
        frameRoots_, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRSLIDE); },
        [&](const ChuniNote& n) {
            // Unlike ground slides, the whole curve is one polygon. Samples are neither thinned
            // nor split at anchors, and the body is not clipped to the view per segment.
            if (!layout.LongNoteVisible(n) || !HasCurveSamples(n)) {
                return;
            }
            QPolygonF rightEdge;
            QPolygonF leftEdge;
            QPolygonF centrePlus;
            QPolygonF centreMinus;
            const auto& samples = n.curveCache->samples;
            const QPen sidePen = r.slideCentre.Pen(2.0);
            for (size_t i = 0; i < samples.size(); ++i) {
                const CurveSample& s = samples[i];
                const double y = layout.TickToYf(s.tick);
                const double xl = layout.LaneToXf(16.0 * s.left);
                const double xr = layout.LaneToXf(16.0 * s.right);
                const double c = (xl + xr) / 2.0;
                leftEdge << QPointF(xl + 1.5, y);
                rightEdge << QPointF(xr - 1.5, y);
                centrePlus << QPointF(c + 2.0, y);
                centreMinus << QPointF(c - 2.0, y);
                if (i > 0) {
                    const CurveSample& prev = samples[i - 1];
                    // Beside the lane area, each step also draws a line through the sample
                    // heights. The heights are scaled by 16 before HeightToSideX, as the lane
                    // fractions are.
                    g.Line(layout.HeightToSideX(prev.height * 16.0), layout.TickToYf(prev.tick),
                           layout.HeightToSideX(s.height * 16.0), y, sidePen);
                }
            }
            QPolygonF body = rightEdge;
            for (auto it = leftEdge.rbegin(); it != leftEdge.rend(); ++it) {
                body << *it;
            }
            g.FillPolygon(body, r.airSlideBody.Brush());
            QPolygonF centre = centreMinus;
            for (auto it = centrePlus.rbegin(); it != centrePlus.rend(); ++it) {
                centre << *it;
            }
            g.FillPolygon(centre, r.airSlideCentre.Brush());
        });
}

void CChartRenderer::DrawAirCrushBodies(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    // The control-point state is read once and applies to every crush in this pass.
    const bool hidden = ControlPointsHidden();
    for (const Entry* e : frameRoots_) {
        const ChuniNote& n = *e->note;
        if (!IsBeginOf(n, NoteKind::AIRCRUSH) || !layout.LongNoteVisible(n) || !HasCurveSamples(n)) {
            continue;
        }
        // Colours 1..15 select crushColours[0..14]. Any other value, 0 included, uses the default
        // brush.
        RendererBrush* brush = &r.crushDefault;
        if (n.crushColour >= 1 && n.crushColour <= 15) {
            brush = &r.crushColours[static_cast<size_t>(n.crushColour - 1)];
        }
        const bool transparent = n.crushColour == CrushColour::Transparent;
        // While control points are hidden, a transparent crush has no body at all.
        if (transparent && hidden) {
            continue;
        }
        // The default brush's opacity is halved only for a transparent crush and put back after
        // its segments. Other crushes drawn later keep the shared brush's original opacity.
        const float previous = r.crushDefault.Opacity();
        if (transparent) {
            r.crushDefault.SetOpacity(0.5f);
        }
        const QPen sidePen = brush->Pen(2.0);
        const auto& samples = n.curveCache->samples;
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            const CurveSample& P = samples[i];
            const CurveSample& C = samples[i + 1];
            const double yP = layout.TickToYf(P.tick);
            const double yC = layout.TickToYf(C.tick);
            // A segment whose tick span misses the view is skipped before any x position is
            // computed.
            if (!layout.SpanVisible(std::min(P.tick, C.tick), std::max(P.tick, C.tick))) {
                continue;
            }
            // The centre lane is 8 × (left + right), which is 16 times the midpoint of the two
            // edges. For example, 0.25 and 0.5 give lane 6. Each segment becomes a 4-pixel-wide
            // quad joining the two centres.
            const double xP = TruncF(layout.LaneToXf(8.0 * (static_cast<double>(P.left) + P.right)));
            const double xC = TruncF(layout.LaneToXf(8.0 * (static_cast<double>(C.left) + C.right)));
            g.FillPolygon(QPolygonF({QPointF(xC - 2, yC), QPointF(xC + 2, yC), QPointF(xP + 2, yP),
                                     QPointF(xP - 2, yP)}),
                          brush->Brush());
            g.Line(layout.HeightToSideX(P.height * 16.0), yP, layout.HeightToSideX(C.height * 16.0), yC,
                   sidePen);
        }
        if (transparent) {
            r.crushDefault.SetOpacity(previous);
        }
    }
}

void CChartRenderer::DrawAirNotes(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    ChartRendererResources& r = *resources_;
    // No lane area can hold an arrow wider than four times itself plus 64 pixels. Larger widths
    // are treated as bad input and not drawn.
    const int64_t maxArrow = 4 * (static_cast<int64_t>(layout.laneRight) - layout.laneLeft) + 64;
    ForEachTarget(
        frameRoots_, [](const ChuniNote& n) { return n.kind == NoteKind::AIR; },
        [&](const ChuniNote& n) {
            if (!layout.TickVisible(n.tick) || !InLayer(n, NoteKind::AIR, filter)) {
                return;
            }
            // Only the six up/down directions have figures. Anything else is rejected below.
            const int32_t d = n.direction;
            const bool known = d == NoteDirection::U || d == NoteDirection::D || d == NoteDirection::UL ||
                               d == NoteDirection::UR || d == NoteDirection::DL || d == NoteDirection::DR;
            const int64_t p = ArrowWidth(layout, n.width);
            const int64_t centre = ChartViewLayout::Trunc(layout.LaneToXf(n.x + n.width / 2.0));
            const int64_t y = layout.TickToY(n.tick);
            // Arrows of no known direction have no figure; widths from files that no lane area can hold
            // are not drawn either.
            if (!known || p > maxArrow || p < 0 || centre + p < -64 || centre - p > viewState_->width + 64) {
                return;
            }
            // Down directions use the down colour. The IV flag swaps only the colour; the figure
            // still follows d.
            bool down = d == NoteDirection::D || d == NoteDirection::DL || d == NoteDirection::DR;
            if (n.extraFlag == NoteExtraFlag::IV) {
                down = !down;
            }
            // The sideways offset of a diagonal tip is the smaller of 1.5 × width and an eighth of
            // the arrow, using integer division. For example, width 4 with p = 80 gives min(6, 10)
            // = 6.
            const double shift = std::min(1.5 * n.width, static_cast<double>(p / 8));
            // The figure relative to (centre, y).
            const double C = 0.0;
            // The half-width uses integer division, so an odd arrow width loses a pixel. For
            // example, p = 81 gives sides at −40 and +40.
            const double L = static_cast<double>(-(p / 2));
            const double R = static_cast<double>(p / 2);
            QPolygonF figure;
            // The up figure is a chevron whose tip sits 42 pixels above the tick line. Its two
            // inner notches are at 8 and 18 pixels above it. The down figure is the same chevron
            // flipped within that band.
            if (d == NoteDirection::U) {
                figure << QPointF(L, -8) << QPointF(L, -32) << QPointF(C, -42) << QPointF(R, -32)
                       << QPointF(R, -8) << QPointF(C, -18);
            } else if (d == NoteDirection::D) {
                figure << QPointF(L, -42) << QPointF(L, -18) << QPointF(C, -8) << QPointF(R, -18)
                       << QPointF(R, -42) << QPointF(C, -32);
            } else if (d == NoteDirection::UL || d == NoteDirection::UR) {
                // UL mirrors UR through s. The tip is moved 18 pixels sideways plus the truncated
                // shift, and the shoulders lean by 24 × 18/34 of s.
                const double s = d == NoteDirection::UL ? -1.0 : 1.0;
                const double f = 18.0 * s / 34.0;
                const double a = std::trunc(s * shift);
                figure << QPointF(L, -8) << QPointF(L + 24 * f, -32) << QPointF(C + a + 18 * s, -42)
                       << QPointF(R + 24 * f, -32) << QPointF(R, -8) << QPointF(C + a + 10 * f, -18);
            } else {
                const double s = d == NoteDirection::DL ? 1.0 : -1.0;
                const double g = 18.0 * s / 34.0;
                const double c2 = C + std::trunc(-s * shift);
                figure << QPointF(L + 18 * s, -42) << QPointF(L + 10 * g, -18) << QPointF(c2, -8)
                       << QPointF(R + 10 * g, -18) << QPointF(R + 18 * s, -42) << QPointF(c2 + 24 * g, -32);
            }
            const RendererBrush& fill = down ? r.airDown : r.airUp;
            // The key holds every input that shapes the sprite: direction, arrow width, shift and
            // both colours. Position is left out, so equal arrows at different places share a key.
            // The 'A' prefix keeps these keys apart from note-head keys, which start with 'H'.
            struct Key {
                int32_t direction, p, shift;
                uint32_t fill, outline;
            } key{d, static_cast<int32_t>(p), static_cast<int32_t>(shift), fill.Colour().rgba(),
                  r.airOutline.Colour().rgba()};
            std::string keyBytes(1, 'A');
            keyBytes.append(reinterpret_cast<const char*>(&key), sizeof key);
            const int half = static_cast<int>(p / 2);
            // The bounds span 32 pixels past each half-width and 48 pixels above the tick line.
            // That covers the 18-pixel tip offset and the 3-pixel outline.
            const QRect bounds(-half - 32, -48, 2 * half + 64, 48);
            sprites_->Draw(*painter_, keyBytes, static_cast<int>(centre), static_cast<int>(y), bounds,
                           [&](QPainter& q) {
                               // The fill goes down first with no pen, then the outline is stroked
                               // over it, so the outline's inner half is not covered by the fill.
                               q.setPen(Qt::NoPen);
                               q.setBrush(fill.Brush());
                               q.drawPolygon(figure, Qt::WindingFill);
                               q.setPen(r.airOutline.Pen(3.0));
                               q.setBrush(Qt::NoBrush);
                               q.drawPolygon(figure, Qt::WindingFill);
                           });
        });
}

void CChartRenderer::DrawNoteHead(const ChartViewLayout& layout, const ChuniNote& n) {
    // Hidden control points of long notes are skipped before any position is computed.
    if (IsLongKind(n.kind) && IsControlPoint(n) && ControlPointsHidden()) {
        return;
    }
    ChartRendererResources& r = *resources_;
    const double width = viewState_->width;
    const int64_t y = layout.TickToY(n.tick);
    int64_t xL = layout.LaneToX(n.x);
    int64_t xR = layout.LaneToX(static_cast<double>(n.x) + n.width);
    int64_t xc = layout.LaneToX(n.x + n.width / 2.0);
    // Heads more than 16 pixels outside the view in either direction are culled.
    if (y < -16 || y > viewState_->height + 16 || std::max(xL, xR) < -16 || std::min(xL, xR) > width + 16) {
        return;
    }
    // A head reaching far beyond the view is cut to it: its ends are out of sight either way.
    const int64_t low = -64;
    const int64_t high = static_cast<int64_t>(width) + 64;
    xL = std::clamp(xL, low, high);
    xR = std::clamp(xR, low, high);
    xc = std::clamp(xc, low, high);

    // Only some pieces get a fill: holds at their begin and end, slides at begin, step and end,
    // plus the four short kinds. Any long piece whose child is an air note takes the air-up
    // colour. Every other piece stays unfilled and is drawn as a bare outline.
    const RendererBrush* fill = nullptr;
    switch (n.kind) {
    case NoteKind::TAP:
        fill = &r.tap;
        break;
    case NoteKind::ExTAP:
        fill = &r.exTap;
        break;
    case NoteKind::FLICK:
        fill = &r.flick;
        break;
    case NoteKind::DAMAGE:
        fill = &r.damage;
        break;
    case NoteKind::HOLD:
        if (n.longAttribute == LongAttribute::BG || n.longAttribute == LongAttribute::EN) {
            fill = HasAirChild(n) ? &r.airUp : &r.holdHead;
        }
        break;
    case NoteKind::SLIDE:
        if (n.longAttribute == LongAttribute::BG || n.longAttribute == LongAttribute::ST ||
            n.longAttribute == LongAttribute::EN) {
            fill = HasAirChild(n) ? &r.airUp : &r.slideHead;
        }
        break;
    default:
        break;
    }
    const bool damage = n.kind == NoteKind::DAMAGE;
    const bool flick = n.kind == NoteKind::FLICK && fill != nullptr;
    // A curve control piece of a long note gets a diamond only when deprecated objects are enabled
    // in settings. Damage notes never get one.
    const bool diamond = !damage && n.longAttribute == LongAttribute::CC && IsLongKind(n.kind) &&
                         GetAppState().StoredSettings.EnableDeprecatedObjects;
    // This relies on the short kinds lying between TAP and FLICK in the kind order, and it
    // requires no long attribute.
    const bool shortNote = n.kind >= NoteKind::TAP && n.kind <= NoteKind::FLICK && n.longAttribute == 0;
    const bool bar = !damage && (shortNote || n.longAttribute == LongAttribute::BG);
    // The arrow width is capped at the clamped span (view width + 128), so a bar never outgrows
    // the clamped head.
    const int64_t arrow = std::min<int64_t>(ArrowWidth(layout, n.width), high - low);
    const int64_t flickHalf = arrow / 2;
    // A flick's bar is 75% of the arrow. For example, arrow 80 gives a flick half-bar of
    // trunc(60)/2 = 30, while other notes get 40.
    const int64_t barHalf =
        (n.kind == NoteKind::FLICK ? static_cast<int64_t>(std::trunc(0.75 * arrow)) : arrow) / 2;

    // Everything below is relative to (xL, y).
    struct Key {
        int32_t w, c, flickHalf, barHalf;
        uint32_t fill, outline, centre, bar, curve;
        uint8_t flags;
    } key{};
    key.w = static_cast<int32_t>(xR - xL);
    key.c = static_cast<int32_t>(xc - xL);
    key.flickHalf = flick ? static_cast<int32_t>(flickHalf) : 0;
    key.barHalf = bar ? static_cast<int32_t>(barHalf) : 0;
    key.fill = fill != nullptr ? fill->Colour().rgba() : 0;
    key.outline = r.text.Colour().rgba();
    key.centre = flick ? r.flickCentre.Colour().rgba() : 0;
    key.bar = bar ? r.bar.Colour().rgba() : 0;
    key.curve = diamond ? r.curvePoint.Colour().rgba() : 0;
    // The flag bits are damage 1, flick 2, diamond 4, bar 8 and filled 16. They separate heads
    // whose colours happen to coincide.
    key.flags = static_cast<uint8_t>((damage ? 1 : 0) | (flick ? 2 : 0) | (diamond ? 4 : 0) | (bar ? 8 : 0) |
                                     (fill != nullptr ? 16 : 0));
    std::string keyBytes(1, 'H');
    keyBytes.append(reinterpret_cast<const char*>(&key), sizeof key);
    const int w = key.w;
    // The bounds run 8 pixels past both ends and 8 above and below the tick line. min and abs keep
    // them correct when the right end lies left of the left end.
    const QRect bounds(std::min(w, 0) - 8, -8, std::abs(w) + 16, 16);
    sprites_->Draw(*painter_, keyBytes, static_cast<int>(xL), static_cast<int>(y), bounds, [&](QPainter& q) {
        // The body is 6 pixels tall with its ends inset by one pixel. normalized() flips it when w
        // is negative.
        const QRectF body = QRectF(QPointF(1, -3), QPointF(w - 1, 3)).normalized();
        const QPen outline = r.text.Pen(1.0);
        // A damage note is a plain filled rectangle with a square outline. It gets no rounding,
        // bar or other mark.
        if (damage) {
            q.fillRect(body, r.damage.Brush());
            q.setPen(outline);
            q.setBrush(Qt::NoBrush);
            q.drawRect(body);
            return;
        }
        if (fill != nullptr) {
            q.setPen(Qt::NoPen);
            q.setBrush(fill->Brush());
            q.drawRoundedRect(body, 2.0, 2.0);
            // The flick centre strip fills the body's full height around the centre, 2 × flickHalf
            // wide.
            if (flick) {
                q.fillRect(QRectF(QPointF(key.c - key.flickHalf, -3), QPointF(key.c + key.flickHalf, 3))
                               .normalized(),
                           r.flickCentre.Brush());
            }
        }
        // The rounded outline is drawn on every head except damage, including unfilled ones, which
        // are shown by the outline alone.
        q.setPen(outline);
        q.setBrush(Qt::NoBrush);
        q.drawRoundedRect(body, 2.0, 2.0);
        if (diamond) {
            const double c = key.c;
            // The diamond is 12 pixels across, centred on the head and outlined like the body.
            const QPolygonF shape({QPointF(c, -6), QPointF(c + 6, 0), QPointF(c, 6), QPointF(c - 6, 0)});
            q.setBrush(r.curvePoint.Brush());
            q.setPen(outline);
            q.drawPolygon(shape);
        }
        // The bar is 2 pixels tall on the centre line, drawn last so it sits on top of the fill
        // and the diamond.
        if (bar) {
            q.fillRect(QRectF(QPointF(key.c - key.barHalf, -1), QPointF(key.c + key.barHalf, 1)).normalized(),
                       r.bar.Brush());
        }
    });
}

void CChartRenderer::DrawLongNoteHeads(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    // Heads are drawn widest first, so narrow heads stay visible over wide ones. Each root's
    // children follow it directly, so its steps land on its own head.
    for (const Entry* e : frameRootsByWidth_) {
        const ChuniNote& n = *e->note;
        if (!IsGroundLongKind(n.kind) || !layout.LongNoteVisible(n)) {
            continue;
        }
        if (layout.TickVisible(n.tick) && InLayer(n, n.kind, filter)) {
            DrawNoteHead(layout, n);
        }
        for (const auto& child : n.children) {
            // Children are filtered and layered by the root's kind, so hiding a long-note kind
            // hides all its pieces.
            if (child && layout.TickVisible(child->tick) && InLayer(*child, n.kind, filter)) {
                DrawNoteHead(layout, *child);
            }
        }
    }
}

void CChartRenderer::DrawShortNotes(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    for (const Entry* e : frameRootsByWidth_) {
        const ChuniNote& n = *e->note;
        // The first pass draws ground-kind roots only; their children are not drawn here.
        if (IsGroundKind(n.kind) && layout.TickVisible(n.tick) && InLayer(n, n.kind, filter)) {
            DrawNoteHead(layout, n);
        }
    }
    // Notes of a kind without a shape of its own: a plain outlined head, wherever they stand.
    for (const Entry* e : frameRootsByWidth_) {
        auto draw = [&](const ChuniNotePtr& note) {
            const ChuniNote& n = *note;
            if (IsKindWithoutShape(n.kind) && layout.TickVisible(n.tick) && InLayer(n, n.kind, filter)) {
                DrawNoteHead(layout, n);
            }
        };
        draw(e->note);
        ForEachNoteRecursive(e->note->children, draw);
    }
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    const QPen pen = resources_->accent.Pen(1.0);
    // CLICK notes draw no head. Each is marked by a one-pixel accent line across the lane area at
    // its tick, regardless of layer or filter.
    for (const Entry* e : frameRoots_) {
        const ChuniNote& n = *e->note;
        if (n.kind == NoteKind::CLICK && layout.TickVisible(n.tick)) {
            const double y = layout.TickToY(n.tick);
            g.Line(layout.laneLeft, y, layout.laneRight, y, pen);
        }
    }
}

void CChartRenderer::DrawAirStepMarker(const ChartViewLayout& layout, const ChuniNote& n) {
    if (IsControlPoint(n) && ControlPointsHidden()) {
        return;
    }
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    const double y = layout.TickToY(n.tick);
    const double xL = layout.LaneToX(n.x) + 1.0;
    const double xR = layout.LaneToX(static_cast<double>(n.x) + n.width) - 1.0;
    // Only the start and end pieces of standing long kinds are filled. Every marker gets a 4-pixel
    // outline inset one pixel from the lane edges.
    const bool filled = IsStandingLongKind(n.kind) &&
                        (n.longAttribute == LongAttribute::ST || n.longAttribute == LongAttribute::EN);
    if (filled) {
        g.FillRect(xL, y - 2, xR, y + 2, r.airStep.Brush());
    }
    g.StrokeRect(xL, y - 2, xR, y + 2, r.text.Pen(1.0));
}

void CChartRenderer::DrawSideViewMarker(const ChartViewLayout& layout, const ChuniNote& n) {
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    const double y = layout.TickToY(n.tick);
    const double s = layout.HeightToSideX(n.height);
    // The side marker is an 8-pixel square at the note's height. Crush pieces fill at ST or with
    // the AT flag, other kinds at ST or EN, and crushes use the crush head colour.
    bool filled = n.longAttribute == LongAttribute::ST;
    if (n.kind == NoteKind::AIRCRUSH) {
        filled = filled || n.extraFlag == NoteExtraFlag::AT;
    } else {
        filled = filled || n.longAttribute == LongAttribute::EN;
    }
    if (filled) {
        g.FillRect(s - 4, y - 4, s + 4, y + 4,
                   (n.kind == NoteKind::AIRCRUSH ? r.crushHead : r.airStep).Brush());
    }
    g.StrokeRect(s - 4, y - 4, s + 4, y + 4, r.text.Pen(1.0));
}

void CChartRenderer::DrawAirHoldSteps(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    ForEachTarget(
        frameRoots_, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRHOLD); },
        [&](const ChuniNote& n) {
            // For air holds, only the children get markers. The root gets none here.
            if (!layout.LongNoteVisible(n)) {
                return;
            }
            for (const auto& child : n.children) {
                if (child && layout.TickVisible(child->tick) && InLayer(*child, NoteKind::AIRHOLD, filter)) {
                    DrawAirStepMarker(layout, *child);
                }
            }
        });
}

void CChartRenderer::DrawAirSlideSteps(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    ForEachTarget(
        frameRoots_, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRSLIDE); },
        [&](const ChuniNote& n) {
            if (!layout.LongNoteVisible(n)) {
                return;
            }
            // The air slide's root gets only a side marker. Each child gets both a lane marker and
            // a side marker.
            if (InLayer(n, NoteKind::AIRSLIDE, filter)) {
                DrawSideViewMarker(layout, n);
            }
            for (const auto& child : n.children) {
                if (child && layout.TickVisible(child->tick) && InLayer(*child, NoteKind::AIRSLIDE, filter)) {
                    DrawAirStepMarker(layout, *child);
                    DrawSideViewMarker(layout, *child);
                }
            }
        });
}

void CChartRenderer::DrawAirCrushHeads(const ChartViewLayout& layout, const NoteKindFilter& filter) {
    // Heads between the pieces are computed only where they can be seen: a view's worth of margin below
    // and above, however small the interval.
    const int64_t height = std::max<int64_t>(layout.laneBottom - layout.laneTop, 1);
    // The margin is about 8 pixels' worth of ticks, plus one. For example, 1920 visible ticks over
    // 480 pixels gives 4 ticks per pixel and a pad of 33.
    const int64_t pad = 8 * static_cast<int64_t>(layout.visibleTicks) / height + 1;
    const int64_t low = static_cast<int64_t>(layout.firstTick) - pad;
    const int64_t high = static_cast<int64_t>(layout.lastTick) + pad;
    for (const Entry* e : frameRoots_) {
        const ChuniNote& begin = *e->note;
        if (!IsBeginOf(begin, NoteKind::AIRCRUSH) || !layout.LongNoteVisible(begin)) {
            continue;
        }
        if (InLayer(begin, NoteKind::AIRCRUSH, filter)) {
            DrawAirCrushHead(layout, begin, nullptr, 0.0f);
            DrawSideViewMarker(layout, begin);
        }
        // Only a positive interval steps: zero and the head-only value have no steps, and a negative
        // interval would never advance.
        const int64_t interval = begin.crushInterval;
        const bool steps = interval > 0 && interval != kCrushIntervalHeadOnly;
        // t is the tick of the next pending step. It carries over from piece to piece, so steps
        // keep one spacing across the whole crush.
        int64_t t = static_cast<int64_t>(begin.tick) + interval;
        const ChuniNote* prev = &begin;
        for (const auto& child : begin.children) {
            if (!child) {
                continue;
            }
            const ChuniNote& c = *child;
            if (steps && c.tick >= t) {
                // Steps t, t + interval, ... up to c.tick; only those near the view are drawn.
                const int64_t lastStep = t + (static_cast<int64_t>(c.tick) - t) / interval * interval;
                // Steps take the layer of the piece they start from. The range test skips the
                // whole run when it lies entirely outside [low, high].
                if (InLayer(*prev, NoteKind::AIRCRUSH, filter) && lastStep >= low && t <= high) {
                    int64_t s = t;
                    if (s < low) {
                        // The first step is moved up to the first tick at or past low. For
                        // example, t = 100, low = 190 and interval 40 add ceil(90/40) × 40 = 120,
                        // giving 220.
                        s += (low - s + interval - 1) / interval * interval;
                    }
                    const double span = static_cast<double>(c.tick) - prev->tick;
                    for (; s <= lastStep && s <= high; s += interval) {
                        // v is the step's fraction of the way from prev to the child. A
                        // zero-length piece puts the step at the child.
                        const float v = span != 0.0 ? static_cast<float>((s - prev->tick) / span) : 1.0f;
                        DrawAirCrushHead(layout, *prev, &c, v);
                    }
                }
                // If the child lies before t, no steps are drawn and t is kept for a later child.
                t = lastStep + interval;
            }
            if (InLayer(c, NoteKind::AIRCRUSH, filter)) {
                DrawAirCrushHead(layout, c, nullptr, 0.0f);
                DrawSideViewMarker(layout, c);
            }
            prev = &c;
        }
    }
}

void CChartRenderer::DrawAirCrushHead(const ChartViewLayout& layout, const ChuniNote& a, const ChuniNote* b,
                                      float v) {
    const bool isBegin = a.longAttribute == LongAttribute::BG;
    // Without a following piece, this is a piece head rather than a step. While control points are
    // hidden, step, curve and end pieces are dropped, and so is a begin with interval 0.
    if (b == nullptr && ControlPointsHidden()) {
        const bool hiddenPiece = a.longAttribute == LongAttribute::ST ||
                                 a.longAttribute == LongAttribute::LC ||
                                 a.longAttribute == LongAttribute::EN || (isBegin && a.crushInterval == 0);
        if (hiddenPiece) {
            return;
        }
    }
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, viewState_->width, viewState_->height);
    double y = 0.0;
    double cx = 0.0;
    double w = 0.0;
    if (b != nullptr) {
        // Tick, centre and width are blended linearly by v. For example, v = 0.5 between ticks 100
        // and 200 gives tick 150.
        const double tick = a.tick * (1.0 - v) + b->tick * static_cast<double>(v);
        y = TruncF(layout.TickToYf(tick));
        cx = (a.x + a.width / 2.0) * (1.0 - v) + (b->x + b->width / 2.0) * v;
        w = a.width * (1.0 - v) + b->width * static_cast<double>(v);
    } else {
        y = layout.TickToY(a.tick);
        cx = a.x + a.width / 2.0;
        w = a.width;
    }
    const double xL = layout.LaneToX(cx - w / 2.0) + 1.0;
    const double xR = layout.LaneToX(cx + w / 2.0) - 1.0;
    // An interpolated step is a plain filled 4-pixel bar with no outline.
    if (b != nullptr) {
        g.FillRect(xL, y - 2, xR, y + 2, r.crushHead.Brush());
        return;
    }
    // A begin with a positive interval gets a fill, a begin-coloured border and a second outline
    // one pixel outside it. Every other piece is outline-only.
    if (isBegin && a.crushInterval > 0) {
        g.FillRect(xL, y - 2, xR, y + 2, r.crushHead.Brush());
        g.StrokeRect(xL, y - 2, xR, y + 2, r.crushBegin.Pen(1.0));
        g.StrokeRect(xL - 1, y - 3, xR + 1, y + 3, r.text.Pen(1.0));
        return;
    }
    g.StrokeRect(xL, y - 2, xR, y + 2, r.text.Pen(1.0));
}

void CChartRenderer::DrawDirectionLabels(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    GuardedPainter g(p, viewState_->width, viewState_->height);
    // Every label box is as wide as the whole lane area, so the visibility test below uses that
    // width.
    const double width = static_cast<double>(layout.laneRight) - layout.laneLeft;
    for (const Entry* e : frameRoots_) {
        const ChuniNote& n = *e->note;
        if (!layout.TickVisible(n.tick)) {
            continue;
        }
        std::u16string text;
        // An EJ-flagged begin of a ground long note gets its direction prefixed with "X". For
        // example, direction L gives "XL".
        const bool longBegin = IsGroundLongKind(n.kind) && n.longAttribute == LongAttribute::BG &&
                               n.extraFlag == NoteExtraFlag::EJ;
        if (n.kind == NoteKind::ExTAP || longBegin) {
            text = Utf8ToWide(DirectionText(n.direction));
            if (longBegin) {
                text.insert(text.begin(), u'X');
            }
        } else if (n.kind == NoteKind::FLICK) {
            if (n.direction == NoteDirection::L) {
                text = u"L";
            } else if (n.direction == NoteDirection::R) {
                text = u"R";
            }
        }
        if (text.empty()) {
            continue;
        }
        // The label sits 6 pixels right of the note's left lane edge and 16 pixels above its tick
        // line. It is drawn only if its 12-pixel-tall box meets the view.
        const double x = layout.LaneToXf(n.x) + 6.0;
        const double y = layout.TickToY(n.tick) - 16.0;
        if (g.Meets(x, y, x + width, y + 12)) {
            DrawLabel(true, r.accent.Colour().rgba(), x, y, width, false, text);
        }
    }
}
