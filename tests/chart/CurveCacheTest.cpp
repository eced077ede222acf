#include "chart/BezierCurve.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniNoteCurveCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<CurveSample>& Samples(const ChuniNotePtr& note) {
    static const std::vector<CurveSample> none;
    return note->curveCache ? note->curveCache->samples : none;
}

TEST(BezierCurve, DeCasteljau) {
    BezierCurve line({{0, 0}, {10, 20}});
    EXPECT_DOUBLE_EQ(line.Evaluate(0.25).x, 2.5);
    EXPECT_DOUBLE_EQ(line.Evaluate(0.25).y, 5.0);
    // Quadratic (0,0) (1,2) (2,0) at 0.5: (1, 1).
    BezierCurve arc({{0, 0}, {1, 2}, {2, 0}});
    EXPECT_DOUBLE_EQ(arc.Evaluate(0.5).x, 1.0);
    EXPECT_DOUBLE_EQ(arc.Evaluate(0.5).y, 1.0);
    EXPECT_DOUBLE_EQ(arc.Evaluate(0.5).y, 1.0); // the working copy does not disturb later calls
    BezierCurve single({{3, 4}});
    EXPECT_DOUBLE_EQ(single.Evaluate(0.7).x, 3.0);
}

TEST(CurveCache, StraightSlideAndAnchors) {
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto end = MakeNote(NoteKind::SLIDE, LongAttribute::EN, 480, 8, 4);
    slide->AddChild(end);
    ChuniChart::UpdateCurveCache({slide});
    const auto& s = Samples(slide);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].tick, 0);
    EXPECT_FLOAT_EQ(s[0].left, 0.0f);
    EXPECT_FLOAT_EQ(s[0].right, 0.25f);
    EXPECT_FLOAT_EQ(s[0].height, 5.0f);
    EXPECT_FALSE(s[0].anchor);
    EXPECT_EQ(s[0].nextAnchorTick, 480);
    EXPECT_FLOAT_EQ(s[0].nextAnchorLeft, 0.5f);
    EXPECT_FLOAT_EQ(s[0].nextAnchorRight, 0.75f);
    EXPECT_EQ(s[1].tick, 480);
    EXPECT_FLOAT_EQ(s[1].left, 0.5f);
    EXPECT_TRUE(s[1].anchor);
    EXPECT_EQ(s[1].nextAnchorTick, 480);
    EXPECT_FLOAT_EQ(s[1].nextAnchorLeft, 0.0f);
    // The end piece gets a cache with its own sample only.
    ASSERT_EQ(Samples(end).size(), 1u);
    EXPECT_EQ(Samples(end)[0].tick, 480);
}

TEST(CurveCache, CurvedSegmentSamplesTheBezier) {
    // One control point halfway, shifted right: the curve's left edge at s = 0.5 is
    // 0.25 * 0 + 0.5 * c + 0.25 * 8 where c is the control point's left edge.
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto control = MakeNote(NoteKind::SLIDE, LongAttribute::CC, 240, 10, 4);
    auto end = MakeNote(NoteKind::SLIDE, LongAttribute::EN, 480, 8, 4);
    slide->AddChildren({control, end});
    ChuniChart::UpdateCurveCache({slide});
    const auto& s = Samples(slide);
    ASSERT_EQ(s.size(), 130u);
    EXPECT_EQ(s[0].tick, 0);
    EXPECT_EQ(s[1].tick, 0); // the curve starts at the start point again
    EXPECT_FLOAT_EQ(s[1].left, 0.0f);
    // s = 64/128 = 0.5. Control point centre 12, half width 2: left 10, right 14; v = 0.5.
    // xL = 0.25*0 + 0.5*10 + 0.25*8 = 7; xR = 0.25*4 + 0.5*14 + 0.25*12 = 11; vL = 0.5.
    const CurveSample& mid = s[1 + 64];
    EXPECT_EQ(mid.tick, 240);
    EXPECT_FLOAT_EQ(mid.left, 7.0f / 16.0f);
    EXPECT_FLOAT_EQ(mid.right, 11.0f / 16.0f);
    EXPECT_FALSE(mid.anchor);
    EXPECT_EQ(mid.nextAnchorTick, 480);
    EXPECT_EQ(s.back().tick, 480);
    EXPECT_TRUE(s.back().anchor);
    // The last curve sample is s = 127/128, before the end.
    EXPECT_LT(s[128].tick, 480);
}

TEST(CurveCache, ClampsAndHeights) {
    // The curve swings left of lane 0 and narrows below a lane: left is clamped, width raised to 1 lane.
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 1);
    auto control = MakeNote(NoteKind::SLIDE, LongAttribute::CC, 100, 0, 1);
    control->x = -20;
    auto end = MakeNote(NoteKind::SLIDE, LongAttribute::EN, 200, 0, 1);
    slide->AddChildren({control, end});
    ChuniChart::UpdateCurveCache({slide});
    for (const auto& sample : Samples(slide)) {
        EXPECT_GE(sample.left, 0.0f);
        EXPECT_GE(sample.right - sample.left, 1.0f / 16.0f - 1e-6f);
    }

    // AIR-SLIDE heights run from 80 to 160 along the curve parameter: 5.0 to 10.0.
    auto air = MakeNote(NoteKind::AIRSLIDE, LongAttribute::BG, 0, 4, 4, 80);
    auto airControl = MakeNote(NoteKind::AIRSLIDE, LongAttribute::CC, 240, 4, 4, 80);
    auto airEnd = MakeNote(NoteKind::AIRSLIDE, LongAttribute::EX, 480, 4, 4, 160);
    air->AddChildren({airControl, airEnd});
    ChuniChart::UpdateCurveCache({air});
    const auto& a = Samples(air);
    ASSERT_EQ(a.size(), 130u);
    EXPECT_FLOAT_EQ(a[1].height, 5.0f);
    // At s = 0.5 the quadratic parameter curve 0, 0.5, 1 gives v = 0.5: height 120 / 16.
    EXPECT_FLOAT_EQ(a[65].height, 7.5f);
    EXPECT_FLOAT_EQ(a.back().height, 10.0f);
    EXPECT_TRUE(a.back().anchor);
}

TEST(CurveCache, RelayKindsAndOtherNotes) {
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto control = MakeNote(NoteKind::SLIDE, LongAttribute::LC, 240, 2, 4);
    auto step = MakeNote(NoteKind::SLIDE, LongAttribute::ST, 480, 4, 4);
    auto end = MakeNote(NoteKind::SLIDE, LongAttribute::EN, 960, 6, 4);
    slide->AddChildren({control, step, end});
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0, 0, 4);
    hold->AddChild(MakeNote(NoteKind::HOLD, LongAttribute::EN, 480, 0, 4));
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4);
    auto crush = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
    crush->AddChildren({MakeNote(NoteKind::AIRCRUSH, LongAttribute::CC, 100, 1, 4),
                        MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 200, 2, 4)});
    ChuniChart::UpdateCurveCache({slide, hold, tap, crush});

    const auto& s = Samples(slide);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FALSE(s[1].anchor); // LC is not an anchor
    EXPECT_EQ(s[1].nextAnchorTick, 480);
    EXPECT_TRUE(s[2].anchor);
    EXPECT_EQ(s[0].nextAnchorTick, 480);

    ASSERT_NE(hold->curveCache, nullptr);
    EXPECT_TRUE(hold->curveCache->samples.empty());
    EXPECT_EQ(tap->curveCache, nullptr);

    const auto& c = Samples(crush);
    ASSERT_EQ(c.size(), 3u); // own sample, then every child's, control points included, no curve
    for (const auto& sample : c) {
        EXPECT_FALSE(sample.anchor);
        EXPECT_EQ(sample.nextAnchorTick, 0);
    }
    EXPECT_EQ(crush->curveCache->note.lock(), crush);
}

TEST(CurveCache, ControlPointsOnTheSegmentStartGiveNoNaN) {
    // A curve segment whose closing piece sits at the same tick as its start: the parameter would be
    // 0/0. Every sample must stay a number and every tick the segment's tick.
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 480, 0, 4);
    slide->AddChildren({MakeNote(NoteKind::SLIDE, LongAttribute::CC, 480, 6, 4),
                        MakeNote(NoteKind::SLIDE, LongAttribute::EN, 480, 8, 4)});
    ChuniChart::UpdateCurveCache({slide});
    const auto& s = Samples(slide);
    ASSERT_EQ(s.size(), 130u);
    for (const auto& sample : s) {
        EXPECT_EQ(sample.tick, 480);
        EXPECT_FALSE(std::isnan(sample.left));
        EXPECT_FALSE(std::isnan(sample.right));
        EXPECT_FALSE(std::isnan(sample.height));
    }
}

TEST(CurveCache, RebuildReplacesSamples) {
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto end = MakeNote(NoteKind::SLIDE, LongAttribute::EN, 480, 8, 4);
    slide->AddChild(end);
    ChuniChart::UpdateCurveCache({slide});
    auto* cache = slide->curveCache.get();
    slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::CC, 240, 12, 4));
    ChuniChart::UpdateCurveCache({slide});
    EXPECT_EQ(slide->curveCache.get(), cache);
    EXPECT_EQ(Samples(slide).size(), 130u);
}

} // namespace
