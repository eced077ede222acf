// Hit testing of the chart view: what lies under a view point, in a fixed order of sub-tests. Nothing
// here paints.

#include "render/CChartRenderer.h"

#include "base/SafeMath.h"
#include "chart/ChuniNoteCurveCache.h"
#include "chart/NoteKinds.h"
#include "editor/CTovalundDoc.h"
#include "editor/FloatingObjectBase.h"
#include "editor/UndoBuffer.h"
#include "render/ChartPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Entry = NoteSpanIndex::Entry;

// Returns where value lies between low and high as a fraction, without clamping, so points outside
// the range give values below 0 or above 1; for example value 15 in 10..30 gives 0.25. An empty
// span (low equal to high) gives the middle, 0.5, so no division by zero happens.
float Fraction(double value, double low, double high) {
    const double span = high - low;
    return span != 0.0 ? static_cast<float>((value - low) / span) : 0.5f;
}

// One hit test's point and the record it fills.
struct Probe {
    // Every member is a reference except the point and lane, so a Probe must not outlive the
    // layout, filter or hit record it was built from.
    const ChartViewLayout& layout;
    int32_t x;
    int32_t y;
    float lane; // unclamped exact lane
    const NoteKindFilter& filter;
    ChartHitInfo& hit;

    // Fills every field of the hit record that a note hit sets and always returns true, so a
    // sub-test can end with `return p.Set(...)`. Offsets are computed in 64 bits and clamped into
    // the int32 range.
    bool Set(ChartHitKind kind, const std::shared_ptr<ChuniChartObject>& object, float relX, float relY,
             int64_t offX, int64_t offY) const {
        hit.hit = true;
        hit.kind = kind;
        hit.object = object;
        hit.relativeX = relX;
        hit.relativeY = relY;
        hit.offsetX = ClampToInt32(offX);
        hit.offsetY = ClampToInt32(offY);
        return true;
    }

    // The note's head: between its lanes and at most 4 DIPs above or below its line.
    bool HeadZone(const ChuniNotePtr& note) const {
        // The lane test is inclusive at both ends, so a point exactly on the border of two
        // adjacent notes matches whichever note is tried first.
        const ChuniNote& n = *note;
        const double right = static_cast<double>(n.x) + n.width;
        if (lane < n.x || lane > right) {
            return false;
        }
        const int64_t ny = layout.TickToY(n.tick);
        if (std::llabs(static_cast<int64_t>(y) - ny) > 4) {
            return false;
        }
        // relX is the point's fraction across the note's width: a note at lane 4 with width 4 and
        // a point at lane 5 gives 0.25. A zero-width note gives the middle. The offsets are
        // measured from the note's left edge and from its line.
        const float rel = n.width != 0 ? static_cast<float>((lane - n.x) / n.width) : 0.5f;
        return Set(CHART_HIT_NOTE, note, rel, 0.5f, static_cast<int64_t>(x) - layout.LaneToX(n.x),
                   static_cast<int64_t>(y) - ny);
    }

    // An air note at its height in the side view.
    bool SideZone(const ChuniNotePtr& note) const {
        // The zone is a square reaching 4 DIPs each way from the note's point in the side view.
        const int64_t xs = layout.HeightToSideX(note->height);
        const int64_t ny = layout.TickToY(note->tick);
        if (std::llabs(static_cast<int64_t>(x) - xs) > 4 || std::llabs(static_cast<int64_t>(y) - ny) > 4) {
            return false;
        }
        // left is the zone's left edge, so relX runs from 0 at xs - 4 to 1 at xs + 4; a point
        // exactly on xs gives 0.5.
        const int64_t left = xs - 4;
        return Set(CHART_HIT_SIDE_NOTE, note, static_cast<float>(static_cast<double>(x - left) / 8.0), 0.5f,
                   static_cast<int64_t>(x) - left, static_cast<int64_t>(y) - ny);
    }

    // Where the point lies between two consecutive curve samples: false when it is not between their
    // rows; otherwise the interpolated edges (fractions of the lanes) and height (cache units).
    bool Between(const CurveSample& earlier, const CurveSample& later, int64_t yLimit, double& left,
                 double& right, double& height) const {
        // Rows grow downward as ticks decrease, so the later sample lies on or above the earlier
        // one. A point matches only between those rows and, through yLimit, only on or above the
        // limit row. A pair whose later row lies below its earlier row never matches.
        const int64_t yEarlier = layout.TickToY(earlier.tick);
        const int64_t yLater = layout.TickToY(later.tick);
        if (!(yLater <= y && y <= std::min(yEarlier, yLimit))) {
            return false;
        }
        // w is 0 on the earlier row and 1 on the later one: yEarlier 200, yLater 100 and y 150
        // give w = 0.5. When both samples share a row, the earlier sample's values are used.
        const double w = yEarlier != yLater
                             ? (static_cast<double>(y) - yEarlier) / static_cast<double>(yLater - yEarlier)
                             : 0.0;
        left = earlier.left + w * (later.left - earlier.left);
        right = earlier.right + w * (later.right - earlier.right);
        height = earlier.height + w * (later.height - earlier.height);
        return true;
    }
};

// Visits whole note trees: roots from last to first; a note that is not a target has its children
// searched the same way before the search goes on. Stops at the first `test` that answers true.
template <class IsTarget, class Test>
bool SearchTrees(const std::vector<const Entry*>& roots, IsTarget isTarget, Test test) {
    // The stack holds pointers into the entries and child lists, so the notes must not change
    // during a search. Roots are pushed first to last and popped last to first. For the same
    // reason a note's last child is visited before its first. Null notes are skipped. A target's
    // own children are never searched.
    std::vector<const ChuniNotePtr*> stack;
    for (const Entry* e : roots) {
        stack.push_back(&e->note);
    }
    while (!stack.empty()) {
        const ChuniNotePtr& note = *stack.back();
        stack.pop_back();
        if (!note) {
            continue;
        }
        if (isTarget(*note)) {
            if (test(note)) {
                return true;
            }
            continue;
        }
        for (const auto& child : note->children) {
            stack.push_back(&child);
        }
    }
    return false;
}

// Each value names one sub-test function below; RunSubTest maps the value to its function.
enum class SubTest {
    AirHoldChildren,
    AirHoldBars,
    CrushNotes,
    AirSlideNotes,
    ShortNotes,
    ShapelessNotes,
    LongNotes,
    AirArrows,
    CrushBodies,
    AirSlideBodies,
};

struct SubTestStep {
    SubTest test;
    int32_t kind; // the note kind the filter must show; 0 when the test always runs
};

// Picks the order in which HitTest runs the sub-tests for the editing mode. Each of the four lists
// holds all ten sub-tests exactly once, and each sub-test is paired with the same kind number in
// every list. Only the order differs: in the three named modes, that mode's own tests come first,
// so its notes win where shapes overlap. The lists are function-local statics, built once on the
// first call.
const std::vector<SubTestStep>& OrderForMode(int32_t mode) {
    using S = SubTest;
    static const std::vector<SubTestStep> airHold = {
        {S::AirHoldChildren, 8}, {S::AirHoldBars, 8},    {S::CrushNotes, 10}, {S::AirSlideNotes, 9},
        {S::ShortNotes, 0},      {S::ShapelessNotes, 0}, {S::LongNotes, 0},   {S::AirArrows, 7},
        {S::CrushBodies, 10},    {S::AirSlideBodies, 9}};
    static const std::vector<SubTestStep> airSlide = {
        {S::AirSlideNotes, 9}, {S::AirSlideBodies, 9}, {S::CrushNotes, 10}, {S::AirHoldChildren, 8},
        {S::ShortNotes, 0},    {S::ShapelessNotes, 0}, {S::LongNotes, 0},   {S::AirArrows, 7},
        {S::CrushBodies, 10},  {S::AirHoldBars, 8}};
    static const std::vector<SubTestStep> airCrush = {
        {S::CrushNotes, 10},    {S::CrushBodies, 10},   {S::AirSlideNotes, 9}, {S::AirHoldChildren, 8},
        {S::ShortNotes, 0},     {S::ShapelessNotes, 0}, {S::LongNotes, 0},     {S::AirArrows, 7},
        {S::AirSlideBodies, 9}, {S::AirHoldBars, 8}};
    static const std::vector<SubTestStep> other = {
        {S::CrushNotes, 10},    {S::AirSlideNotes, 9}, {S::AirHoldChildren, 8}, {S::ShortNotes, 0},
        {S::ShapelessNotes, 0}, {S::LongNotes, 0},     {S::AirArrows, 7},       {S::CrushBodies, 10},
        {S::AirSlideBodies, 9}, {S::AirHoldBars, 8}};
    switch (mode) {
    case NoteKind::AIRHOLD:
        return airHold;
    case NoteKind::AIRSLIDE:
        return airSlide;
    case NoteKind::AIRCRUSH:
        return airCrush;
    default:
        return other;
    }
}

// Only roots are tried. The narrowest notes are tried first, from width 1 up to 16, and within a
// width the roots go from last to first, so a narrow note drawn over a wide one wins. Notes whose
// width lies outside 1..16 are never matched in this pass.
bool ShortNotes(const Probe& p, const std::vector<const Entry*>& roots) {
    for (int32_t w = 1; w <= 16; ++w) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            const ChuniNote& n = *(*it)->note;
            if (n.width == w && IsGroundKind(n.kind) && p.filter.KindVisible(n.kind) &&
                p.layout.TickVisible(n.tick) && p.HeadZone((*it)->note)) {
                return true;
            }
        }
    }
    // CLICK notes are tried only when the filter shows them, and only after every ground note.
    if (!p.filter.KindVisible(NoteKind::CLICK)) {
        return false;
    }
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const ChuniNotePtr& note = (*it)->note;
        // A CLICK note spans the whole lane area, so any lane from 0 to 16 matches, as long as the
        // point is within 4 DIPs of the note's line. Its relX and offsetX are measured across the
        // whole lane area rather than across the note.
        if (note->kind != NoteKind::CLICK || p.lane < 0.0f || p.lane > 16.0f) {
            continue;
        }
        const int64_t ny = p.layout.TickToY(note->tick);
        if (std::llabs(static_cast<int64_t>(p.y) - ny) <= 4) {
            return p.Set(CHART_HIT_NOTE, note, Fraction(p.x, p.layout.laneLeft, p.layout.laneRight), 0.5f,
                         static_cast<int64_t>(p.x) - p.layout.laneLeft, static_cast<int64_t>(p.y) - ny);
        }
    }
    return false;
}

// Notes of a kind without a shape of its own, wherever they stand in their trees: their heads, trees from
// the last to the first.
bool ShapelessNotes(const Probe& p, const std::vector<const Entry*>& roots) {
    // Each root is tested together with all its descendants before the next root (going from last
    // to first) is tried.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        bool found = false;
        auto test = [&](const ChuniNotePtr& note) {
            // Because of the short-circuit on found, HeadZone is not called again once a note has
            // matched. This keeps later notes from overwriting the hit record filled by the first
            // match.
            found = found || (note && IsKindWithoutShape(note->kind) && p.filter.KindVisible(note->kind) &&
                              p.layout.TickVisible(note->tick) && p.HeadZone(note));
        };
        test((*it)->note);
        ForEachNoteRecursive((*it)->note->children, test);
        if (found) {
            return true;
        }
    }
    return false;
}

// A root that passes this check is a ground long note of exactly the given width, shown by the
// filter and visible in the layout.
bool IsVisibleLongRoot(const Probe& p, const ChuniNote& n, int32_t width) {
    return n.width == width && IsGroundLongKind(n.kind) && p.filter.KindVisible(n.kind) &&
           p.layout.LongNoteVisible(n);
}

// Two passes, each from width 1 to 16 and from the last root to the first. The first tries the
// roots' own heads. The second tries the heads of their direct children. As a result, any matching
// root head beats every child head.
bool LongNotes(const Probe& p, const std::vector<const Entry*>& roots) {
    for (int32_t w = 1; w <= 16; ++w) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            const ChuniNote& n = *(*it)->note;
            if (IsVisibleLongRoot(p, n, w) && p.layout.TickVisible(n.tick) && p.HeadZone((*it)->note)) {
                return true;
            }
        }
    }
    for (int32_t w = 1; w <= 16; ++w) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            const ChuniNote& n = *(*it)->note;
            if (!IsVisibleLongRoot(p, n, w)) {
                continue;
            }
            // Children are tried in list order, first to last, and only direct children are tried;
            // deeper descendants are not.
            for (const auto& child : n.children) {
                if (child && p.layout.TickVisible(child->tick) && p.HeadZone(child)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Callers check HasCurveSamples first, so curveCache is set here. The body matches in the first
// sample pair whose rows contain the point and whose interpolated span contains it. The offsets
// stay 0.
bool SlideBody(const Probe& p, const ChuniNotePtr& note) {
    const auto& s = note->curveCache->samples;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        double left = 0, right = 0, height = 0;
        // No row limit is passed: the whole curve, down to the note's own line, can match.
        if (!p.Between(s[i], s[i + 1], std::numeric_limits<int64_t>::max(), left, right, height)) {
            continue;
        }
        // Sample edges are fractions of the 16 lanes, so a left edge of 0.25 becomes lane 4 before
        // it is turned into a view x.
        const int64_t xl = p.layout.LaneToX(16.0 * left);
        const int64_t xr = p.layout.LaneToX(16.0 * right);
        if (p.x >= xl && p.x <= xr) {
            return p.Set(CHART_HIT_LONG_BODY, note, Fraction(p.x, xl, xr), 0.5f, 0, 0);
        }
    }
    return false;
}

// Runs after every ordered sub-test, so heads, air parts and crush parts always beat the bodies of
// SLIDE and HOLD notes.
bool LongBodies(const Probe& p, const std::vector<const Entry*>& roots) {
    if (p.filter.KindVisible(NoteKind::SLIDE)) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            const ChuniNotePtr& note = (*it)->note;
            if (note->kind == NoteKind::SLIDE && p.layout.LongNoteVisible(*note) && HasCurveSamples(*note) &&
                SlideBody(p, note)) {
                return true;
            }
        }
    }
    // HOLD bodies answer whatever the filter says.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const ChuniNotePtr& note = (*it)->note;
        if (note->kind != NoteKind::HOLD || !p.layout.LongNoteVisible(*note)) {
            continue;
        }
        // The HOLD body is a rectangle spanning the note's lanes, from its last child's line at
        // the top down to its own line at the bottom. Every bound is inclusive.
        const int64_t xl = static_cast<int64_t>(std::trunc(p.layout.LaneToXf(note->x)));
        const int64_t xr =
            static_cast<int64_t>(std::trunc(p.layout.LaneToXf(static_cast<double>(note->x) + note->width)));
        const int64_t yt = static_cast<int64_t>(std::trunc(p.layout.TickToYf(LastChildTick(*note))));
        const int64_t yb = static_cast<int64_t>(std::trunc(p.layout.TickToYf(note->tick)));
        if (p.x >= xl && p.x <= xr && p.y >= yt && p.y <= yb) {
            return p.Set(CHART_HIT_LONG_BODY, note, Fraction(p.x, xl, xr), 0.5f, 0, 0);
        }
    }
    return false;
}

bool AirArrows(const Probe& p, const std::vector<const Entry*>& roots) {
    // Air notes are found anywhere in the trees, not only among roots.
    const double laneArea = static_cast<double>(p.layout.laneRight) - p.layout.laneLeft;
    return SearchTrees(
        roots, [](const ChuniNote& n) { return n.kind == NoteKind::AIR; },
        [&](const ChuniNotePtr& note) {
            if (!p.layout.TickVisible(note->tick)) {
                return false;
            }
            // The arrow's full width is the note's share of the lane area scaled by AirWidthFactor
            // and truncated; it is then halved with integer division. For example, a product that
            // truncates to 81 gives a half-width of 40.
            const int64_t half = static_cast<int64_t>(std::trunc(note->width * laneArea / 16.0 *
                                                                 AirWidthFactor(note->width))) /
                                 2;
            const int64_t centre =
                static_cast<int64_t>(std::trunc(p.layout.LaneToXf(note->x + note->width / 2.0)));
            const int64_t ny = static_cast<int64_t>(std::trunc(p.layout.TickToYf(note->tick)));
            // Vertically the arrow occupies the band from 42 DIPs above the note's line to 6 DIPs
            // above it. A point on the line itself does not match.
            if (std::llabs(static_cast<int64_t>(p.x) - centre) > half || p.y < ny - 42 || p.y > ny - 6) {
                return false;
            }
            const int64_t left = centre - half;
            return p.Set(CHART_HIT_NOTE, note, Fraction(p.x, left, centre + half), 0.5f,
                         static_cast<int64_t>(p.x) - left, static_cast<int64_t>(p.y) - ny);
        });
}

// Targets the begin notes of air holds. Once a begin note is found, its children are not searched
// for further targets.
bool AirHoldBars(const Probe& p, const std::vector<const Entry*>& roots) {
    return SearchTrees(
        roots, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRHOLD); },
        [&](const ChuniNotePtr& note) {
            if (!p.layout.LongNoteVisible(*note)) {
                return false;
            }
            // The bar is a strip reaching 10 DIPs each way from the note's centre. It runs from
            // the last child's line down to 6 DIPs above the begin's own line.
            const int64_t centre =
                static_cast<int64_t>(std::trunc(p.layout.LaneToXf(note->x + note->width / 2.0)));
            const int64_t yt = static_cast<int64_t>(std::trunc(p.layout.TickToYf(LastChildTick(*note))));
            const int64_t yb = static_cast<int64_t>(std::trunc(p.layout.TickToYf(note->tick))) - 6;
            if (std::llabs(static_cast<int64_t>(p.x) - centre) > 10 || p.y < yt || p.y > yb) {
                return false;
            }
            // relX runs from 0 at centre - 10 to 1 at centre + 10.
            return p.Set(CHART_HIT_LONG_BODY, note, static_cast<float>(p.x - centre + 10) / 20.0f, 0.5f, 0,
                         0);
        });
}

// Tries only the heads of the direct children of each air-hold begin note; the begin note's own
// head is not tried here.
bool AirHoldChildren(const Probe& p, const std::vector<const Entry*>& roots) {
    return SearchTrees(
        roots, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRHOLD); },
        [&](const ChuniNotePtr& note) {
            if (!p.layout.LongNoteVisible(*note)) {
                return false;
            }
            for (const auto& child : note->children) {
                if (child && p.layout.TickVisible(child->tick) && p.HeadZone(child)) {
                    return true;
                }
            }
            return false;
        });
}

// For each air-slide begin, the lane body is tried first and then the side-view body, one sample
// pair at a time.
bool AirSlideBodies(const Probe& p, const std::vector<const Entry*>& roots) {
    return SearchTrees(
        roots, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRSLIDE); },
        [&](const ChuniNotePtr& note) {
            if (!p.layout.LongNoteVisible(*note) || !HasCurveSamples(*note)) {
                return false;
            }
            // The limit keeps the body from matching within 6 DIPs above the begin's line or below
            // it, so the head region there is left to other tests.
            const int64_t limit = static_cast<int64_t>(p.layout.TickToY(note->tick)) - 6;
            const auto& s = note->curveCache->samples;
            for (size_t i = 0; i + 1 < s.size(); ++i) {
                double left = 0, right = 0, height = 0;
                if (!p.Between(s[i], s[i + 1], limit, left, right, height)) {
                    continue;
                }
                const int64_t xl = p.layout.LaneToX(16.0 * left);
                const int64_t xr = p.layout.LaneToX(16.0 * right);
                if (p.x >= xl && p.x <= xr) {
                    return p.Set(CHART_HIT_LONG_BODY, note, Fraction(p.x, xl, xr), 0.5f, 0, 0);
                }
                // The interpolated height is multiplied by 16 before it is converted to a
                // side-view x. A point within 10 DIPs of that x matches the side body, and relX is
                // measured across that 20-DIP strip.
                const int64_t xs = p.layout.HeightToSideX(height * 16.0);
                if (std::llabs(static_cast<int64_t>(p.x) - xs) <= 10) {
                    return p.Set(CHART_HIT_SIDE_BODY, note, static_cast<float>(p.x - xs + 10) / 20.0f, 0.5f,
                                 0, 0);
                }
            }
            return false;
        });
}

bool AirSlideNotes(const Probe& p, const std::vector<const Entry*>& roots) {
    return SearchTrees(
        roots, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRSLIDE); },
        [&](const ChuniNotePtr& note) {
            // The begin note is tried only at its side-view point. Its children are tried at their
            // heads first and then at their side points, and only when their ticks are visible.
            if (!p.layout.LongNoteVisible(*note)) {
                return false;
            }
            if (p.SideZone(note)) {
                return true;
            }
            for (const auto& child : note->children) {
                if (child && p.layout.TickVisible(child->tick) && (p.HeadZone(child) || p.SideZone(child))) {
                    return true;
                }
            }
            return false;
        });
}

// Only roots are tried, not whole trees, from the last to the first.
bool CrushBodies(const Probe& p, const std::vector<const Entry*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const ChuniNotePtr& note = (*it)->note;
        if (!IsBeginOf(*note, NoteKind::AIRCRUSH) || !p.layout.LongNoteVisible(*note) ||
            !HasCurveSamples(*note)) {
            continue;
        }
        const auto& s = note->curveCache->samples;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            double left = 0, right = 0, height = 0;
            if (!p.Between(s[i], s[i + 1], std::numeric_limits<int64_t>::max(), left, right, height)) {
                continue;
            }
            const int64_t xl = p.layout.LaneToX(16.0 * left);
            const int64_t xr = p.layout.LaneToX(16.0 * right);
            // Unlike slide bodies, a crush body matches only within 10 DIPs of the middle of its
            // interpolated span, not across the whole span.
            const int64_t middle = xl + (xr - xl) / 2;
            if (std::llabs(static_cast<int64_t>(p.x) - middle) <= 10) {
                return p.Set(CHART_HIT_LONG_BODY, note, static_cast<float>(p.x - middle + 10) / 20.0f, 0.5f,
                             0, 0);
            }
            const int64_t xs = p.layout.HeightToSideX(height * 16.0);
            if (std::llabs(static_cast<int64_t>(p.x) - xs) <= 10) {
                return p.Set(CHART_HIT_SIDE_BODY, note, static_cast<float>(p.x - xs + 10) / 20.0f, 0.5f, 0,
                             0);
            }
        }
    }
    return false;
}

// For each root crush begin, the order is: its side point, then each child's head or side point,
// then its own head. Because of that order, children beat the begin's head. The children are not
// checked for a visible tick; the begin's head is.
bool CrushNotes(const Probe& p, const std::vector<const Entry*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const ChuniNotePtr& note = (*it)->note;
        if (!IsBeginOf(*note, NoteKind::AIRCRUSH) || !p.layout.LongNoteVisible(*note)) {
            continue;
        }
        if (p.SideZone(note)) {
            return true;
        }
        for (const auto& child : note->children) {
            if (child && (p.HeadZone(child) || p.SideZone(child))) {
                return true;
            }
        }
        if (p.layout.TickVisible(note->tick) && p.HeadZone(note)) {
            return true;
        }
    }
    return false;
}

// The final false is reached only for a value outside the enum's listed values.
bool RunSubTest(SubTest test, const Probe& p, const std::vector<const Entry*>& roots) {
    switch (test) {
    case SubTest::AirHoldChildren:
        return AirHoldChildren(p, roots);
    case SubTest::AirHoldBars:
        return AirHoldBars(p, roots);
    case SubTest::CrushNotes:
        return CrushNotes(p, roots);
    case SubTest::AirSlideNotes:
        return AirSlideNotes(p, roots);
    case SubTest::ShortNotes:
        return ShortNotes(p, roots);
    case SubTest::ShapelessNotes:
        return ShapelessNotes(p, roots);
    case SubTest::LongNotes:
        return LongNotes(p, roots);
    case SubTest::AirArrows:
        return AirArrows(p, roots);
    case SubTest::CrushBodies:
        return CrushBodies(p, roots);
    case SubTest::AirSlideBodies:
        return AirSlideBodies(p, roots);
    }
    return false;
}

} // namespace

// Keeps noteIndex_ in step with the chart. The index is kept as it is when the chart object, its
// edit revision and its root count all match. When only the revision differs, an incremental
// update from the undo journal is tried. Every other case, and a failed update, leads to a full
// rebuild.
void CChartRenderer::EnsureNoteIndex() {
    ChuniChart* chart = Chart();
    if (chart == nullptr) {
        noteIndex_.Clear();
        noteIndexValid_ = false;
        return;
    }
    // The chart is held weakly, so a replaced or freed chart fails the identity comparison and
    // forces a rebuild.
    const auto locked = indexedChart_.lock();
    if (noteIndexValid_ && locked.get() == chart) {
        if (indexedRevision_ == chart->EditRevision()) {
            // If the revision matches but the root count does not, the code falls through to a
            // full rebuild.
            if (indexedRootCount_ == chart->notes.size()) {
                return;
            }
        } else if (UpdateNoteIndex(*chart)) {
            indexedRootCount_ = chart->notes.size();
            indexedRevision_ = chart->EditRevision();
            return;
        }
    }
    noteIndex_.Build(chart->notes);
    // Counts full builds only; incremental updates do not increase it.
    ++noteIndexBuilds_;
    indexedChart_ = document_->chart;
    indexedRootCount_ = chart->notes.size();
    indexedRevision_ = chart->EditRevision();
    noteIndexValid_ = true;
}

bool CChartRenderer::UpdateNoteIndex(const ChuniChart& chart) {
    // Without an undo buffer there is no journal to replay, so the caller rebuilds.
    const UndoBuffer* history = document_ != nullptr ? document_->undoBuffer.get() : nullptr;
    if (history == nullptr) {
        return false;
    }
    // changedNotes_ is a member reused across calls, so it is cleared before being filled.
    changedNotes_.changed.clear();
    changedNotes_.rootsInOrOut.clear();
    // Because of the &&, the index is updated only when the journal could report every change
    // since indexedRevision_. Either failing makes the caller rebuild.
    const bool followed = history->ChangeJournal().ChangesSince(chart, indexedRevision_, changedNotes_) &&
                          noteIndex_.Update(chart.notes, changedNotes_.changed, changedNotes_.rootsInOrOut);
    // The notes are not kept past the update.
    changedNotes_.changed.clear();
    changedNotes_.rootsInOrOut.clear();
    return followed;
}

void CChartRenderer::QueryRoots(const ChartViewLayout& layout, std::vector<const Entry*>& out) {
    out.clear();
    EnsureNoteIndex();
    // The height is kept at 1 or more so the division below can never be by zero.
    const int64_t height = std::max<int64_t>(layout.laneBottom - layout.laneTop, 1);
    // Turns the DIP margin into ticks at the current scale and adds 1 so the result is never 0.
    // For example, a 40-DIP margin with 1920 visible ticks over 480 DIPs gives 161 ticks on each
    // side. Notes just past the first or last visible tick are then still candidates.
    const int64_t pad = static_cast<int64_t>(kQueryMarginDips) * layout.visibleTicks / height + 1;
    noteIndex_.Query(static_cast<int64_t>(layout.firstTick) - pad,
                     static_cast<int64_t>(layout.lastTick) + pad, out);
}

bool CChartRenderer::HitScrollBar(const ChartViewLayout& layout, int32_t x, int32_t y,
                                  ChartHitInfo& hit) const {
    const ChartScrollBarGeometry g = GetScrollBarGeometry(layout);
    // A scroll-bar hit carries no object. Its relative values are fixed at the middle, and its
    // offsets are measured from the top-left corner of the rect that matched.
    auto set = [&](ChartHitKind kind, const ChartRect& corner) {
        hit.hit = true;
        hit.kind = kind;
        hit.relativeX = 0.5f;
        hit.relativeY = 0.5f;
        hit.offsetX = ClampToInt32(static_cast<int64_t>(x) - corner.left);
        hit.offsetY = ClampToInt32(static_cast<int64_t>(y) - corner.top);
        return true;
    };
    if (g.upButton.Contains(x, y)) {
        return set(CHART_HIT_SCROLL_LINE_UP, g.upButton);
    }
    if (g.downButton.Contains(x, y)) {
        return set(CHART_HIT_SCROLL_LINE_DOWN, g.downButton);
    }
    // Within the track column, the thumb is tried first. The part above the thumb pages up and the
    // part below it pages down. All of these ranges are half-open, so the thumb's top row belongs
    // to the thumb and its bottom row to page down.
    if (x >= g.track.left && x < g.track.right) {
        if (y >= g.thumb.top && y < g.thumb.bottom) {
            return set(CHART_HIT_SCROLL_THUMB, g.thumb);
        }
        if (y >= g.track.top && y < g.thumb.top) {
            return set(CHART_HIT_SCROLL_PAGE_UP, g.track);
        }
        if (y >= g.thumb.bottom && y < g.track.bottom) {
            return set(CHART_HIT_SCROLL_PAGE_DOWN, g.track);
        }
    }
    if (g.strip.Contains(x, y)) {
        return set(CHART_HIT_SCROLL_STRIP, g.strip);
    }
    return false;
}

ChartRect CChartRenderer::GetSelectionFrame(bool applyDragTransform) const {
    ChartViewLayout layout;
    if (!viewState_ || !ComputeLayout(*viewState_, layout)) {
        return {};
    }
    // The bounds start inverted, so the first non-empty rect sets all four.
    int64_t left = std::numeric_limits<int64_t>::max();
    int64_t top = std::numeric_limits<int64_t>::max();
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t bottom = std::numeric_limits<int64_t>::min();
    for (const auto& object : viewState_->selection) {
        const ChartRect r = GetObjectRect(object, &layout, applyDragTransform);
        if (r.IsEmpty()) {
            continue;
        }
        left = std::min<int64_t>(left, r.left);
        top = std::min<int64_t>(top, r.top);
        right = std::max<int64_t>(right, r.right);
        bottom = std::max<int64_t>(bottom, r.bottom);
    }
    // left is still greater than right only when no selected object had a non-empty rect.
    if (left > right) {
        return {};
    }
    // Every bound came from an int32 rect, so the casts lose nothing.
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
}

bool CChartRenderer::HitSelectionFrame(int32_t x, int32_t y, ChartHitInfo& hit) const {
    if (viewState_->selection.empty()) {
        return false;
    }
    const ChartRect frame = GetSelectionFrame(false);
    if (frame.IsEmpty()) {
        return false;
    }
    // 64-bit arithmetic: the frame of objects far off screen may reach the ends of the int32 range.
    const int64_t cx = (static_cast<int64_t>(frame.left) + frame.right) / 2;
    // Clamps a handle computed in 64 bits back into the int32 range of a ChartRect.
    auto zone = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        return ChartRect{ClampToInt32(l), ClampToInt32(t), ClampToInt32(r), ClampToInt32(b)};
    };
    // Unlike the scroll-bar hits, relative values and offsets here are measured within the rect
    // that matched, whether a handle or the whole frame.
    auto set = [&](ChartHitKind kind, const ChartRect& r) {
        hit.hit = true;
        hit.kind = kind;
        hit.relativeX = Fraction(x, r.left, r.right);
        hit.relativeY = Fraction(y, r.top, r.bottom);
        hit.offsetX = ClampToInt32(static_cast<int64_t>(x) - r.left);
        hit.offsetY = ClampToInt32(static_cast<int64_t>(y) - r.top);
        return true;
    };
    // The handles are tried before the frame, so they win even where they lie inside it. On a
    // frame less than about 8 DIPs tall the two handles overlap, and the top one wins.
    const ChartRect topHandle =
        zone(cx - 4, static_cast<int64_t>(frame.top) - 4, cx + 4, static_cast<int64_t>(frame.top) + 4);
    if (topHandle.Contains(x, y)) {
        return set(CHART_HIT_SELECTION_TOP, topHandle);
    }
    const ChartRect bottomHandle =
        zone(cx - 4, static_cast<int64_t>(frame.bottom) - 4, cx + 4, static_cast<int64_t>(frame.bottom) + 4);
    if (bottomHandle.Contains(x, y)) {
        return set(CHART_HIT_SELECTION_BOTTOM, bottomHandle);
    }
    if (frame.Contains(x, y)) {
        return set(CHART_HIT_SELECTION, frame);
    }
    return false;
}

bool CChartRenderer::HitEvents(const ChartViewLayout& layout, int32_t x, int32_t y, ChartHitInfo& hit) const {
    const ChuniChart& chart = *Chart();
    const int64_t right = layout.laneRight;
    const int64_t left = layout.laneLeft;
    const int64_t px = x;
    const int64_t py = y;

    // Reference images are tried before every marker. Each occupies a 10-DIP column from 10 to 20
    // DIPs right of the lanes, between the rows of its start and end ticks.
    for (const auto& image : chart.referenceImages) {
        if (!image) {
            continue;
        }
        const int64_t end = static_cast<int64_t>(image->tick) + image->length;
        if (!layout.SpanVisible(std::min<int64_t>(image->tick, end), std::max<int64_t>(image->tick, end))) {
            continue;
        }
        if (px < right + 10 || px >= right + 20) {
            continue;
        }
        // top is the end tick's row and bottom the start tick's row.
        const int64_t top = layout.TickToY(static_cast<double>(end));
        const int64_t bottom = layout.TickToY(image->tick);
        const float rel =
            Fraction(static_cast<double>(py), static_cast<double>(top), static_cast<double>(bottom));
        // The 20 DIPs inside each end form an edge. The image has a body only when it is taller
        // than 40 DIPs. For example, with top 100 and bottom 300, a point at 110 hits the edge
        // with offsetY 10, and a point at 200 hits the body with offsetY -100.
        const bool edge = (py >= top && py < top + 20) || (py >= bottom - 20 && py < bottom);
        if (edge) {
            hit.hit = true;
            hit.kind = CHART_HIT_REFERENCE_IMAGE_EDGE;
            hit.object = image;
            hit.relativeX = 0.5f;
            hit.relativeY = rel;
            hit.offsetX = 0;
            // The offset is measured from whichever end the point is nearer to.
            hit.offsetY = ClampToInt32(rel < 0.5f ? py - top : py - bottom);
            return true;
        }
        if (bottom - top > 40 && py >= top + 20 && py < bottom - 20) {
            hit.hit = true;
            hit.kind = CHART_HIT_REFERENCE_IMAGE;
            hit.object = image;
            hit.relativeX = 0.5f;
            hit.relativeY = rel;
            hit.offsetX = 0;
            hit.offsetY = ClampToInt32(py - bottom);
            return true;
        }
    }

    // A marker occupies the 20 DIPs just above its tick's line, half-open in both axes, so the
    // line itself does not match.
    auto marker = [&](ChartHitKind kind, const std::shared_ptr<ChuniChartObject>& object, int32_t tick,
                      int64_t xLow, int64_t xHigh) {
        if (!layout.TickVisible(tick) || px < xLow || px >= xHigh) {
            return false;
        }
        const int64_t ty = layout.TickToY(tick);
        if (py < ty - 20 || py >= ty) {
            return false;
        }
        hit.hit = true;
        hit.kind = kind;
        hit.object = object;
        hit.relativeX = 0.5f;
        hit.relativeY = 0.5f;
        hit.offsetX = 0;
        hit.offsetY = ClampToInt32(py - ty);
        return true;
    };
    for (const auto& e : chart.bpmEvents) {
        // The BPM, timeline and note-speed columns all start at the lanes' right edge and reach
        // 50, 100 and 150 DIPs wide. Where they overlap, the type tried first wins.
        if (e && marker(CHART_HIT_BPM, e, e->tick, right, right + 50)) {
            return true;
        }
    }
    const int32_t timeline = CurrentTimeline();
    for (const auto& e : chart.timelineEvents) {
        // Only events on the current timeline can be hit.
        if (e && e->timeline == timeline && marker(CHART_HIT_TIMELINE, e, e->tick, right, right + 100)) {
            return true;
        }
    }
    for (const auto& e : chart.noteSpeedEvents) {
        if (e && marker(CHART_HIT_NOTE_SPEED, e, e->tick, right, right + 150)) {
            return true;
        }
    }
    for (const auto& e : chart.beatEvents) {
        // Beat events sit left of the lanes, between 86 and 32 DIPs from the left edge, on the row
        // of their measure's first tick.
        if (e && marker(CHART_HIT_BEAT, e, chart.MeasureToTick(e->measure), left - 86, left - 32)) {
            return true;
        }
    }
    return false;
}

ChartHitInfo CChartRenderer::HitTest(int32_t x, int32_t y, const NoteKindFilter& filter, int32_t hitMode,
                                     bool ignoreSelection) {
    // The returned record always carries the point and its chart position, even when nothing is
    // hit.
    ChartHitInfo hit;
    if (!Ready()) {
        return hit;
    }
    hit.position = PointToChartPosition(x, y);
    hit.pointX = x;
    hit.pointY = y;
    ChartViewLayout layout;
    ComputeLayout(*viewState_, layout);

    // The scroll bar answers even during playback; every other test is skipped while playing.
    if (HitScrollBar(layout, x, y, hit)) {
        return hit;
    }
    if (viewState_->playing) {
        return hit;
    }
    if (!ignoreSelection && HitSelectionFrame(x, y, hit)) {
        return hit;
    }
    for (const auto& floating : document_->floatingObjects) {
        if (floating && floating->HitTest(layout, hit, static_cast<float>(x), static_cast<float>(y))) {
            return hit;
        }
    }

    // frameRoots_ is a member reused by each hit test. The probe writes straight into hit, so the
    // first sub-test that matches leaves its data there.
    QueryRoots(layout, frameRoots_);
    const Probe probe{layout, x, y, hit.position.exactLane, filter, hit};
    for (const SubTestStep& step : OrderForMode(hitMode)) {
        // A step with a nonzero kind is skipped when the filter hides that kind. Steps with kind 0
        // always run.
        if (step.kind != 0 && !filter.KindVisible(step.kind)) {
            continue;
        }
        if (RunSubTest(step.test, probe, frameRoots_)) {
            return hit;
        }
    }
    if (LongBodies(probe, frameRoots_)) {
        return hit;
    }
    // The result is not needed: HitEvents fills hit only on a match, and hit is returned either
    // way.
    HitEvents(layout, x, y, hit);
    return hit;
}

ChartHitInfo CChartRenderer::HitTestSelectedRange(int32_t x, int32_t y) const {
    ChartHitInfo hit;
    if (!Ready()) {
        return hit;
    }
    hit.position = PointToChartPosition(x, y);
    hit.pointX = x;
    hit.pointY = y;
    ChartViewLayout layout;
    ComputeLayout(*viewState_, layout);
    const CTovalundViewState& s = *viewState_;
    // The range covers whole lanes. Lanes 3 and 5 give edges at lanes 3 and 6, so the higher lane
    // is included fully. The tick rows are ordered so either end can be the larger one.
    const int32_t laneLow = std::min(s.rangeLaneA, s.rangeLaneB);
    const int32_t laneHigh = std::max(s.rangeLaneA, s.rangeLaneB);
    const int64_t left = ChartViewLayout::Trunc(layout.LaneToXd(laneLow));
    const int64_t right = ChartViewLayout::Trunc(layout.LaneToXd(static_cast<double>(laneHigh) + 1.0));
    const int64_t ya = layout.TickToY(s.rangeTickA);
    const int64_t yb = layout.TickToY(s.rangeTickB);
    const int64_t top = std::min(ya, yb);
    const int64_t bottom = std::max(ya, yb);
    // Every bound is inclusive.
    if (x < left || x > right || y < top || y > bottom) {
        return hit;
    }
    hit.hit = true;
    hit.kind = CHART_HIT_SELECTION;
    hit.objectRect = {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
    hit.relativeX = Fraction(x, static_cast<double>(left), static_cast<double>(right));
    hit.relativeY = Fraction(y, static_cast<double>(top), static_cast<double>(bottom));
    hit.offsetX = ClampToInt32(x - left);
    hit.offsetY = ClampToInt32(y - top);
    return hit;
}

int32_t CChartRenderer::CollectNotesInRect(std::vector<std::shared_ptr<ChuniChartObject>>& list,
                                           const ChuniNotePtr& parent, const NoteKindFilter& filter,
                                           bool pickSingleNotes) {
    list.clear();
    if (!Ready() || !viewState_->bandVisible) {
        return 0;
    }
    const ChuniChart& chart = *Chart();
    const CTovalundViewState& s = *viewState_;
    // The band's lanes are floats, while the note test uses whole lanes. The low end is truncated
    // and the high end is truncated plus one, so a band from 2.7 to 5.2 accepts notes lying within
    // lanes 2 to 6.
    const float laneLowF = std::min(s.bandStartLane, s.bandEndLane);
    const float laneHighF = std::max(s.bandStartLane, s.bandEndLane);
    const int64_t laneMin = TruncateToInt32(laneLowF);
    const int64_t laneMax = static_cast<int64_t>(TruncateToInt32(laneHighF)) + 1;
    const int64_t tickMin = std::min(s.bandStartTick, s.bandEndTick);
    const int64_t tickMax = std::max(s.bandStartTick, s.bandEndTick);

    // With a parent, only its children's trees are searched; otherwise the whole chart is
    // searched.
    const ChuniNoteList& searched = parent ? parent->children : chart.notes;
    if (pickSingleNotes) {
        // Every note in the searched trees is judged on its own: its tick must lie inside the
        // band, and its lanes must fit. A CLICK note spans all lanes, so it fits only when the
        // band covers lanes 0 through 16.
        ForEachNoteRecursive(searched, [&](const ChuniNotePtr& note) {
            if (!NoteTreePassesFilter(*note, filter) || note->tick < tickMin || note->tick > tickMax) {
                return;
            }
            const bool lanesFit =
                note->kind == NoteKind::CLICK
                    ? (laneMin <= 0 && laneMax >= 16)
                    : (note->x >= laneMin && static_cast<int64_t>(note->x) + note->width <= laneMax);
            if (lanesFit) {
                list.push_back(note);
            }
        });
    } else {
        for (const auto& note : searched) {
            if (!note || !NoteTreePassesFilter(*note, filter)) {
                continue;
            }
            int32_t box[4] = {0, 0, 0, 0};
            GetNoteTreeBounds(*note, box, false);
            // A tree is taken only when its whole bounding box fits inside the band. When it is
            // taken, every note in it is added, root first, whatever each note's own kind.
            if (box[0] >= laneMin && box[2] <= laneMax && box[1] >= tickMin && box[3] <= tickMax) {
                ForEachNoteRecursive({note}, [&](const ChuniNotePtr& n) { list.push_back(n); });
            }
        }
    }

    if (filter.EventsVisible()) {
        ChartViewLayout layout;
        ComputeLayout(s, layout);
        // Events are compared on screen against the band's exact float lane edges, not the widened
        // whole-lane bounds used for notes.
        const int64_t left = ChartViewLayout::Trunc(layout.LaneToXd(laneLowF));
        const int64_t right = ChartViewLayout::Trunc(layout.LaneToXd(laneHighF));
        // The higher tick gives the upper row, so top comes from tickMax and bottom from tickMin.
        const int64_t top = layout.TickToY(static_cast<double>(tickMax));
        const int64_t bottom = layout.TickToY(static_cast<double>(tickMin));
        auto inside = [&](const std::shared_ptr<ChuniChartObject>& object) {
            const ChartRect r = GetObjectRect(object, &layout, false);
            return !r.IsEmpty() && r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
        };
        const int32_t timeline = CurrentTimeline();
        for (const auto& e : chart.timelineEvents) {
            if (e && e->timeline == timeline && inside(e)) {
                list.push_back(e);
            }
        }
        for (const auto& e : chart.noteSpeedEvents) {
            if (e && inside(e)) {
                list.push_back(e);
            }
        }
        for (const auto& e : chart.bpmEvents) {
            if (e && inside(e)) {
                list.push_back(e);
            }
        }
        for (const auto& e : chart.beatEvents) {
            if (e && inside(e)) {
                list.push_back(e);
            }
        }
    }
    // The count is clamped into the int32 range.
    return ClampToInt32(static_cast<int64_t>(list.size()));
}
