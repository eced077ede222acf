// The window layout from one run of the editor to the next, on a real X server without a window manager
// (an Xvfb of the test's own), where windows stand, stack and cover each other as they do for the user:
// the main window and every pane come back where and as large as they were, also a pane closed at exit;
// a floating pane comes back above the main window, seen, where it was left. Skipped, with the reason,
// where Xvfb or xdotool is missing.

#include "tests/app/LayoutXvfbFixture.h"

#include <QMenu>

namespace {

class LayoutXvfbTest : public LayoutXvfbFixture {
protected:
    static void SetUpTestSuite() { StartSession("app_layout_xvfb_tests", 1280, 1024); }
};

// Pane widths changed, the note-kinds pane floated and moved, one pane closed, the window moved to the
// screen's top edge; after exit and start everything stands as it was left.
TEST_F(LayoutXvfbTest, EveryWindowAndPaneComesBackAsLeft) {
    ASSERT_TRUE(StartShown());
    const QRect window(40, 0, 1100, 900);
    Frame().setGeometry(window);
    ASSERT_TRUE(WaitFor([&] { return Frame().geometry() == window; }));
    for (int32_t id : {PaneId::Waveform, PaneId::FrontView, PaneId::NoteFilter}) {
        ASSERT_TRUE(ShowPane(id)) << id;
    }
    QDockWidget* waveform = Pane(PaneId::Waveform);
    QDockWidget* front = Pane(PaneId::FrontView);
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isFloating());
    {
        SCOPED_TRACE("first shown");
        ExpectClearOfCaptions(noteKinds);
        EXPECT_TRUE(Seen(noteKinds));
    }
    // The sizes and the place the user gives them.
    Frame().resizeDocks({waveform}, {290}, Qt::Horizontal);
    Frame().resizeDocks({front}, {170}, Qt::Vertical);
    noteKinds->move(300, 200);
    ASSERT_TRUE(WaitFor([&] {
        return waveform->width() == 290 && front->height() == 170 && noteKinds->pos() == QPoint(300, 200);
    })) << waveform->width()
        << " " << front->height();
    const QRect noteKindsPlace = noteKinds->geometry();
    waveform->close();
    ASSERT_TRUE(WaitFor([&] { return !waveform->isVisible(); }));
    Quit();

    ASSERT_TRUE(StartShown());
    EXPECT_EQ(Frame().geometry(), window);
    front = Pane(PaneId::FrontView);
    noteKinds = Pane(PaneId::NoteFilter);
    waveform = Pane(PaneId::Waveform);
    ASSERT_TRUE(front->isVisible());
    EXPECT_FALSE(front->isFloating());
    EXPECT_EQ(front->height(), 170);
    ASSERT_TRUE(noteKinds->isVisible());
    EXPECT_TRUE(noteKinds->isFloating());
    EXPECT_EQ(noteKinds->geometry(), noteKindsPlace);
    {
        SCOPED_TRACE("shown again");
        ExpectClearOfCaptions(noteKinds);
        EXPECT_TRUE(Seen(noteKinds)) << "the pane is behind another window";
    }
    EXPECT_FALSE(waveform->isVisible());
    ASSERT_TRUE(ShowPane(PaneId::Waveform));
    Settle();
    EXPECT_FALSE(waveform->isFloating());
    EXPECT_EQ(Frame().dockWidgetArea(waveform), Qt::RightDockWidgetArea);
    EXPECT_EQ(waveform->width(), 290);
}

// A floating pane the user left over the window's caption and menu bar comes back there, exactly, above
// the window, at every start: the program keeps panes off the captions only where it chooses the place.
TEST_F(LayoutXvfbTest, AFloatingPaneLeftOverTheCaptionComesBackWhereItWasLeft) {
    ASSERT_TRUE(StartShown());
    Frame().setGeometry(0, 0, 1000, 800);
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isFloating());
    noteKinds->move(800, 5);
    ASSERT_TRUE(WaitFor([&] { return noteKinds->pos() == QPoint(800, 5); }));
    const QRect left = noteKinds->geometry();
    Quit();

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(StartShown());
        noteKinds = Pane(PaneId::NoteFilter);
        ASSERT_TRUE(noteKinds->isVisible());
        EXPECT_EQ(noteKinds->geometry(), left);
        EXPECT_TRUE(Seen(noteKinds)) << "the pane is behind another window";
        Quit();
    }
}

// A right click with the real pointer on the floating pane's caption, which the program draws here, gives
// the program's menu of tool bars and panes.
TEST_F(LayoutXvfbTest, ARightClickOnAFloatingPanesCaptionGivesTheBarsMenu) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isFloating());
    ASSERT_GT(noteKinds->widget()->y(), 4) << "no caption drawn by the program";
    const QPoint caption =
        noteKinds->mapToGlobal(QPoint(noteKinds->width() / 3, noteKinds->widget()->y() / 2));
    ASSERT_TRUE(XvfbSession::Tool({QStringLiteral("mousemove"), QString::number(caption.x()),
                                   QString::number(caption.y()), QStringLiteral("sleep"),
                                   QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("3")}));
    QMenu* menu = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("barsMenu"));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().back()->data().toInt(), CommandId::Customize);
    menu->close();
}

} // namespace
