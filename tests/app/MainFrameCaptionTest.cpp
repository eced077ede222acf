// The main frame's own caption in the running application: above the menu bar, drawn by the dark
// style, and closing the program the way the user does.

#include "tests/app/AppFixture.h"

#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkTheme.h"
#include "app/TovalundVisualManagerDarkMode.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace {

TEST_F(AppFixture, TheMainFrameCarriesItsCaptionAboveTheMenuBar) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 2000));
    EXPECT_NE(dynamic_cast<TovalundVisualManagerDarkMode*>(QApplication::style()), nullptr);
    CustomWindowFrame* frame = Frame().CustomFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Frame().windowFlags().testFlag(Qt::FramelessWindowHint));
    // Minimize, maximize and close, a sizing border, and the program's icon that opens the system menu.
    EXPECT_TRUE(frame->Core().HasSystemMenu());
    EXPECT_FALSE(frame->Core().NoMinimize());
    EXPECT_FALSE(frame->Core().NoMaximize());
    EXPECT_TRUE(frame->Core().Resizable());
    EXPECT_FALSE(frame->Core().ComputeLayout().icon.IsEmpty());
    const QRect caption = frame->Caption()->geometry();
    const QRect menu = Frame().menuBar()->geometry();
    EXPECT_EQ(caption.top(), 0);
    EXPECT_LE(caption.bottom(), menu.top());
    EXPECT_EQ(menu.left(), caption.left());
    // The borders keep the bars clear of the sizing edges.
    EXPECT_EQ(Frame().statusBar()->geometry().bottom() + 1 + frame->FrameMargins().bottom(),
              Frame().height());
    EXPECT_EQ(frame->HitTest(QPoint(1, Frame().height() / 2)), HitCode::Left);
    EXPECT_EQ(DarkThemeUnit, DarkThemeUnitForDpi(DeviceDpi(Frame().screen()->logicalDotsPerInch(),
                                                           Frame().devicePixelRatio())));

    // A click on the caption's close button closes the window as the user does: the state is stored
    // and the loop ends.
    const QPoint close = frame->ToWindow(frame->Core().ComputeLayout().close).center() - caption.topLeft();
    CaptionBar* bar = frame->Caption();
    const QPoint global = bar->mapToGlobal(close);
    QMouseEvent move(QEvent::MouseMove, QPointF(close), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(close), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(close), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        ended = !app->PumpMessagePass(false);
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(app->MainFrame(), nullptr);
    app->ExitInstance();
    app.reset();
}

} // namespace
