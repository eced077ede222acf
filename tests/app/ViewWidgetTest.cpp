// The Qt window of the chart view, driven with the window system's own events, so that the adapter
// between Qt and the view's controller stays honest.

#include "tests/app/AppFixture.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Starts the application on a copy of the sample chart and keeps its active view window; every
// helper below sends events to that window with QApplication::sendEvent, so each one is handled
// before the call returns.
class ViewWidgetTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
        widget = Frame().ActiveViewWidget();
        ASSERT_NE(widget, nullptr);
        Pump();
    }
    void TearDown() override { Quit(); }

    // Sends one vertical wheel step of delta (120 is one notch) at `at`, with no pixel delta; the
    // default point (200, 300) is the one the zoom check reads back.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = QPointF(200, 300)) {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(widget, &event);
    }

    ChartViewWidget* widget = nullptr;
};

// After the frame is resized and events are pumped, the view's state holds the window's size; a
// direct resize of the window alone is seen at once, with no pump between.
TEST_F(ViewWidgetTest, TheWindowsSizeIsTheViewsSize) {
    Frame().resize(900, 700);
    Pump();
    EXPECT_EQ(S().width, widget->width());
    EXPECT_EQ(S().height, widget->height());
    widget->resize(500, 400);
    EXPECT_EQ(S().width, 500);
    EXPECT_EQ(S().height, 400);
}

// One notch up moves scrollTick from 1000 to 1480 and one notch down brings it back, so a notch is
// 480 ticks here.
TEST_F(ViewWidgetTest, TheWheelScrollsAndCtrlWheelZoomsAboutThePointer) {
    S().scrollTick = 1000;
    Wheel(120);
    EXPECT_EQ(S().scrollTick, 1480);
    Wheel(-120);
    EXPECT_EQ(S().scrollTick, 1000);

    // The tick under the pointer is taken before the Ctrl zoom and must stay within 2 ticks after
    // it, which is what zooming about the pointer means.
    const int32_t before = View().GetRenderer().PointToChartPosition(200, 300).tick;
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(S().zoomLevel, 1);
    EXPECT_NEAR(View().GetRenderer().PointToChartPosition(200, 300).tick, before, 2);

    GetAppState().SnapTick = 240;
    // Shift with a notch up doubles the snap from 240 to 480, and the frame's snap box shows the
    // new choice.
    Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(GetAppState().SnapTick, 480);
    EXPECT_EQ(Frame().SnapCombo()->currentText(), QStringLiteral("4 分")); // the box follows
}

TEST_F(ViewWidgetTest, TabHeldTurnsTheWheelIntoTheNoteTypeAndFocusStays) {
    // The frame is made active and the window focused so that a Tab press could really move the
    // focus; the check after the wheel shows it stayed.
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    widget->setFocus();
    ASSERT_TRUE(Frame().isActiveWindow());
    ASSERT_TRUE(widget->hasFocus());
    GetAppState().NoteType = 32793;
    Key(QEvent::KeyPress, Qt::Key_Tab);
    // With Tab held, one notch down turns NoteType from 32793 to 32794 instead of scrolling; after
    // Tab is released the wheel scrolls again and NoteType stays.
    Wheel(-120);
    EXPECT_EQ(GetAppState().NoteType, 32794);
    EXPECT_TRUE(widget->hasFocus()); // Tab did not move the focus on
    Key(QEvent::KeyRelease, Qt::Key_Tab);
    const int32_t scroll = S().scrollTick;
    Wheel(120);
    EXPECT_EQ(GetAppState().NoteType, 32794);
    EXPECT_NE(S().scrollTick, scroll);
}

TEST_F(ViewWidgetTest, ArrowKeysScrollThroughPostedWorkAndMoveTheCursorWithCtrl) {
    S().scrollTick = 4800;
    // Up is not applied inside the key handler: scrollTick still reads 4800 until processEvents
    // runs the posted work, and then it has grown by LineStep().
    Key(QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(S().scrollTick, 4800);
    QCoreApplication::processEvents();
    EXPECT_EQ(S().scrollTick, 4800 + View().LineStep());

    S().cursorTick = 100;
    // With Ctrl the arrows move the cursor instead: Down from 100 stops at 0, and Up from there
    // reaches 480.
    Key(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(S().cursorTick, 0);
    Key(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(S().cursorTick, 480);
}

TEST_F(ViewWidgetTest, TheViewPaintsTheChart) {
    Frame().resize(900, 800);
    Pump();
    S().scrollTick = 0;
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    int reddish = 0;
    // Only every second pixel of every second row is read, a quarter of the image; a pixel with
    // any channel above 60 counts as drawn, and one strong in red and weak in green and blue
    // counts as reddish.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 60 || c.green() > 60 || c.blue() > 60) {
                ++coloured;
            }
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                ++reddish;
            }
        }
    }
    EXPECT_GT(coloured, 500); // lanes, grid and labels
    EXPECT_GT(reddish, 20);   // TAP notes of the first measures
}

TEST_F(ViewWidgetTest, MouseInputReachesTheViewAndSetsTheToolsCursor) {
    GetAppState().Tool = CommandId::ToolEraser;
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 150), widget->mapToGlobal(QPointF(150, 150)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    EXPECT_NE(widget->cursor().shape(), Qt::ArrowCursor); // the eraser's own cursor
    GetAppState().Tool = CommandId::ToolPen;
    // The same move sent with the pen tool must reset the cursor to the arrow.
    QApplication::sendEvent(widget, &move);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

    // A click on nothing clears the selection and leaves no undo group open.
    S().selection.push_back(Doc().chart->notes.front());
    // (5, 5) is taken as a point with no note under it, so the press and release only clear the
    // selection.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    EXPECT_TRUE(S().selection.empty());
    EXPECT_EQ(Doc().undoBuffer->GroupDepth(), 0);
}

TEST_F(ViewWidgetTest, TimersAreStartedAndStoppedForTheView) {
    widget->SetTimer(CTovalundView::kAutoScrollTimerId, 150);
    EXPECT_TRUE(widget->TimerRunning(CTovalundView::kAutoScrollTimerId));
    // Setting the same id again while it runs must not leave a second timer behind, so one kill
    // stops it.
    widget->SetTimer(CTovalundView::kAutoScrollTimerId, 150); // restarting keeps one timer
    widget->KillTimer(CTovalundView::kAutoScrollTimerId);
    EXPECT_FALSE(widget->TimerRunning(CTovalundView::kAutoScrollTimerId));
}

} // namespace

namespace {

// A popup menu given as data is shown as the toolkit's menu: captions and disabled items cannot be
// chosen, marks are shown, and the chosen item answers with its command.
TEST_F(ViewWidgetTest, APopupMenuShowsItsItemsAndAnswersTheChosenCommand) {
    PopupMenuItem off = PopupMenuItem::Command(8021, u"FLICK");
    off.enabled = false;
    // Five top-level items: a caption, a marked command, the disabled command, a separator and a
    // submenu with one command.
    const PopupMenu menu = {PopupMenuItem::Caption(u"[Kind]"),
                            PopupMenuItem::Command(8020, u"ExTAP", true, true), off,
                            PopupMenuItem::Separator(),
                            PopupMenuItem::Submenu(u"More", {PopupMenuItem::Command(32965, u"Colour")})};

    // Each field starts at the opposite of what the test expects, so the checks fail if the timer
    // never finds the menu.
    struct Seen {
        QStringList texts;
        bool captionEnabled = true;
        bool markShown = false;
        bool disabledShown = true;
    } seen;
    // Read the open menu and choose the marked item; a menu that never opens is closed after a while, so
    // the test fails instead of waiting.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no open menu nothing is read, the texts stay empty, and the 5000 ms timer closes
        // whatever popup is open so the call below returns.
        if (popup == nullptr) {
            return;
        }
        for (QAction* a : popup->actions()) {
            seen.texts << a->text();
            if (a->text() == QStringLiteral("[Kind]")) {
                seen.captionEnabled = a->isEnabled();
            } else if (a->text() == QStringLiteral("ExTAP")) {
                seen.markShown = a->isChecked();
            } else if (a->text() == QStringLiteral("FLICK")) {
                seen.disabledShown = a->isEnabled();
            }
        }
        // A second pass picks ExTAP by making it the active action and pressing Return on the
        // menu.
        for (QAction* a : popup->actions()) {
            if (a->text() == QStringLiteral("ExTAP")) {
                popup->setActiveAction(a);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(popup, &enter);
            }
        }
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    // TrackPopupMenu does not return until the menu closes, and then gives back the chosen item's
    // command.
    EXPECT_EQ(widget->TrackPopupMenu(menu, 10, 10), 8020);
    // The separator shows as an action with empty text, and the submenu as one action with its
    // caption.
    EXPECT_EQ(seen.texts, (QStringList{"[Kind]", "ExTAP", "FLICK", "", "More"}));
    EXPECT_FALSE(seen.captionEnabled);
    EXPECT_TRUE(seen.markShown);
    EXPECT_FALSE(seen.disabledShown);

    // Through the application's hook a program or test sees the same data and answers without a menu.
    PopupMenu given;
    // With the hook set no menu is shown: the hook gets the menu as data, and its return value is
    // used as the chosen command.
    app->popupMenuPresenter = [&](const PopupMenu& m) {
        given = m;
        return 32965;
    };
    EXPECT_EQ(widget->TrackPopupMenu(menu, 10, 10), 32965);
    ASSERT_EQ(given.size(), menu.size());
    EXPECT_EQ(given[4].children[0].commandId, 32965);
}

} // namespace
