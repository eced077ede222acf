#pragma once

// A virtual X server (Xvfb) of the test program's own, without a window manager or with openbox, and the
// program's QApplication on it (platform xcb), for the tests that need real windows: their placement,
// stacking, decoration and real pointer events (xdotool). A test suite starts it once in SetUpTestSuite
// and stops it in TearDownTestSuite; where Xvfb, xdotool, or for a window manager openbox and xprop and
// xwininfo, are missing, `Start` says why and the suite skips.

#include "app/DarkPalette.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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
    // Starts the server with one screen of the size given and the application on it; with an openbox
    // configuration (the text of its rc.xml), openbox manages the screen before the application comes.
    // Empty on success, else the reason the tests cannot run here.
    static std::string Start(const char* programName, int screenWidth, int screenHeight,
                             const char* windowManagerConfig = nullptr) {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb_.isEmpty()) {
            return "Xvfb is not installed";
        }
        if (xdotool_.isEmpty()) {
            return "xdotool is not installed";
        }
        if (windowManagerConfig != nullptr) {
            for (const char* tool : {"openbox", "xprop", "xwininfo"}) {
                if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                    return std::string(tool) + " is not installed";
                }
            }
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
            QProcess* server = Child("xvfb-" + std::to_string(display) + ".log");
            server->start(xvfb_,
                          {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                           // No reset when a client leaves (the X utilities come and go before the
                           // window manager and the program): one that connects meanwhile is refused.
                           QStringLiteral("-noreset")});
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
        if (windowManagerConfig != nullptr) {
            if (std::string reason = StartWindowManager(windowManagerConfig); !reason.empty()) {
                return reason;
            }
        }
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
        End(windowManager_);
        End(server_);
        runtime_.reset();
    }

    // What a program of the X utilities (xprop, xwininfo) prints, run while the application goes on
    // handling its events; empty when it failed.
    static QString Output(const QString& program, const QStringList& arguments) {
        QByteArray output;
        return Run(program, arguments, &output) ? QString::fromLocal8Bit(output) : QString();
    }
    // A property of an X window as xprop prints its value ("0x2, 0x1, 0x0, 0x0, 0x0"); empty when the
    // window has none.
    static QString Property(WId window, const char* name) {
        const QString line = Output(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                              QString::fromLatin1(name)});
        const qsizetype at = line.indexOf(QStringLiteral(" = "));
        return at < 0 ? QString() : line.mid(at + 3).trimmed();
    }
    // Where the X server has a window, on the screen, and whether it is mapped and viewable.
    struct ServerWindow {
        QRect rect;
        bool viewable = false;
    };
    static ServerWindow Window(WId window) {
        ServerWindow found;
        const QString info =
            Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
        const auto number = [&info](const char* label) {
            const QString key = QString::fromLatin1(label) + QLatin1Char(':');
            const qsizetype at = info.indexOf(key);
            return at < 0 ? 0 : info.mid(at + key.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
        };
        found.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                           number("Height"));
        found.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
        return found;
    }

    // Runs xdotool with the arguments while the application goes on handling its events.
    static bool Tool(const QStringList& arguments) { return Run(xdotool_, arguments, nullptr); }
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
        return Tool(arguments);
    }

private:
    // Runs a program while the application goes on handling its events (ten seconds at most); true when
    // it ended well, with what it printed.
    static bool Run(const QString& program, const QStringList& arguments, QByteArray* output) {
        QProcess tool;
        tool.start(program, arguments);
        const bool finished = WaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 10000);
        if (!finished) {
            tool.kill();
            tool.waitForFinished(2000);
            return false;
        }
        if (output != nullptr) {
            *output = tool.readAllStandardOutput();
        }
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    // A process that writes into a log file of its own in the runtime folder (one that outlived this
    // program must not hold the pipes of whoever started the tests) and ends with this program, however
    // it ends (a failed check that aborts, a sanitizer report, the test runner's kill), not only through
    // Stop.
    static QProcess* Child(const std::string& logName) {
        auto* child = new QProcess;
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->setStandardOutputFile(QString::fromStdString((runtime_->path() / logName).string()));
        const pid_t self = getpid();
        child->setChildProcessModifier([self] {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != self) {
                _exit(1); // the program was gone before the signal was armed
            }
        });
        return child;
    }
    static void End(QProcess*& process) {
        if (process == nullptr) {
            return;
        }
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
        delete process;
        process = nullptr;
    }
    // Starts openbox with the configuration given, its home in the runtime folder, once the server takes
    // clients, and waits until it manages the screen and has published the work area.
    static std::string StartWindowManager(const char* config) {
        QElapsedTimer ready;
        ready.start();
        while (!RootHas(nullptr)) {
            if (ready.elapsed() > 10000) {
                return "the X server took no client";
            }
            QThread::msleep(50);
        }
        const std::filesystem::path rc = runtime_->path() / "openbox-rc.xml";
        if (FILE* file = std::fopen(rc.c_str(), "w")) {
            std::fputs(config, file);
            std::fclose(file);
        } else {
            return "the window manager's configuration could not be written";
        }
        windowManager_ = Child("openbox.log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(runtime_->path().string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString((runtime_->path() / "config").string()));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           QString::fromStdString((runtime_->path() / "cache").string()));
        windowManager_->setProcessEnvironment(environment);
        windowManager_->start(QStringLiteral("openbox"),
                              {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"),
                               QString::fromStdString(rc.string())});
        QElapsedTimer clock;
        clock.start();
        while (windowManager_->state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            if (RootHas("_NET_SUPPORTING_WM_CHECK") && RootHas("_NET_WORKAREA")) {
                return {};
            }
            windowManager_->waitForFinished(100);
        }
        const std::string how =
            windowManager_->state() == QProcess::NotRunning
                ? "ended with " + std::to_string(windowManager_->exitCode()) +
                      (windowManager_->exitStatus() == QProcess::CrashExit ? " (crashed)" : "")
                : "still starting";
        End(windowManager_);
        QFile log(QString::fromStdString((runtime_->path() / "openbox.log").string()));
        return "openbox did not come up (" + how + "): " +
               (log.open(QIODevice::ReadOnly) ? log.readAll().trimmed().toStdString() : std::string());
    }
    // Whether the root window has the property; with none, whether the server takes a client at all.
    static bool RootHas(const char* property) {
        QProcess tool;
        tool.start(
            QStringLiteral("xprop"),
            {QStringLiteral("-root"), QString::fromLatin1(property != nullptr ? property : "WM_NAME")});
        tool.waitForFinished(5000);
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            return false;
        }
        // "NAME(TYPE) = value" or "NAME(WINDOW): window id # ..."; "NAME:  not found." without it.
        const QByteArray line = tool.readAllStandardOutput();
        return property == nullptr || (line.contains("(") && !line.contains("not found"));
    }

    static inline QString xvfb_;
    static inline QString xdotool_;
    static inline QString display_;
    static inline QProcess* server_ = nullptr;
    static inline QProcess* windowManager_ = nullptr;
    static inline QApplication* app_ = nullptr;
    static inline std::unique_ptr<TempDir> runtime_;
};
