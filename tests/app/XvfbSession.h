#pragma once

// A virtual X server (Xvfb) of the test program's own, without a window manager, and the program's
// QApplication on it (platform xcb), for the tests that need real windows: their placement, stacking and
// real pointer events (xdotool). A test suite starts it once in SetUpTestSuite and stops it in
// TearDownTestSuite; where Xvfb or xdotool is missing, `Start` says why and the suite skips.

#include "app/DarkPalette.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

class XvfbSession {
public:
    // Starts the server with one screen of the size given and the application on it. Empty on success,
    // else the reason the tests cannot run here.
    static std::string Start(const char* programName, int screenWidth, int screenHeight) {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb_.isEmpty()) {
            return "Xvfb is not installed";
        }
        if (xdotool_.isEmpty()) {
            return "xdotool is not installed";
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
            // sanitizer report, the test runner's kill), not only through Stop.
            const pid_t self = getpid();
            server->setChildProcessModifier([self] {
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() != self) {
                    _exit(1); // the program was gone before the signal was armed
                }
            });
            server->start(xvfb_,
                          {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight),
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
            return "no Xvfb display could be started";
        }
        setenv("DISPLAY", display_.toLocal8Bit().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
        static int argc = 1;
        static std::string name;
        name = programName;
        static char* argv[] = {name.data(), nullptr};
        app_ = new QApplication(argc, argv);
        ApplyDarkPalette(*app_);
        return {};
    }

    static void Stop() {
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

    // Runs xdotool with the arguments while the application goes on handling its events.
    static bool Tool(const QStringList& arguments) {
        QProcess tool;
        tool.start(xdotool_, arguments);
        const bool finished = WaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 10000);
        if (!finished) {
            tool.kill();
            tool.waitForFinished(2000);
        }
        return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

private:
    static inline QString xvfb_;
    static inline QString xdotool_;
    static inline QString display_;
    static inline QProcess* server_ = nullptr;
    static inline QApplication* app_ = nullptr;
    static inline std::unique_ptr<TempDir> runtime_;
};
