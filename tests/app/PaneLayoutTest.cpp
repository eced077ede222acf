// The docking panes as the user first opens them from the View menu, in the real main frame on an
// offscreen screen of 1920 x 1080: where they dock and at what size, for a small and a full-screen window.

#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include <cstdlib>

namespace {

// The program's one application object, made before any test on a screen as large as the largest window
// the tests use.
class LargeScreen : public ::testing::Environment {
public:
    void SetUp() override {
        if (QApplication::instance() != nullptr) {
            return;
        }
        setenv("QT_QPA_PLATFORM",
               "offscreen:configfile=" TOV_SOURCE_DIR "/tests/app/fixtures/screen-1920x1080.json", 1);
        static int argc = 1;
        static char name[] = "app_frame_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};
[[maybe_unused]] ::testing::Environment* const largeScreen =
    ::testing::AddGlobalTestEnvironment(new LargeScreen);

class PaneLayoutTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
    }
    void TearDown() override {
        if (app) {
            Quit();
        }
    }
    // The View menu's item that shows a pane, as the menu lists it when it opens.
    QAction* PaneItem(int32_t paneId) {
        QMenu* bars = Frame().MenuOf(8);
        EXPECT_NE(bars, nullptr);
        if (bars == nullptr) {
            return nullptr;
        }
        emit bars->aboutToShow();
        QDockWidget* pane = Frame().Pane(paneId);
        for (QAction* action : bars->actions()) {
            if (pane != nullptr && action == pane->toggleViewAction()) {
                return action;
            }
        }
        return nullptr;
    }
    // Starts the editor in a window of the size and shows the pane from the View menu.
    QDockWidget* ShowFromMenu(QSize window, int32_t paneId) {
        // A first start each time: no profile keeps the panes of the run before.
        std::filesystem::remove_all(configBase);
        std::filesystem::create_directories(configFolder());
        if (!Start()) {
            ADD_FAILURE() << "the editor did not start";
            return nullptr;
        }
        Frame().move(0, 0);
        Frame().resize(window);
        Pump();
        QDockWidget* pane = Frame().Pane(paneId);
        EXPECT_FALSE(pane->isVisible()) << "hidden until chosen";
        QAction* item = PaneItem(paneId);
        if (item == nullptr) {
            ADD_FAILURE() << "no View menu item for pane " << paneId;
            return nullptr;
        }
        item->trigger();
        Pump(6);
        EXPECT_TRUE(pane->isVisible());
        return pane;
    }
};

// Shown from its menu item, each docked pane docks on its side at its size across that side.
TEST_F(PaneLayoutTest, EachDockedPaneOpensAtItsSize) {
    const struct {
        int32_t pane;
        Qt::DockWidgetArea area;
        int across; // width beside the view, height below it
    } panes[] = {
        {PaneId::Proofread, Qt::BottomDockWidgetArea, 200},
        {PaneId::FrontView, Qt::BottomDockWidgetArea, 200},
        {PaneId::Waveform, Qt::RightDockWidgetArea, 200},
    };
    for (const QSize window : {QSize(800, 800), QSize(1920, 1080)}) {
        for (const auto& c : panes) {
            SCOPED_TRACE(std::to_string(window.width()) + "x" + std::to_string(window.height()) + " pane " +
                         std::to_string(c.pane));
            QDockWidget* pane = ShowFromMenu(window, c.pane);
            ASSERT_NE(pane, nullptr);
            EXPECT_FALSE(pane->isFloating());
            EXPECT_EQ(Frame().dockWidgetArea(pane), c.area);
            const bool side = c.area == Qt::RightDockWidgetArea;
            EXPECT_NEAR(side ? pane->width() : pane->height(), c.across, 3);
            // Along its side it spans the window (it is alone there).
            const int along = side ? pane->height() : pane->width();
            EXPECT_GT(along, (side ? window.height() : window.width()) / 2);
            Quit();
        }
    }
}

// The findings pane and then the front view below the chart: both at their height, side by side, sharing
// the window's width as their widths (600 and 500) share it.
TEST_F(PaneLayoutTest, TwoPanesBelowTheChartShareItsWidthInProportion) {
    for (const QSize window : {QSize(800, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(window.width()) + "x" + std::to_string(window.height()));
        QDockWidget* findings = ShowFromMenu(window, PaneId::Proofread);
        ASSERT_NE(findings, nullptr);
        QAction* item = PaneItem(PaneId::FrontView);
        ASSERT_NE(item, nullptr);
        item->trigger();
        Pump(6);
        QDockWidget* front = Frame().Pane(PaneId::FrontView);
        ASSERT_TRUE(front->isVisible());
        for (QDockWidget* pane : {findings, front}) {
            EXPECT_EQ(Frame().dockWidgetArea(pane), Qt::BottomDockWidgetArea);
            EXPECT_NEAR(pane->height(), 200, 3);
        }
        EXPECT_EQ(findings->y(), front->y()) << "side by side";
        const double share = static_cast<double>(findings->width()) / (findings->width() + front->width());
        EXPECT_NEAR(share, 600.0 / 1100.0, 0.02) << findings->width() << " beside " << front->width();
        Quit();
    }
}

// The visible-note-kinds pane floats at the window's right below its menu bar and tool bars, at its size.
TEST_F(PaneLayoutTest, TheNoteKindsPaneFloatsAtTheWindowsRightCoveringNoMenu) {
    for (const QSize window : {QSize(800, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(window.width()) + "x" + std::to_string(window.height()));
        QDockWidget* pane = ShowFromMenu(window, PaneId::NoteFilter);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isFloating());
        const QRect shown = pane->frameGeometry();
        const QMenuBar* menus = Frame().menuBar();
        const QRect menuBar(menus->mapToGlobal(QPoint(0, 0)), menus->size());
        EXPECT_FALSE(shown.intersects(menuBar)) << "over the menu bar";
        for (QToolBar* bar : Frame().findChildren<QToolBar*>()) {
            if (bar->isVisible()) {
                EXPECT_FALSE(shown.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())))
                    << "over the tool bar " << bar->windowTitle().toStdString();
            }
        }
        const QRect frame = Frame().frameGeometry();
        EXPECT_TRUE(frame.contains(shown)) << "on the window";
        EXPECT_NEAR(shown.right(), frame.right(), 12) << "at its right";
        EXPECT_GE(pane->width(), 150);
        EXPECT_NEAR(pane->height(), 300, 3);
        Quit();
    }
}

} // namespace
