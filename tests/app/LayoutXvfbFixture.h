#pragma once

// The editor started and closed again and again on an X server of the test's own (`XvfbSession`), where
// windows stand, stack and cover each other as they do for the user: what the layout tests share. Each
// suite starts its session in its own SetUpTestSuite (`StartSession`) and skips, with the reason, where
// the session cannot run.

#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/XvfbSession.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

inline QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class LayoutXvfbFixture : public AppFixture {
protected:
    static void StartSession(const char* programName, int width, int height,
                             const char* windowManager = nullptr) {
        skipReason_ = XvfbSession::Start(programName, width, height, windowManager);
    }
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
    // The caption strip above a pane's contents.
    static QRect PaneCaption(const QDockWidget* pane) {
        return QRect(pane->mapToGlobal(QPoint(0, 0)), QSize(pane->width(), pane->widget()->y()));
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
                captions.emplace_back("the caption of pane " + std::to_string(id), PaneCaption(pane));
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
