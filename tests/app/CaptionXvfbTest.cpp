// The caption under a real X server without a window manager (an Xvfb of the test's own): dragging the
// caption moves the window and dragging an edge sizes it, with real pointer events from xdotool. The
// window system refuses to move and size frameless windows without a window manager, so this is the
// frame's own moving and sizing, end to end. Skipped, with the reason, where Xvfb or xdotool is missing.

#include "app/CTovalundDialog.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs the event loop until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

class CaptionXvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb_.isEmpty()) {
            skipReason_ = "Xvfb is not installed";
            return;
        }
        if (xdotool_.isEmpty()) {
            skipReason_ = "xdotool is not installed";
            return;
        }
        runtime_ = std::make_unique<TempDir>();
        std::error_code ec;
        std::filesystem::permissions(runtime_->path(), std::filesystem::perms::owner_all,
                                     ec); // Qt wants 0700
        // A display number nobody uses; a server that cannot take it ends at once and the next is tried.
        for (int display = 120; display < 200 && server_ == nullptr; ++display) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))) {
                continue;
            }
            auto* server = new QProcess;
            // The server's words go to a file of its own: a server that outlived this program must not
            // hold the pipes of whoever started the tests.
            server->setStandardOutputFile(QProcess::nullDevice());
            server->setStandardErrorFile(QString::fromStdString(
                (runtime_->path() / ("xvfb-" + std::to_string(display) + ".log")).string()));
            // The server ends with this program, however it ends (a failed check that aborts, a
            // sanitizer report, the test runner's kill), not only through TearDownTestSuite.
            const pid_t self = getpid();
            server->setChildProcessModifier([self] {
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() != self) {
                    _exit(1); // the program was gone before the signal was armed
                }
            });
            server->start(xvfb_, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            QElapsedTimer clock;
            clock.start();
            while (server->state() != QProcess::NotRunning && !QFileInfo::exists(socket) &&
                   clock.elapsed() < 5000) {
                server->waitForFinished(50);
            }
            if (server->state() == QProcess::NotRunning || !QFileInfo::exists(socket)) {
                server->kill();
                server->waitForFinished(2000);
                delete server;
                continue;
            }
            server_ = server;
            display_ = QStringLiteral(":%1").arg(display);
        }
        if (server_ == nullptr) {
            skipReason_ = "no Xvfb display could be started";
            return;
        }
        setenv("DISPLAY", display_.toLocal8Bit().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
        static int argc = 1;
        static char name[] = "app_xvfb_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        ApplyDarkPalette(*app_);
    }

    static void TearDownTestSuite() {
        delete app_; // before the server goes
        app_ = nullptr;
        if (server_ != nullptr) {
            server_->terminate();
            if (!server_->waitForFinished(3000)) {
                server_->kill();
                server_->waitForFinished(3000);
            }
            delete server_;
            server_ = nullptr;
        }
        runtime_.reset();
    }

    void SetUp() override {
        if (!skipReason_.empty()) {
            GTEST_SKIP() << skipReason_;
        }
    }

    // Moves the real pointer with the left button down from one screen point to another, in steps.
    static bool Drag(const QPoint& from, const QPoint& to) {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                              QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                      << QString::number(at.x()) << QString::number(at.y());
        }
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
                  << QStringLiteral("1");
        QProcess tool;
        tool.start(xdotool_, arguments);
        // The application must go on handling its events while the tool drives the pointer.
        const bool finished = WaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 10000);
        if (!finished) {
            tool.kill();
            tool.waitForFinished(2000);
        }
        return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    struct Dialog : CTovalundDialog {
        Dialog() {
            setWindowTitle(QStringLiteral("Xvfb"));
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(new QLineEdit(this));
        }
    };

    static inline QString xvfb_;
    static inline QString xdotool_;
    static inline QString display_;
    static inline std::string skipReason_;
    static inline QProcess* server_ = nullptr;
    static inline QApplication* app_ = nullptr;
    static inline std::unique_ptr<TempDir> runtime_;
};

TEST_F(CaptionXvfbTest, DraggingTheCaptionMovesTheWindow) {
    Dialog dialog;
    dialog.resize(320, 200);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    ASSERT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(100, 100); }));
    CustomWindowFrame& frame = *dialog.Frame();
    const QPoint title = frame.ToWindow(frame.Core().ComputeLayout().title).center();
    ASSERT_EQ(frame.HitTest(title), HitCode::Caption);
    const QPoint from = dialog.mapToGlobal(title);
    const QSize size = dialog.size();
    ASSERT_TRUE(Drag(from, from + QPoint(60, 40)));
    EXPECT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(160, 140); }))
        << dialog.pos().x() << "," << dialog.pos().y();
    EXPECT_EQ(dialog.size(), size);
}

TEST_F(CaptionXvfbTest, DraggingAnEdgeOrCornerSizesTheWindow) {
    Dialog dialog;
    dialog.resize(320, 200);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    ASSERT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(100, 100); }));
    CustomWindowFrame& frame = *dialog.Frame();
    const QSize size = dialog.size(); // the frame's borders and caption came on top of 320 x 200

    const QPoint right(dialog.width() - 3, dialog.height() / 2);
    ASSERT_EQ(frame.HitTest(right), HitCode::Right);
    ASSERT_TRUE(Drag(dialog.mapToGlobal(right), dialog.mapToGlobal(right) + QPoint(50, 30)));
    EXPECT_TRUE(WaitFor([&] { return dialog.size() == size + QSize(50, 0); }))
        << dialog.width() << "x" << dialog.height();
    EXPECT_EQ(dialog.pos(), QPoint(100, 100));

    const QPoint corner(dialog.width() - 3, dialog.height() - 3);
    ASSERT_EQ(frame.HitTest(corner), HitCode::BottomRight);
    ASSERT_TRUE(Drag(dialog.mapToGlobal(corner), dialog.mapToGlobal(corner) + QPoint(-40, 25)));
    EXPECT_TRUE(WaitFor([&] { return dialog.size() == size + QSize(10, 25); }))
        << dialog.width() << "x" << dialog.height();

    // The left edge moves the window's left side and keeps its right side.
    const QPoint left(2, dialog.height() / 2);
    ASSERT_EQ(frame.HitTest(left), HitCode::Left);
    const int rightSide = dialog.geometry().right();
    ASSERT_TRUE(Drag(dialog.mapToGlobal(left), dialog.mapToGlobal(left) + QPoint(-30, 0)));
    EXPECT_TRUE(WaitFor([&] { return dialog.width() == size.width() + 40; })) << dialog.width();
    EXPECT_EQ(dialog.geometry().right(), rightSide);
    EXPECT_EQ(dialog.pos(), QPoint(70, 100));
}

} // namespace
