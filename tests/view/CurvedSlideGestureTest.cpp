// The floating curved slide: the command that places it, its handles and toggles, the click that
// commits it and what it draws. The points come from a fake script that puts the slide's ends where
// the handles are (the shipped script is tested against the handles in tests/script).

#include "tests/view/GestureFixture.h"

#include "render/FloatingObjectCurvedSlide.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <functional>

namespace {

class CurvedSlideGestureTest : public GestureTest {
protected:
    CurvedSlideGestureTest() {
        // The start in the middle of the view: ticks -480 .. 7520 are visible.
        S().cursorTick = 1920;
    }

    FloatingObjectCurvedSlidePtr Place() {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(CommandId::InsertCurvedSlide, state));
        EXPECT_TRUE(state.enabled);
        EXPECT_TRUE(view->OnCommand(CommandId::InsertCurvedSlide));
        EXPECT_FALSE(doc.floatingObjects.empty());
        return doc.floatingObjects.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<FloatingObjectCurvedSlide>(doc.floatingObjects.back());
    }

    // The handles, found from the layout: the start handle on the start lane's left edge at the start,
    // the width handle on the right edge of the start, the end handle on the end lane's left edge at
    // the end, and the two toggles below the start, the vertical one to the right of the horizontal one.
    ClientPoint StartHandle(const FloatingObjectCurvedSlide& s) { return At(s.x, s.start); }
    ClientPoint WidthHandle(const FloatingObjectCurvedSlide& s) { return At(s.x + s.width, s.start); }
    ClientPoint EndHandle(const FloatingObjectCurvedSlide& s) {
        return At(s.x + s.xMove, s.start + s.length);
    }
    ClientPoint ToggleH(const FloatingObjectCurvedSlide& s) { return Offset(At(s.x, s.start), 7, 21); }
    ClientPoint ToggleV(const FloatingObjectCurvedSlide& s) { return Offset(At(s.x, s.start), 37, 21); }

    // A point far from the slide, on empty lanes.
    ClientPoint Elsewhere() { return At(8.5, 6000); }

    // The slide's fields as one record.
    static CurvedSlideShape ShapeOf(const FloatingObjectCurvedSlide& s) { return s.Shape(); }

    // One frame of the view, aliased so that pixels are exact.
    QImage Frame() {
        EnsureGuiApplication();
        QImage image(host.width, host.height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        R().CreateDeviceResources();
        R().SetAntialias(false);
        view->OnDraw(&painter);
        painter.end();
        return image;
    }
    static QRgb Pixel(const QImage& image, ClientPoint p) { return image.pixel(p.x, p.y) & 0xFFFFFFu; }

    std::vector<ChuniNotePtr> Slides() {
        std::vector<ChuniNotePtr> out;
        for (const auto& n : Chart().notes) {
            if (n->kind == NoteKind::SLIDE) {
                out.push_back(n);
            }
        }
        return out;
    }
    // The pieces of a SLIDE as (attribute, lane, width, tick), begin first.
    static std::vector<std::array<int32_t, 4>> Pieces(const ChuniNotePtr& begin) {
        std::vector<std::array<int32_t, 4>> out{{begin->longAttribute, begin->x, begin->width, begin->tick}};
        for (const auto& c : begin->children) {
            out.push_back({c->longAttribute, c->x, c->width, c->tick});
        }
        return out;
    }
};

TEST_F(CurvedSlideGestureTest, TheCommandPlacesADefaultSlideAtTheCursorAndRecordsNothing) {
    const size_t before = Steps();
    const auto first = Place();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShapeOf(*first), (CurvedSlideShape{1920, 480, 4, 12, 0, false, false}));
    EXPECT_EQ(first->objectId, 0);
    S().cursorTick = 3840;
    const auto second = Place();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc.floatingObjects.size(), 2u);
    EXPECT_EQ(doc.floatingObjects.front(), first);
    EXPECT_EQ(second->start, 3840);
    ExpectNoStep(before);
    EXPECT_TRUE(Chart().notes.empty());
    EXPECT_FALSE(doc.IsModified());
    // No script has run yet: the points are made when the slide is first drawn or committed.
    EXPECT_TRUE(curvedSlides.shapes.empty());

    // Not while playing.
    S().playing = true;
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(CommandId::InsertCurvedSlide, state));
    EXPECT_FALSE(state.enabled);
}

TEST_F(CurvedSlideGestureTest, EachHandleStartsTheHandleGestureWithItsCursor) {
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    namespace T = MouseActionType;
    struct Case {
        const char* what;
        ClientPoint at;
        int32_t gesture;
        int32_t cursor;
    };
    const Case cases[] = {
        {"start handle", StartHandle(*s), T::FloatingCurvedSlideHandle, CursorId::SizeAll},
        {"width handle", WidthHandle(*s), T::FloatingCurvedSlideHandle, CursorId::SizeWE},
        {"end handle", EndHandle(*s), T::FloatingCurvedSlideHandle, CursorId::SizeAll},
        {"horizontal toggle", ToggleH(*s), T::FloatingCurvedSlideHandle, CursorId::Hand},
        {"vertical toggle", ToggleV(*s), T::FloatingCurvedSlideHandle, CursorId::Hand},
        {"the slide's middle", At(8.0, 2160), T::FloatingCommit, CursorId::Arrow},
        {"empty lanes", Elsewhere(), T::FloatingCommit, CursorId::Arrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Move(c.at);
        ASSERT_FALSE(host.cursors.empty());
        EXPECT_EQ(host.cursors.back(), c.cursor);
        EXPECT_EQ(GestureAt(c.at), c.gesture);
        // A committing press cancelled before its button-up (Escape) takes the SLIDE back out, and the
        // slide floats again.
        EXPECT_EQ(doc.floatingObjects, (std::vector<FloatingObjectPtr>{s}));
        EXPECT_TRUE(Chart().notes.empty());
    }
    // Pressing a handle moves nothing by itself; pressing a toggle flips it at once.
    EXPECT_EQ(ShapeOf(*s), (CurvedSlideShape{1920, 480, 4, 12, 0, true, true}));
}

TEST_F(CurvedSlideGestureTest, DraggingTheHandlesReshapesTheSlide) {
    struct Case {
        const char* what;
        int32_t handle; // hit kind
        double lane;
        int32_t tick;
        CurvedSlideShape expected;
    };
    const Case cases[] = {
        {"start to lane 3 one measure later",
         CHART_HIT_CURVED_SLIDE_START,
         3,
         3840,
         {3840, 480, 4, 12, 3, false, false}},
        {"width to lane 10", CHART_HIT_CURVED_SLIDE_WIDTH, 10, 2880, {1920, 480, 10, 12, 0, false, false}},
        {"width onto the start lane",
         CHART_HIT_CURVED_SLIDE_WIDTH,
         0,
         1920,
         {1920, 480, 1, 12, 0, false, false}},
        {"width left of the field",
         CHART_HIT_CURVED_SLIDE_WIDTH,
         -3,
         1920,
         {1920, 480, 1, 12, 0, false, false}},
        {"end one measure later at lane 6",
         CHART_HIT_CURVED_SLIDE_END,
         6,
         3840,
         {1920, 1920, 4, 6, 0, false, false}},
        {"end below the start", CHART_HIT_CURVED_SLIDE_END, 12, 960, {1920, -960, 4, 12, 0, false, false}},
        {"end on the start's row", CHART_HIT_CURVED_SLIDE_END, 12, 1920, {1920, 1, 4, 12, 0, false, false}},
        {"end beyond the field", CHART_HIT_CURVED_SLIDE_END, 40, 2400, {1920, 480, 4, 15, 0, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.floatingObjects.clear();
        const auto s = Place();
        ASSERT_NE(s, nullptr);
        const ClientPoint from = c.handle == CHART_HIT_CURVED_SLIDE_START   ? StartHandle(*s)
                                 : c.handle == CHART_HIT_CURVED_SLIDE_WIDTH ? WidthHandle(*s)
                                                                            : EndHandle(*s);
        const size_t before = Steps();
        const int repaints = host.repaintsNow;
        Drag(from, {Offset(from, 3, -3), At(c.lane, c.tick)});
        EXPECT_EQ(ShapeOf(*s), c.expected);
        EXPECT_FALSE(s->upToDate);
        EXPECT_GT(host.repaintsNow, repaints); // each step shows at once
        ExpectNoStep(before);
        EXPECT_TRUE(Chart().notes.empty());
    }
}

TEST_F(CurvedSlideGestureTest, TheEndDraggedLeftOfTheStartMovesTheSlideLeft) {
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    Drag(StartHandle(*s), {At(10, 1920)});
    ASSERT_EQ(s->x, 10);
    Drag(EndHandle(*s), {At(4, 2400)});
    EXPECT_EQ(s->xMove, -6);
    Frame();
    ASSERT_FALSE(curvedSlides.shapes.empty());
    EXPECT_EQ(curvedSlides.shapes.back(), (CurvedSlideShape{1920, 480, 4, -6, 10, false, false}));
}

TEST_F(CurvedSlideGestureTest, TogglesFlipTheirSymmetryOnPressAndRunTheScriptAgain) {
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    Frame();
    ASSERT_EQ(curvedSlides.shapes.size(), 1u);
    Frame(); // nothing changed: no second run
    EXPECT_EQ(curvedSlides.shapes.size(), 1u);

    const size_t before = Steps();
    Press(ToggleH(*s));
    EXPECT_TRUE(s->symmetryH);
    EXPECT_FALSE(s->symmetryV);
    EXPECT_GE(host.repaintsNow, 1);
    Release(ToggleH(*s));
    Click(ToggleV(*s));
    EXPECT_TRUE(s->symmetryV);
    Click(ToggleH(*s));
    EXPECT_FALSE(s->symmetryH);
    ExpectNoStep(before);
    EXPECT_EQ(doc.floatingObjects.size(), 1u);

    Frame();
    ASSERT_EQ(curvedSlides.shapes.size(), 2u);
    EXPECT_EQ(curvedSlides.shapes.back(), (CurvedSlideShape{1920, 480, 4, 12, 0, false, true}));
    // One script state per slide, made at its first run.
    EXPECT_EQ(curvedSlides.created, 1);
}

TEST_F(CurvedSlideGestureTest, OneClickCommitsEveryFloatingSlideAsOneUndoStepOnTheTimelineCurrentThen) {
    GetAppState().TimelineIndex = 0;
    const auto first = Place();
    S().cursorTick = 3840;
    const auto second = Place();
    ASSERT_TRUE(first && second);
    Drag(EndHandle(*second), {At(2, 4800)});
    Frame();
    // The timeline is changed between the command and the click.
    GetAppState().TimelineIndex = 3;
    const size_t before = Steps();

    Click(Elsewhere());
    ExpectOneStep(before);
    EXPECT_TRUE(doc.floatingObjects.empty());
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(Chart().notes.size(), 2u); // the click placed nothing else
    using P = std::array<int32_t, 4>;
    EXPECT_EQ(Pieces(slides[0]),
              (std::vector<P>{{LongAttribute::BG, 0, 4, 1920}, {LongAttribute::EN, 12, 4, 2400}}));
    EXPECT_EQ(Pieces(slides[1]),
              (std::vector<P>{{LongAttribute::BG, 0, 4, 3840}, {LongAttribute::EN, 2, 4, 4800}}));
    for (const auto& slide : slides) {
        EXPECT_EQ(slide->timeline, 3);
        for (const auto& c : slide->children) {
            EXPECT_EQ(c->timeline, 3);
        }
    }
    EXPECT_TRUE(doc.IsModified());

    // One undo takes both away; the floating slides do not come back.
    ASSERT_TRUE(view->OnCommand(CommandId::EditUndo));
    EXPECT_TRUE(Chart().notes.empty());
    EXPECT_TRUE(doc.floatingObjects.empty());
    ASSERT_TRUE(view->OnCommand(CommandId::EditRedo));
    EXPECT_EQ(Slides().size(), 2u);
}

TEST_F(CurvedSlideGestureTest, ACommitFollowsHandlesMovedSinceTheLastFrame) {
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    Frame();
    // Dragged, then committed before the view painted again.
    Drag(EndHandle(*s), {At(9, 960)});
    ASSERT_FALSE(s->upToDate);
    Click(Elsewhere());
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 1u);
    using P = std::array<int32_t, 4>;
    EXPECT_EQ(Pieces(slides[0]),
              (std::vector<P>{{LongAttribute::BG, 9, 4, 960}, {LongAttribute::EN, 0, 4, 1920}}));

    // A slide never drawn at all is shaped at the commit too.
    S().cursorTick = 5760;
    Place();
    Click(Elsewhere());
    EXPECT_EQ(Slides().size(), 2u);
}

TEST_F(CurvedSlideGestureTest, ASlideWithoutPointsCommitsNothingAndLeaves) {
    curvedSlides.fail = true;
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    const QImage before = Frame();
    // Its handles still answer, though nothing of it is drawn.
    EXPECT_EQ(GestureAt(EndHandle(*s)), MouseActionType::FloatingCurvedSlideHandle);
    const size_t steps = Steps();
    Click(Elsewhere());
    ExpectNoStep(steps);
    EXPECT_TRUE(Chart().notes.empty());
    EXPECT_TRUE(doc.floatingObjects.empty());
    EXPECT_TRUE(Frame() == before);
}

TEST_F(CurvedSlideGestureTest, GesturesBeforeTheCommitLeaveTheSlideFloating) {
    const auto tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 4800, 8, 4));
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    const ClientPoint thumb = Middle(ScrollBar().thumb);
    struct Case {
        const char* what;
        std::function<void()> gesture;
    };
    const Case cases[] = {
        {"a click on the scroll bar", [&] { Click(thumb); }},
        {"a Ctrl+click on a note", [&] { Click(On(tap), MouseKeyFlags::Control); }},
        {"a drag of the selection",
         [&] {
             S().selection = {tap};
             Drag(On(tap, 0.2), {Offset(On(tap, 0.2), 0, -30)});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.gesture();
        EXPECT_EQ(doc.floatingObjects.size(), 1u);
        EXPECT_EQ(Slides().size(), 0u);
    }
    // Any other click commits, and does nothing else: no TAP is placed, the selection is emptied.
    S().selection = {tap};
    Click(Elsewhere());
    EXPECT_TRUE(doc.floatingObjects.empty());
    EXPECT_EQ(Slides().size(), 1u);
    EXPECT_EQ(Chart().notes.size(), 2u);
    EXPECT_TRUE(S().selection.empty());
}

TEST_F(CurvedSlideGestureTest, TheSlideDrawsItsBodyBandHandlesAndToggles) {
    const auto s = Place();
    ASSERT_NE(s, nullptr);
    const ChartViewLayout l = Layout();
    // Halfway between the ends (lane 0 at 1920 to lane 12 at 2400, 4 lanes wide): the centre band runs
    // from the middle of lanes 0..3 to that of lanes 12..15, and a pixel is painted by what covers its
    // centre, half a DIP below the row's line; the body lies a little right of the band.
    const int32_t row = l.TickToY(2160);
    const double along =
        (l.TickToY(1920) - (row + 0.5)) / static_cast<double>(l.TickToY(1920) - l.TickToY(2400));
    const ClientPoint centre = {
        static_cast<int32_t>(std::floor(l.LaneToX(2) + (l.LaneToX(14) - l.LaneToX(2)) * along)), row};
    const ClientPoint body = Offset(centre, 12, 0);
    // Near the start, between the body's left edge and the band: the gradient's pink end.
    const ClientPoint bodyNearStart = Offset(At(1.65, 1920), 0, -4);
    const ClientPoint inStartHandle = Offset(StartHandle(*s), 3, -3); // over the body's start
    const ClientPoint inToggleH = Offset(ToggleH(*s), -9, -9);        // away from its arrow
    const ClientPoint inToggleV = Offset(ToggleV(*s), -9, -9);

    const QImage frame = Frame();
    EXPECT_EQ(Pixel(frame, centre), 0x00EEFFu);
    const QRgb b = Pixel(frame, body); // the gradient's cyan middle over black
    EXPECT_LT(qRed(b), 40);
    EXPECT_GT(qGreen(b), 140);
    EXPECT_GT(qBlue(b), 140);
    const QRgb nearStart = Pixel(frame, bodyNearStart);
    EXPECT_GT(qRed(nearStart), 80);
    EXPECT_GT(qBlue(nearStart), 80);
    EXPECT_EQ(Pixel(frame, inStartHandle), 0x000000u);
    EXPECT_EQ(Pixel(frame, inToggleH), 0x2E2E2Eu);
    EXPECT_EQ(Pixel(frame, inToggleV), 0x2E2E2Eu);

    // A toggle that is on is tinted.
    Click(ToggleV(*s));
    const QImage toggled = Frame();
    EXPECT_EQ(Pixel(toggled, inToggleH), 0x2E2E2Eu);
    EXPECT_NE(Pixel(toggled, inToggleV), 0x2E2E2Eu);
    EXPECT_GT(qBlue(Pixel(toggled, inToggleV)), 0x2E);

    // Once committed, the floating slide's handles are gone.
    Click(Elsewhere());
    EXPECT_NE(Pixel(Frame(), inToggleH), 0x2E2E2Eu);
}

} // namespace
