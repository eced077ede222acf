// The front-view pane in the real main frame on the offscreen platform: it follows the edit cursor of
// the chart view, keeps its zoom, and edits a note through the window system's own mouse events.

#include "app/CPaneFrontView.h"
#include "chart/NoteKinds.h"
#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"

#include <QCursor>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    int paints = 0;
};

class FrontViewPaneTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        dock = Frame().Pane(PaneId::FrontView);
        ASSERT_NE(dock, nullptr);
        pane = dynamic_cast<CPaneFrontView*>(dock->widget());
        ASSERT_NE(pane, nullptr);
        EXPECT_FALSE(dock->isVisible()); // hidden until chosen
        Frame().resize(1000, 800);
        dock->show();
        Pump();
        ASSERT_TRUE(pane->isVisible());
        ASSERT_GT(pane->width(), 200);
    }
    void TearDown() override { Quit(); }

    CFrontViewController& Front() { return pane->Controller(); }
    // The pane's point of an exact lane and an air height.
    QPoint At(double lane, double height) {
        FrontViewLayout layout;
        EXPECT_TRUE(Front().GetRenderer().ComputeFrontLayout(layout));
        return QPoint(static_cast<int>(std::lround(layout.LaneToXd(lane))), layout.HeightToY(height));
    }
    // An AIR-CRUSH added to the open chart as a loaded chart would hold it.
    ChuniNotePtr Crush(int32_t tick, int32_t x, int32_t width, int32_t height,
                       std::initializer_list<std::pair<int32_t, int32_t>> pieces) {
        auto begin = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, tick, x, width, height);
        begin->noteId = Doc().chart->DrawId();
        for (const auto& [attribute, t] : pieces) {
            auto piece = MakeNote(NoteKind::AIRCRUSH, attribute, t, x, width, height);
            piece->noteId = Doc().chart->DrawId();
            begin->AddChild(piece);
        }
        Doc().chart->AddNote(begin);
        ChuniChart::UpdateCurveCache(Doc().chart->notes);
        Doc().UpdateAllViews(nullptr, 0);
        return begin;
    }
    void CtrlKey(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(Frame().ActiveViewWidget(), &event);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
        QWheelEvent event(at, pane->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane, &event);
    }
    QColor PixelOfPane(QPoint point) {
        return pane->grab().toImage().convertToFormat(QImage::Format_RGB32).pixelColor(point);
    }
    // Whether a mark's light grey outline runs through the column near a point (antialiased, so a
    // line between two rows lights both at half strength).
    bool OutlineNear(QPoint point) {
        const QImage image = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int dy = -4; dy <= 4; ++dy) {
            const QColor c = image.pixelColor(point + QPoint(0, dy));
            if (c.red() == c.green() && c.green() == c.blue() && c.red() > 90) {
                return true;
            }
        }
        return false;
    }

    QDockWidget* dock = nullptr;
    CPaneFrontView* pane = nullptr;
};

// The height labels stand left of the lanes, whole, at every width of the pane; where the room left of
// the lanes is too narrow for them, the pane shows none rather than drawing them on the lanes or cutting
// them at its edge.
TEST_F(FrontViewPaneTest, ItsHeightLabelsStayLeftOfTheLanesWholeOrAreLeftOut) {
    struct Ink {
        int count = 0;
        int rightmost = -1;
    };
    const auto labelInk = [&] {
        const QImage image = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Ink ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > c.red() + 64 && c.green() > c.blue() + 64) {
                    ++ink.count;
                    ink.rightmost = std::max(ink.rightmost, x);
                }
            }
        }
        return ink;
    };
    pane->resize(600, 300);
    const Ink wide = labelInk();
    ASSERT_GT(wide.count, 100);
    const struct {
        int width;
        bool labelled;
    } cases[] = {{pane->minimumWidth(), false}, {140, false}, {200, true}, {260, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        pane->resize(c.width, 300);
        ASSERT_EQ(pane->width(), c.width);
        FrontViewLayout layout;
        ASSERT_TRUE(Front().GetRenderer().ComputeFrontLayout(layout));
        const Ink ink = labelInk();
        if (!c.labelled) {
            EXPECT_EQ(ink.count, 0) << "lanes from x " << layout.laneLeft;
            continue;
        }
        EXPECT_GE(ink.count, wide.count * 9 / 10) << "every label whole";
        EXPECT_LT(ink.rightmost, layout.laneLeft - 2) << "left of the lanes";
    }
}

TEST_F(FrontViewPaneTest, MovingTheEditCursorRepaintsTheShownPaneAtTheNewTick) {
    // A crush whose relay lies at tick 1920: drawn filled when the cursor is there.
    Crush(960, 4, 4, 140, {{LongAttribute::ST, 1920}, {LongAttribute::EN, 2880}});
    EXPECT_EQ(Front().GetDocument(), &Doc());
    EXPECT_EQ(Front().GetState()->cursorTick, 0);
    const QPoint relay = At(5.5, 140);
    EXPECT_EQ(PixelOfPane(relay), QColor(Qt::black));

    PaintCounter counter;
    pane->installEventFilter(&counter);
    for (int i = 0; i < 4; ++i) {
        CtrlKey(Qt::Key_Up);
    }
    // Painted at once for every step, before any event loop pass.
    EXPECT_GE(counter.paints, 4);
    EXPECT_EQ(Front().GetState()->cursorTick, 1920);
    EXPECT_EQ(PixelOfPane(relay), QColor(94, 0, 255));
    pane->removeEventFilter(&counter);

    // Hidden, the pane is not painted; shown again it catches up with the cursor.
    dock->hide();
    Pump();
    CtrlKey(Qt::Key_Down);
    dock->show();
    Pump();
    EXPECT_EQ(Front().GetState()->cursorTick, 1440);
}

TEST_F(FrontViewPaneTest, ItsZoomAndOffsetSurviveRefreshesAndANewChart) {
    Wheel(120, Qt::ControlModifier);
    Wheel(120, Qt::ControlModifier);
    Wheel(240);
    EXPECT_EQ(Front().HeightZoomLevel(), 2);
    EXPECT_EQ(Front().HeightOffset(), -60);
    Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(Front().HeightOffset(), -60);

    CtrlKey(Qt::Key_Up);
    ASSERT_TRUE(app->OnFileNew());
    Pump();
    EXPECT_EQ(Front().GetDocument(), &Doc());
    EXPECT_EQ(Front().GetState()->cursorTick, 0);
    EXPECT_EQ(Front().HeightZoomLevel(), 2);
    EXPECT_EQ(Front().HeightOffset(), -60);
}

TEST_F(FrontViewPaneTest, ADragThroughTheWidgetIsOneUndoStepAtTheEventsPosition) {
    const auto crush = Crush(0, 4, 4, 80, {{LongAttribute::EN, 960}});
    const size_t steps = Doc().undoBuffer->Groups().size();
    const QPoint from = At(6, 80);
    const QPoint to = from + (At(9, 220) - At(6, 80));

    QTest::mouseMove(pane, from);
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeAllCursor);
    // The system pointer moves away before the press is handled: only the event's position counts.
    const QPoint away = pane->mapToGlobal(QPoint(2, 2));
    QCursor::setPos(away);
    ASSERT_EQ(QCursor::pos(), away);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(pane->mapToGlobal(from)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &press);
    EXPECT_TRUE(Front().GetState()->frontDragActive);
    QTest::mouseMove(pane, (from + to) / 2);
    QTest::mouseMove(pane, to);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);

    EXPECT_EQ(crush->x, 7);
    EXPECT_EQ(crush->height, 220);
    EXPECT_EQ(crush->tick, 0);
    EXPECT_EQ(crush->children.front()->height, 220);
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), steps + 1);
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
    EXPECT_TRUE(Doc().IsModified());
    // Drawn where it went, gone from where it was.
    EXPECT_TRUE(OutlineNear(At(7.5, 220)));
    EXPECT_FALSE(OutlineNear(At(5.5, 80)));

    ASSERT_TRUE(Doc().UndoAndRefresh());
    EXPECT_EQ(crush->x, 4);
    EXPECT_EQ(crush->height, 80);

    // A double click is no second press, and a press on nothing edits nothing.
    QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, At(12, 300));
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
    EXPECT_EQ(crush->x, 4);
}

} // namespace
