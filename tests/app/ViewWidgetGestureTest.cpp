// Gestures through the real chart view window: the window system's own mouse events reach the
// gestures, and a window that loses the mouse in the middle of a drag ends the gesture with its undo
// step closed.

#include "tests/app/AppFixture.h"

#include <QDialog>
#include <QMouseEvent>
#include <QTimer>

namespace {

class ViewWidgetGestureTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        widget = ShowActiveView();
        ASSERT_NE(widget, nullptr);
        GetAppState().Tool = CommandId::ToolPen;
        GetAppState().NoteType = CommandId::NoteHold;
        GetAppState().SnapTick = 240;
    }
    void TearDown() override {
        answers = {DialogResult::No}; // the edited chart is not saved
        Quit();
    }

    QPoint At(double lane, int32_t tick) {
        ChartViewLayout layout;
        EXPECT_TRUE(View().ComputeLayout(layout));
        return {layout.LaneToX(lane), layout.TickToY(tick)};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    size_t Steps() { return Doc().undoBuffer->Groups().size(); }

    ChartViewWidget* widget = nullptr;
};

TEST_F(ViewWidgetGestureTest, APenDragPlacesAHold) {
    ASSERT_TRUE(Doc().chart->notes.empty());
    const size_t before = Steps();
    Mouse(QEvent::MouseButtonPress, At(6.0, 960), Qt::LeftButton);
    EXPECT_TRUE(widget->HasCapture());
    EXPECT_TRUE(widget->TimerRunning(CTovalundView::kAutoScrollTimerId));
    Mouse(QEvent::MouseMove, At(6.0, 1320), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(6.0, 1680), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(6.0, 1680), Qt::NoButton);

    ASSERT_EQ(Doc().chart->notes.size(), 1u);
    const ChuniNotePtr hold = Doc().chart->notes.front();
    EXPECT_EQ(hold->kind, NoteKind::HOLD);
    EXPECT_EQ(hold->tick, 960);
    EXPECT_EQ(hold->x, 4);
    ASSERT_EQ(hold->children.size(), 1u);
    EXPECT_EQ(hold->children.front()->tick, 1920); // one snap long, stretched by 720 ticks
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
    EXPECT_FALSE(widget->HasCapture());
    EXPECT_FALSE(widget->TimerRunning(CTovalundView::kAutoScrollTimerId));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ViewWidgetGestureTest, AModalDialogOpenedMidDragEndsTheGestureWithItsStepClosed) {
    const size_t before = Steps();
    Mouse(QEvent::MouseButtonPress, At(6.0, 960), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(6.0, 1680), Qt::LeftButton);
    ASSERT_NE(S().currentAction, nullptr);

    struct Seen {
        bool ran = false;
        bool gestureEnded = false;
        int32_t depth = -1;
        size_t steps = 0;
        bool captured = true;
    } seen;
    QDialog dialog(&Frame());
    dialog.setModal(true);
    // Look while the dialog runs, then close it; a dialog that never runs its loop is closed after a
    // while, so that the test fails instead of waiting.
    QTimer::singleShot(50, &dialog, [&] {
        seen.ran = true;
        seen.gestureEnded = S().currentAction == nullptr;
        seen.depth = Doc().undoBuffer->GroupDepth();
        seen.steps = Steps();
        seen.captured = widget->HasCapture();
        dialog.accept();
    });
    QTimer::singleShot(5000, &dialog, [&] { dialog.reject(); });
    dialog.exec();

    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.gestureEnded);
    EXPECT_EQ(seen.depth, 0);
    EXPECT_EQ(seen.steps, before + 1);
    EXPECT_FALSE(seen.captured);
    EXPECT_FALSE(widget->TimerRunning(CTovalundView::kAutoScrollTimerId));

    // The button-up that finally reaches the view changes nothing, and the next edit is a step of its own.
    Mouse(QEvent::MouseButtonRelease, At(6.0, 2400), Qt::NoButton);
    ASSERT_EQ(Doc().chart->notes.size(), 1u);
    EXPECT_EQ(Doc().chart->notes.front()->children.front()->tick, 1920);
    EXPECT_EQ(Steps(), before + 1);
    Mouse(QEvent::MouseButtonPress, At(12.0, 3840), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(12.0, 3840), Qt::NoButton);
    EXPECT_EQ(Steps(), before + 2);
    EXPECT_TRUE(Doc().UndoAndRefresh());
    EXPECT_TRUE(Doc().UndoAndRefresh());
    EXPECT_TRUE(Doc().chart->notes.empty());
}

TEST_F(ViewWidgetGestureTest, APopupMenuEndsAGestureBeforeItOpens) {
    Mouse(QEvent::MouseButtonPress, At(6.0, 960), Qt::LeftButton);
    ASSERT_NE(S().currentAction, nullptr);
    bool endedBeforeMenu = false;
    app->popupMenuPresenter = [&](const PopupMenu&) {
        endedBeforeMenu = S().currentAction == nullptr && Doc().undoBuffer->GroupDepth() == 0;
        return 0;
    };
    EXPECT_EQ(widget->TrackPopupMenu({PopupMenuItem::Command(1, u"x")}, 10, 10), 0);
    EXPECT_TRUE(endedBeforeMenu);
    EXPECT_EQ(Steps(), 1u);
}

} // namespace
