// The front view's renderer: its layout and height zoom, the chart position under a point, the hit test
// of the notes at the cursor and the frame it paints, probed at places computed from the front layout.

#include "chart/NoteKinds.h"
#include "render/CChartRendererFrontView.h"
#include "render/ChartRendererResources.h"
#include "tests/render/RenderFixture.h"

#include <QFontMetrics>
#include <QRawFont>

#include <cmath>

namespace {

// Checks the front view renderer, which spreads the sixteen lanes across the pane and the air
// heights 0..360 up it, against values derived from its own layout. The fixture attaches the
// renderer to a fresh chart and a 400 x 300 view state whose cursor sits at tick 1920, so every
// hit test and every painted mark concerns notes at or near that tick. Notes enter through the
// chart, and the curve cache is rebuilt after each one. Probe points come from ComputeFrontLayout
// rather than fixed pixels, and frames are painted into an image whose pixels are compared with
// exact colours.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets googletest print an Rgb when an expectation on colours fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Drops alpha, so that colours compare on red, green and blue only.
Rgb PixelAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

// The colours the renderer is expected to paint. kBlack is what the pane shows where nothing is
// drawn, which differs from the darkGray that Frame fills in first.
const Rgb kBlack{0, 0, 0};
const Rgb kStrongGrid{85, 85, 85};
const Rgb kWeakGrid{34, 34, 34};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kOutline{204, 204, 204};
const Rgb kMagenta{255, 0, 255};
const Rgb kViolet{94, 0, 255};
const Rgb kPink{255, 87, 171};

class FrontView : public ::testing::Test {
protected:
    // The three pointers tie the view state to fields of the global app state. Tests can therefore
    // switch the snap, the control-point toggle and the timeline by writing to GetAppState(),
    // without touching state.
    void SetUp() override {
        doc.chart = ChuniChart::Create();
        state = std::make_shared<CTovalundViewState>();
        state->width = 400;
        state->height = 300;
        state->cursorTick = 1920;
        AppState& app = GetAppState();
        state->snapTick = &app.SnapTick;
        state->showControlPoints = &app.ShowControlPoints;
        state->currentTimeline = &app.TimelineIndex;
        renderer.Attach(state, nullptr, &doc);
    }

    // Recomputed on each call from the current width, height and zoom, so X and Y follow any
    // change made earlier in a test.
    FrontViewLayout Layout() {
        FrontViewLayout layout;
        EXPECT_TRUE(renderer.ComputeFrontLayout(layout));
        return layout;
    }
    int32_t X(double lane) { return Layout().LaneToX(lane); }
    int32_t Y(double height) { return Layout().HeightToY(height); }
    // The argument order is the reverse of SetZoom's. SetZoom may clamp the offset, which here
    // changes only this local copy; the renderer keeps the clamped value.
    void Zoom(int32_t level, int32_t offset) { renderer.SetZoom(offset, level); }

    // The curve cache is rebuilt over all notes after every add, so the renderer also sees the new
    // note's curve.
    void Add(const ChuniNotePtr& root) {
        doc.chart->AddNote(root);
        ChuniChart::UpdateCurveCache(doc.chart->notes);
    }
    // An AIR-SLIDE standing on a TAP; returns its begin note.
    ChuniNotePtr AirSlide(int32_t tick, int32_t x, int32_t width, int32_t height,
                          std::initializer_list<Piece> pieces) {
        // Only the TAP is added to the chart; the AIR-SLIDE is reached as its child.
        auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, tick, x, width);
        auto begin = MakeLong(NoteKind::AIRSLIDE, tick, x, width, pieces, height);
        tap->AddChild(begin);
        Add(tap);
        return begin;
    }
    ChuniNotePtr AirCrush(int32_t tick, int32_t x, int32_t width, int32_t height,
                          std::initializer_list<Piece> pieces) {
        auto begin = MakeLong(NoteKind::AIRCRUSH, tick, x, width, pieces, height);
        Add(begin);
        return begin;
    }

    // The note hit at an exact lane and an air height, moved by dy DIPs.
    ChartHitInfo HitAt(double lane, double height, int dy = 0) {
        // 17 DIPs per lane holds for the default width 400: (336 - 64) / 16.
        const int32_t x = Layout().laneLeft + static_cast<int32_t>(std::lround(lane * 17.0));
        return renderer.HitTest(x, Y(height) + dy);
    }

    QImage Frame() {
        EnsureGuiApplication();
        // The darkGray fill leaves any pixel the renderer never paints distinct from its black.
        // With antialiasing off, edges get exact colours. The render target is cleared before the
        // painter ends, so the renderer does not hold a finished painter.
        QImage image(state->width, state->height, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        renderer.CreateDeviceResources();
        renderer.SetAntialias(false);
        renderer.SetRenderTarget(&painter);
        renderer.Draw();
        renderer.SetRenderTarget(nullptr);
        painter.end();
        return image;
    }

    AppStateGuard appState;
    CTovalundDoc doc;
    CTovalundViewStatePtr state;
    CChartRendererFrontView renderer;
};

// ---- Layout, zoom and positions ----

TEST_F(FrontView, LanesAreCentredAndHeightsRunFromTheBottomUp) {
    // At zoom 0 the 252 DIPs from the bottom (276) to the top (24) hold heights 0..360, 0.7 DIP
    // each, so height 180 lands at 276 - 126 = 150. Each level halves the shown span (180, 90, 45,
    // then 22.5 at level 4), and the negated offset is the lowest height shown.
    struct Case {
        int32_t width, height, level, offset;
        int32_t laneLeft, laneRight, bottom;
        std::vector<std::pair<int32_t, int32_t>> heightToY;
    };
    const Case cases[] = {
        {400, 300, 0, 0, 64, 336, 276, {{0, 276}, {180, 150}, {360, 24}}},
        // Zoom 1 shows heights 180..360 with the lowest offset.
        {400, 300, 1, -180, 64, 336, 276, {{180, 276}, {270, 150}, {360, 24}}},
        {400, 300, 2, -90, 64, 336, 276, {{90, 276}, {135, 150}}},
        // 22 (360 / 16, truncated) + 338 = 360 lies 0.4 DIP below the top's 22.5.
        {400, 300, 4, -338, 64, 336, 276, {{338, 276}, {360, 30}}},
        {800, 600, 0, 0, 64, 736, 576, {{0, 576}, {180, 300}, {360, 24}}},
        {200, 50, 0, 0, 50, 150, 40, {{0, 40}, {360, 24}}},
        {129, 100, 0, 0, 14, 114, 76, {{180, 50}}},
    };
    for (const Case& c : cases) {
        state->width = c.width;
        state->height = c.height;
        Zoom(c.level, c.offset);
        const FrontViewLayout l = Layout();
        EXPECT_EQ(l.laneLeft, c.laneLeft) << c.width;
        EXPECT_EQ(l.laneRight, c.laneRight) << c.width;
        EXPECT_EQ(l.top, 24);
        EXPECT_EQ(l.bottom, c.bottom) << c.height;
        for (const auto& [h, y] : c.heightToY) {
            EXPECT_EQ(l.HeightToY(h), y)
                << c.width << "x" << c.height << " zoom " << c.level << " height " << h;
        }
    }
}

TEST_F(FrontView, SetZoomRaisesTheOffsetToTheLevelsLowest) {
    struct Case {
        int32_t offset, level;
        int32_t expectedOffset, expectedLevel;
    };
    // The lowest offset is minus (360 - span): -(360 - 90) = -270 at level 2, -(360 - 45) = -315
    // at level 3, and -(360 - 22) = -338 at level 4, where the span is truncated to 22.
    const Case cases[] = {
        {0, 0, 0, 0},       {-100, 0, 0, 0}, // zoom 0 is pinned to 0
        {-100, 1, -100, 1}, {-300, 1, -180, 1}, {-300, 2, -270, 2}, {-400, 3, -315, 3}, {-400, 4, -338, 4},
        {-10, 3, -10, 3},   {-400, 7, -338, 4}, {-50, -1, 0, 0}, // levels outside 0..4 act as the nearest
        {20, 2, 0, 2},                                           // the offset is never positive
    };
    for (const Case& c : cases) {
        // SetZoom writes the clamped offset back through its first argument, which is also what
        // HeightOffset then reports.
        int32_t offset = c.offset;
        renderer.SetZoom(offset, c.level);
        EXPECT_EQ(offset, c.expectedOffset) << c.offset << " at " << c.level;
        EXPECT_EQ(renderer.HeightOffset(), c.expectedOffset);
        EXPECT_EQ(renderer.HeightZoomLevel(), c.expectedLevel);
    }
}

TEST_F(FrontView, APointGivesItsLaneTheSnappedHeightAndTheCursorTick) {
    state->cursorTick = 1234; // not on any snap: the front view does not snap ticks
    struct Case {
        int32_t level, offset, y;
        int32_t height;
    };
    // y 147 is 129/252 of the way from the bottom (276) to the top (24).
    const Case cases[] = {
        {0, 0, 24, 360},     {0, 0, 10, 360},  {0, 0, 276, 0},
        {0, 0, 290, 0},      {0, 0, 150, 180}, {0, 0, 147, 180}, // 184.3 snaps down to 180
        {2, -100, 147, 145},                                     // 146.1 in steps of 5
        {3, -200, 147, 223},                                     // 223.0 in steps of 1
        {4, -338, 147, 350},                                     // 349.5 rounds to 350
        {4, -338, 24, 360},                                      // 360.5 is clamped
    };
    // The raw height is -offset + (276 - y) / 252 * span. At zoom 3 with offset -200, that is 200
    // + 129/252 * 45 = 223.04. Points above the top (y 10) and below the bottom (y 290) clamp to
    // 360 and 0.
    for (const Case& c : cases) {
        Zoom(c.level, c.offset);
        const ChartPointPosition p = renderer.PointToChartPosition(174, c.y);
        EXPECT_EQ(p.height, c.height) << "zoom " << c.level << " y " << c.y;
        // The tick is the cursor's whatever y is, and snapping leaves it alone.
        EXPECT_EQ(p.tick, 1234);
        EXPECT_EQ(p.snappedTick, 1234);
    }
    struct LaneCase {
        int32_t x;
        float exactLane;
        int32_t lane, laneCeil;
    };
    // exactLane = (x - 64) / 17 stays unclamped, while lane and laneCeil are clamped to 0..15. For
    // x 330 the lane is 15.65, whose ceiling 16 becomes 15; x 10 gives -3.18, which becomes 0.
    for (const LaneCase& c :
         {LaneCase{174, 110.0f / 17.0f, 6, 7}, LaneCase{64, 0.0f, 0, 0}, LaneCase{10, -54.0f / 17.0f, 0, 0},
          LaneCase{336, 16.0f, 15, 15}, LaneCase{330, 266.0f / 17.0f, 15, 15}}) {
        const ChartPointPosition p = renderer.PointToChartPosition(c.x, 150);
        EXPECT_FLOAT_EQ(p.exactLane, c.exactLane) << c.x;
        EXPECT_EQ(p.lane, c.lane) << c.x;
        EXPECT_EQ(p.laneFloor, c.lane) << c.x;
        EXPECT_EQ(p.laneCeil, c.laneCeil) << c.x;
    }
    // Once detached, the renderer returns a default position and reports no hit.
    renderer.Detach();
    EXPECT_EQ(renderer.PointToChartPosition(174, 147), ChartPointPosition());
    EXPECT_FALSE(renderer.HitTest(174, 147).hit);
}

// ---- Hit tests ----

TEST_F(FrontView, OnlyTheNotesAtTheCursorTickAreHitAndNoCrushRelay) {
    const auto crush =
        AirCrush(1920, 2, 4, 80, {{LongAttribute::ST, 2400, 2, 4}, {LongAttribute::EN, 2880, 2, 4}});
    // A crush whose relay lies at the cursor, and one whose end does.
    AirCrush(1440, 8, 4, 160, {{LongAttribute::ST, 1920, 8, 4, 160}, {LongAttribute::EN, 2400, 8, 4, 160}});
    // children.back() is the EN note at 1920; it answers, not the crush's begin at 1440.
    const auto crushEnd = AirCrush(1440, 0, 2, 40, {{LongAttribute::EN, 1920, 0, 2, 40}})->children.back();
    const auto slide = AirSlide(1920, 12, 4, 200, {{LongAttribute::EN, 2400, 12, 4, 240}});
    // An AIR-SLIDE step 30 ticks from the cursor.
    AirSlide(1440, 12, 4, 280,
             {{LongAttribute::ST, 1950, 12, 4, 280}, {LongAttribute::EN, 2400, 12, 4, 280}});

    struct Case {
        double lane, height;
        int dy;
        ChuniNotePtr expected;
        float relativeX;
    };
    // relativeX = (lane - note x) / width, so lane 4 on the crush at 2 with width 4 gives 0.5.
    // Lanes 2 and 6 are inclusive and there are 4 DIPs of vertical slack; one DIP past lane 6, or
    // 5 DIPs off the line, misses.
    const Case cases[] = {
        {4.0, 80, 0, crush, 0.5f},    {2.0, 80, 4, crush, 0.0f},
        {6.0, 80, -4, crush, 1.0f},   {6.0, 80, -5, nullptr, 0},
        {2.0, 80, 5, nullptr, 0},     {6.0 + 1.0 / 17.0, 80, 0, nullptr, 0},
        {10.0, 160, 0, nullptr, 0}, // the crush relay at the cursor
        {1.0, 40, 0, crushEnd, 0.5f}, {14.0, 200, 0, slide, 0.5f},
        {14.0, 280, 0, nullptr, 0}, // the step 30 ticks away
    };
    for (const Case& c : cases) {
        const ChartHitInfo hit = HitAt(c.lane, c.height, c.dy);
        if (!c.expected) {
            EXPECT_FALSE(hit.hit) << c.lane << " at " << c.height << " + " << c.dy;
            EXPECT_EQ(hit.kind, CHART_HIT_NONE);
            continue;
        }
        ASSERT_TRUE(hit.hit) << c.lane << " at " << c.height << " + " << c.dy;
        EXPECT_EQ(hit.kind, CHART_HIT_FRONT_NOTE);
        EXPECT_EQ(hit.object, c.expected);
        EXPECT_FLOAT_EQ(hit.relativeX, c.relativeX);
        EXPECT_EQ(hit.relativeY, 0.0f);
        // offsetX is measured from the note's left edge and offsetY from its height line, which is
        // why offsetY equals dy.
        EXPECT_EQ(hit.offsetX, hit.pointX - X(c.expected->x));
        EXPECT_EQ(hit.offsetY, c.dy);
        EXPECT_EQ(hit.position.tick, 1920);
    }
}

// At one place a crush answers before a slide, and of two equal notes the one added later answers.
TEST_F(FrontView, CrushesComeBeforeSlidesAndLaterNotesBeforeEarlierOnes) {
    const auto slide = AirSlide(1920, 4, 4, 120, {{LongAttribute::EN, 2400, 4, 4}});
    const auto first = AirCrush(1920, 4, 4, 120, {{LongAttribute::EN, 2400, 4, 4}});
    EXPECT_EQ(HitAt(6, 120).object, first);
    const auto second = AirCrush(1920, 4, 4, 120, {{LongAttribute::EN, 2400, 4, 4}});
    EXPECT_EQ(HitAt(6, 120).object, second);
    const auto slide2 = AirSlide(1920, 10, 4, 120, {{LongAttribute::EN, 2400, 10, 4}});
    EXPECT_EQ(HitAt(12, 120).object, slide2);
    const auto slide3 = AirSlide(1920, 10, 4, 120, {{LongAttribute::EN, 2400, 10, 4}});
    EXPECT_EQ(HitAt(12, 120).object, slide3);
    // With the crushes gone, the slide under them answers.
    doc.chart->notes.erase(
        std::remove_if(doc.chart->notes.begin(), doc.chart->notes.end(),
                       [](const ChuniNotePtr& n) { return n->kind == NoteKind::AIRCRUSH; }),
        doc.chart->notes.end());
    EXPECT_EQ(HitAt(6, 120).object, slide);
}

// The LC child answers because the frame shows it. Hiding control points or playing removes it.
// Setting TimelineIndex to 1 brings in the crush on timeline 1, since state->currentTimeline
// points at that field.
TEST_F(FrontView, WhatTheFrameDoesNotShowCannotBePicked) {
    // An AIR-SLIDE whose control point lies at the cursor, and a crush on another timeline.
    const auto slide =
        AirSlide(1440, 2, 4, 120, {{LongAttribute::LC, 1920, 2, 4, 120}, {LongAttribute::EN, 2400, 2, 4}});
    const auto other = AirCrush(1920, 10, 4, 120, {{LongAttribute::EN, 2400, 10, 4}});
    other->timeline = 1;
    EXPECT_EQ(HitAt(4, 120).object, slide->children.front());
    EXPECT_FALSE(HitAt(12, 120).hit);

    GetAppState().ShowControlPoints = false;
    EXPECT_FALSE(HitAt(4, 120).hit);
    GetAppState().ShowControlPoints = true;
    state->playing = true;
    EXPECT_FALSE(HitAt(4, 120).hit);
    state->playing = false;

    GetAppState().TimelineIndex = 1;
    EXPECT_EQ(HitAt(12, 120).object, other);
}

// The moved crush spans lanes 9..13 at height 200 and is found at lane 11 there, with nothing run
// between the edit and the hit test.
TEST_F(FrontView, TheHitTestFollowsEditsOfTheChart) {
    const auto crush = AirCrush(1920, 2, 4, 80, {{LongAttribute::EN, 2400, 2, 4}});
    ASSERT_EQ(HitAt(4, 80).object, crush);
    doc.undoBuffer->BeginGroup();
    doc.MoveNote(crush, 9, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, 200, true);
    doc.CommitUndoGroup();
    EXPECT_FALSE(HitAt(4, 80).hit);
    EXPECT_EQ(HitAt(11, 200).object, crush);
    // A note added later, and one whose whole tree moved to the cursor.
    const auto later = AirCrush(3840, 0, 2, 300, {{LongAttribute::EN, 4000, 0, 2, 300}});
    // At tick 3840 the crush is far from the cursor; moving its tick to 1920 makes it answer.
    EXPECT_FALSE(HitAt(1, 300).hit);
    doc.undoBuffer->BeginGroup();
    doc.MoveNote(later, NOTE_VALUE_UNCHANGED, 1920, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, true);
    doc.CommitUndoGroup();
    EXPECT_EQ(HitAt(1, 300).object, later);
}

// ---- Drawing ----

TEST_F(FrontView, TheGridShowsLanesHeightsAndTheRedGround) {
    const QImage f = Frame();
    const int row = Y(20); // between the lines of heights 0 and 40
    // Lane lines sit at X(0)..X(16); even lanes get the strong colour and odd lanes the weak one.
    for (int i = 0; i <= 16; ++i) {
        EXPECT_EQ(PixelAt(f, X(i), row), i % 2 == 0 ? kStrongGrid : kWeakGrid) << "lane line " << i;
    }
    EXPECT_EQ(PixelAt(f, X(0.5), row), kBlack);
    // The ground at height 0 is red from the first lane to the last.
    EXPECT_EQ(PixelAt(f, X(0.5), Y(0)), kRed);
    EXPECT_EQ(PixelAt(f, X(15.5), Y(0)), kRed);
    EXPECT_EQ(PixelAt(f, X(0.5), Y(40)), kWeakGrid);
    EXPECT_EQ(PixelAt(f, X(0.5), Y(80)), kStrongGrid);
    EXPECT_EQ(PixelAt(f, X(0.5), Y(360)), kWeakGrid);
    EXPECT_EQ(PixelAt(f, X(0.5), Y(20)), kBlack); // no line between labels at zoom 0
    EXPECT_EQ(PixelAt(f, X(16) + 3, Y(80)), kBlack);

    // Zoom 2 labels every 2.0 with its lines; the ground lies below the pane with an offset.
    Zoom(2, -20);
    const QImage z = Frame();
    EXPECT_EQ(PixelAt(z, X(0.5), Y(40)), kWeakGrid);
    EXPECT_EQ(PixelAt(z, X(0.5), Y(60)), kWeakGrid);
    EXPECT_EQ(PixelAt(z, X(0.5), Y(80)), kStrongGrid);
    // Zoom 2 with offset -20 shows heights 20..110, so Y(0) = 276 + 20 * 2.8 = 332, below the
    // 300-DIP image. The loop confirms that no row of the image is red.
    EXPECT_GT(Y(0), 300);
    for (int y = 0; y < 300; ++y) {
        ASSERT_NE(PixelAt(z, X(0.5), y), kRed) << y;
    }
}

// The font checks confirm that every label character has a glyph, so the green pixels counted
// below come from drawn text.
TEST_F(FrontView, HeightLabelsAreDrawnWithRealGlyphs) {
    const QImage f = Frame();
    const QFont& font = renderer.GetResources()->labelFont;
    const QFontMetrics metrics(font);
    for (const QChar ch : QStringLiteral("0123456789.")) {
        EXPECT_TRUE(metrics.inFont(ch)) << QString(ch).toStdString();
    }
    EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(u'8')));
    // Green text right-aligned in the box left of the lanes, at 0.0, 8.0 and 36.0.
    const int right = Layout().laneLeft - 4;
    for (int h : {0, 80, 360}) {
        int green = 0;
        int rightmost = -1;
        for (int y = Y(h) - 6; y < Y(h) + 10; ++y) {
            for (int x = std::max(right - 64, 0); x < right; ++x) {
                if (PixelAt(f, x, y).g > 128 && PixelAt(f, x, y).r < 64) {
                    ++green;
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        EXPECT_GT(green, 10) << h;
        EXPECT_GE(rightmost, right - 6) << h;
    }
    // No label between two steps.
    int stray = 0;
    for (int x = std::max(right - 64, 0); x < right; ++x) {
        // Only exact kGreen is counted on the row of height 20, which lies between the labelled
        // heights 0 and 40.
        stray += PixelAt(f, x, Y(20)) == kGreen ? 1 : 0;
    }
    EXPECT_EQ(stray, 0);
}

// A mark's strength at a distance of d ticks is (1 - d/60) * 0.375 of its colour. At 59 ticks that
// is 0.375 / 60 ≈ 0.006, so about 1.6 of magenta's 255, which shows as red at most 4, equal to
// blue. At 60 ticks and beyond nothing shows.
TEST_F(FrontView, MarksNearTheCursorFadeWithTheirDistance) {
    // At the cursor: a begin (outlined) and an end (filled); 59 ticks away: an end, faint; 60 and 120
    // ticks away: nothing.
    AirSlide(1920, 0, 3, 220, {{LongAttribute::EN, 1979, 4, 3, 220}});
    AirSlide(1800, 8, 3, 220, {{LongAttribute::ST, 1860, 8, 3, 220}, {LongAttribute::EN, 1920, 12, 3, 220}});
    const QImage f = Frame();
    const int y = Y(220);
    // X(1.5) is the middle of lanes 0..3. The begin at the cursor has outline rows at y - 2 and y
    // + 2 and a left edge at X(0) + 1 around a black inside.
    EXPECT_EQ(PixelAt(f, X(1.5), y - 2), kOutline);
    EXPECT_EQ(PixelAt(f, X(1.5), y + 2), kOutline);
    EXPECT_EQ(PixelAt(f, X(0) + 1, y), kOutline);
    EXPECT_EQ(PixelAt(f, X(1.5), y), kBlack);
    EXPECT_EQ(PixelAt(f, X(1.5), y - 3), kBlack);
    // The end at the cursor on lanes 12..15 is filled with magenta inside its outline.
    EXPECT_EQ(PixelAt(f, X(13.5), y), kMagenta);
    EXPECT_EQ(PixelAt(f, X(13.5), y - 2), kOutline);

    const Rgb faint = PixelAt(f, X(5.5), y);
    EXPECT_NE(faint, kBlack);
    EXPECT_LE(faint.r, 4); // 0.375 / 60 of magenta
    EXPECT_EQ(faint.g, 0);
    EXPECT_EQ(faint.r, faint.b);
    // Lanes 8..11 hold the second slide's begin at 1800 and its ST at 1860, 120 and 60 ticks from
    // the cursor.
    for (double lane : {8.5, 9.5, 10.5}) {
        for (int dy = -3; dy <= 3; ++dy) {
            EXPECT_EQ(PixelAt(f, X(lane), y + dy), kBlack) << lane << " " << dy;
        }
    }
}

// The AT begin is filled violet, with a pink row at y - 2 inside the outline at y - 3. The other
// crush's ST at the cursor is also filled violet, although the hit test skips such relays.
TEST_F(FrontView, CrushMarksShowRelaysAndTheirAtBegins) {
    const auto begin =
        AirCrush(1920, 4, 4, 300, {{LongAttribute::ST, 1950, 4, 4, 260}, {LongAttribute::EN, 2400, 4, 4}});
    begin->extraFlag = NoteExtraFlag::AT;
    AirCrush(1800, 10, 4, 300, {{LongAttribute::ST, 1920, 10, 4, 300}, {LongAttribute::EN, 2400, 10, 4}});
    const QImage f = Frame();
    const int y = Y(300);
    EXPECT_EQ(PixelAt(f, X(5.5), y - 2), kPink);
    EXPECT_EQ(PixelAt(f, X(5.5), y - 3), kOutline);
    EXPECT_EQ(PixelAt(f, X(5.5), y), kViolet); // an AT note is filled
    EXPECT_EQ(PixelAt(f, X(11.5), y), kViolet);
    EXPECT_EQ(PixelAt(f, X(11.5), y - 2), kOutline);
    // The relay 30 ticks away at half strength of the faint share: (1 - 30/60) * 0.375 of violet.
    const Rgb relay = PixelAt(f, X(5.5), Y(260));
    // 255 * 0.1875 ≈ 47.8 and 94 * 0.1875 ≈ 17.6; the tolerance of 2 covers rounding.
    EXPECT_NEAR(relay.b, 255 * 0.1875, 2);
    EXPECT_NEAR(relay.r, 94 * 0.1875, 2);
}

// X(5.5) probes the LC point at 1920 on lanes 4..7 of the timeline-0 slide, and X(11.5) probes the
// timeline-2 begin on lanes 10..13. The outline row at y - 2 tells whether each mark is drawn.
TEST_F(FrontView, ControlPointsHideWithTheToggleAndDuringPlaybackAndOtherTimelinesNeverShow) {
    AirSlide(1900, 0, 3, 120, {{LongAttribute::LC, 1920, 4, 3, 120}, {LongAttribute::EN, 2000, 8, 3}});
    const auto other = AirSlide(1920, 10, 3, 120, {{LongAttribute::EN, 2400, 10, 3}});
    other->timeline = 2;
    const int y = Y(120);
    struct Case {
        bool show, playing;
        int32_t timeline;
        bool controlShown, otherShown;
    };
    for (const Case& c : {Case{true, false, 0, true, false}, Case{false, false, 0, false, false},
                          Case{true, true, 0, false, false}, Case{true, false, 2, false, true}}) {
        GetAppState().ShowControlPoints = c.show;
        GetAppState().TimelineIndex = c.timeline;
        state->playing = c.playing;
        const QImage f = Frame();
        EXPECT_EQ(PixelAt(f, X(5.5), y - 2) == kOutline, c.controlShown) << c.show << c.playing << c.timeline;
        EXPECT_EQ(PixelAt(f, X(11.5), y - 2) == kOutline, c.otherShown) << c.show << c.playing << c.timeline;
    }
}

TEST_F(FrontView, MarksOutsideTheShownHeightsAreNotDrawn) {
    AirSlide(1920, 0, 3, 200, {{LongAttribute::EN, 2400, 0, 3}});
    Zoom(1, 0); // heights 0..180
    // At zoom 1 with offset 0, height 200 lies above the top line at 24. Rows 0..23 staying black
    // shows the mark is not drawn above the lane area.
    EXPECT_LT(Y(200), 24);
    const QImage f = Frame();
    for (int y = 0; y < 24; ++y) {
        ASSERT_EQ(PixelAt(f, X(1.5), y), kBlack) << y;
    }
    Zoom(1, -100); // heights 100..280
    EXPECT_EQ(PixelAt(Frame(), X(1.5), Y(200) - 2), kOutline);
}

} // namespace
