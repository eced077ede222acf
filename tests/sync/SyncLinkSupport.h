#pragma once

// Helpers of the tests that run the real link: a simulator root folder with the stand-in simulator at
// the place of the real one, its scenario and log, a private runtime folder, and bounded waits.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Every wait in these tests gives up after this long.
inline constexpr auto kLinkWaitLimit = 10s;

// Waits until the condition holds, looking every few milliseconds; false when the limit passed first.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::steady_clock::duration limit = kLinkWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A process that is gone and reaped (a zombie still answers signal 0).
inline bool ProcessGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// The notifications of a client, in order, as its reader thread gave them.
class NotifyRecorder {
public:
    std::function<void(int32_t)> Callback() {
        return [this](int32_t code) {
            std::lock_guard lock(mutex_);
            codes_.push_back(code);
            changed_.notify_all();
        };
    }
    // Waits until `code` has come `count` times in all.
    bool WaitFor(int32_t code, size_t count = 1, std::chrono::steady_clock::duration limit = kLinkWaitLimit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            return static_cast<size_t>(std::count(codes_.begin(), codes_.end(), code)) >= count;
        });
    }
    std::vector<int32_t> Codes() {
        std::lock_guard lock(mutex_);
        return codes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int32_t> codes_;
};

// Work posted from the client's thread, run on the test's thread when it pumps: the UI thread's queue.
class PostedCalls {
public:
    std::function<void(std::function<void()>)> Poster() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            changed_.notify_all();
        };
    }
    // Runs posted calls until the condition holds; false when the limit passed first.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::steady_clock::duration limit = kLinkWaitLimit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!changed_.wait_until(lock, deadline, [&] { return !calls_.empty(); })) {
                    return condition();
                }
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
};

// A simulator root folder: <root>/core/bin/app.exe is the stand-in simulator. The link's Stop leaves a
// running simulator to itself, so a stand-in may still be writing its files here when the test ends: the
// folder goes only once every stand-in started from it has ended.
class SimulatorRoot {
public:
    SimulatorRoot() {
        std::filesystem::create_directories(dir_.path() / "core" / "bin");
        std::filesystem::create_symlink(FAKE_RIVELKA, dir_.path() / "core" / "bin" / "app.exe");
    }
    ~SimulatorRoot() { EndStandIns(); }
    SimulatorRoot(const SimulatorRoot&) = delete;
    SimulatorRoot& operator=(const SimulatorRoot&) = delete;

    const std::filesystem::path& Path() const { return dir_.path(); }
    std::u16string Folder() const {
        const std::string s = dir_.path().string();
        return std::u16string(s.begin(), s.end()); // the temporary folder's name is ASCII
    }
    void Scenario(const std::string& lines) const { dir_.Write("scenario.txt", lines); }
    void Touch(const std::string& name) const { dir_.Write(name, ""); }
    std::string Log() const { return TempDir::Read(dir_.path() / "log.txt"); }
    bool LogHas(const std::string& line) const {
        return ("\n" + Log()).find("\n" + line + "\n") != std::string::npos;
    }
    bool WaitForLog(const std::string& line) const {
        return WaitUntil([&] { return LogHas(line); });
    }
    std::vector<std::string> Argv() const {
        std::vector<std::string> lines;
        std::istringstream in(TempDir::Read(dir_.path() / "argv.txt"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The stand-in's process id (0 before it wrote the whole line).
    pid_t Pid() const {
        const std::string text = TempDir::Read(dir_.path() / "pid.txt");
        return text.size() > 1 && text.back() == '\n' ? static_cast<pid_t>(std::stol(text)) : 0;
    }
    // The frames the stand-in received: "<type> <body in hex>".
    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("frame ", 0) == 0) {
                frames.push_back(line.substr(6));
            }
        }
        return frames;
    }

private:
    // The stand-ins started from this folder that still run: each process whose arguments hold
    // "--rootdir=<this folder>". One that has ended has no arguments left to read, a zombie included.
    // The client's posix_spawn returns once the child runs the stand-in, so none is missed before that.
    std::vector<pid_t> RunningStandIns() const {
        const std::string mark = "--rootdir=" + dir_.path().string();
        std::vector<pid_t> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() ||
                !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                continue;
            }
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            for (std::string argument; std::getline(in, argument, '\0');) {
                if (argument == mark) {
                    found.push_back(static_cast<pid_t>(std::stol(name)));
                    break;
                }
            }
        }
        return found;
    }

    // Waits for the stand-ins to end. Each gives up its own waits after 10 seconds; one still running
    // after that is killed, so that no test waits for ever.
    void EndStandIns() const {
        if (WaitUntil([this] { return RunningStandIns().empty(); }, 15s)) {
            return;
        }
        for (pid_t pid : RunningStandIns()) {
            kill(pid, SIGKILL);
        }
        if (!WaitUntil([this] { return RunningStandIns().empty(); })) {
            ADD_FAILURE() << "a stand-in simulator started from " << dir_.path() << " does not end";
        }
    }

    TempDir dir_;
};

// A private runtime folder for the test, so that the sockets land in a short path of its own.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
            hadOld_ = true;
        }
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    ~RuntimeFolder() {
        if (hadOld_) {
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    const std::filesystem::path& Path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string old_;
    bool hadOld_ = false;
};

// Hex of bytes, as the stand-in logs them.
inline std::string HexOf(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}
