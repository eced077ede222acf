// The window layout from one run of the editor to the next, on a real X server without a window manager
// (an Xvfb of the test's own), where windows stand, stack and cover each other as they do for the user:
// the main window and every pane come back where and as large as they were, also a pane closed at exit;
// a floating pane comes back above the main window, seen, and covering no caption. Skipped, with the
// reason, where Xvfb or xdotool is missing.

#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/XvfbSession.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

namespace {

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class LayoutXvfbTest : public AppFixture {
protected:
    static void SetUpTestSuite() { skipReason_ = XvfbSession::Start("app_layout_xvfb_tests", 1280, 1024); }
    static void TearDownTestSuite() { XvfbSession::Stop(); }

    void SetUp() override {
        if (!skipReason_.empty()) {
            GTEST_SKIP() << skipReason_;
        }
    }
    void TearDown() override {
        if (app) {
            Quit();
        }
    }

    // Starts the editor on the kept profile and waits until its window is on the screen.
    bool StartShown() {
        if (!Start()) {
            return false;
        }
        const bool exposed = QTest::qWaitForWindowExposed(&Frame(), 5000);
        Settle();
        return exposed;
    }
    // Lets what the window system and the layout still have to do be done.
    static void Settle() {
        WaitFor([] { return false; }, 500);
    }
    QDockWidget* Pane(int32_t id) { return Frame().Pane(id); }
    // Shows a pane as its View menu item does.
    bool ShowPane(int32_t id) {
        QDockWidget* pane = Pane(id);
        pane->toggleViewAction()->trigger();
        return WaitFor([pane] { return pane->isVisible(); });
    }

    // The captions a floating pane must leave clear: the window's caption and menu bar, and the caption
    // strip above the contents of every docked pane shown.
    std::vector<std::pair<std::string, QRect>> Captions() {
        std::vector<std::pair<std::string, QRect>> captions = {
            {"the window's caption", GlobalRect(Frame().CustomFrame()->Caption())},
            {"the menu bar", GlobalRect(Frame().menuBar())}};
        for (int32_t id : {PaneId::Proofread, PaneId::FrontView, PaneId::Waveform}) {
            QDockWidget* pane = Pane(id);
            if (pane->isVisible() && !pane->isFloating()) {
                captions.emplace_back(
                    "the caption of pane " + std::to_string(id),
                    QRect(pane->mapToGlobal(QPoint(0, 0)), QSize(pane->width(), pane->widget()->y())));
            }
        }
        return captions;
    }
    void ExpectClearOfCaptions(const QWidget* pane) {
        const QRect shown = pane->frameGeometry();
        for (const auto& [name, caption] : Captions()) {
            EXPECT_FALSE(shown.intersects(caption)) << "over " << name;
        }
    }
    // What the screen shows where the window is, is the window itself: no other window stands over it.
    static double ShareSeen(QWidget* window) {
        const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at = window->frameGeometry();
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        if (own.size() != screen.size() || own.isNull()) {
            return 0.0;
        }
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                same += own.pixel(x, y) == screen.pixel(x, y) ? 1 : 0;
            }
        }
        return static_cast<double>(same) / (qint64{own.width()} * own.height());
    }

    // The window is seen whole on the screen (once the window system has drawn it, within 3 seconds).
    static bool Seen(QWidget* window) {
        return WaitFor([window] { return ShareSeen(window) > 0.95; });
    }

    static inline std::string skipReason_;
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

// A floating pane left over the window's caption and menu bar comes back below them, above the window.
TEST_F(LayoutXvfbTest, AFloatingPaneLeftOverTheCaptionComesBackClearOfIt) {
    ASSERT_TRUE(StartShown());
    Frame().setGeometry(0, 0, 1000, 800);
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isFloating());
    noteKinds->move(800, 5);
    ASSERT_TRUE(WaitFor([&] { return noteKinds->pos() == QPoint(800, 5); }));
    Quit();

    ASSERT_TRUE(StartShown());
    noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isVisible());
    EXPECT_EQ(noteKinds->x(), 800);
    ExpectClearOfCaptions(noteKinds);
    EXPECT_TRUE(Seen(noteKinds)) << "the pane is behind another window";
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
