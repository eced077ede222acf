#pragma once

#include "base/TextHelpers.h"
#include "script/SlideScriptRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// The budget of a test's scripts: a small memory cap, so that a greedy script ends quickly, and time that
// a script which ends by itself does not come near, also on a busy machine and under the sanitizers, so
// that no test of anything but the time limit depends on the clock.
inline ScriptBudget TestBudget() {
    ScriptBudget budget;
    budget.time = std::chrono::seconds(60);
    budget.memoryBytes = size_t{8} * 1024 * 1024;
    return budget;
}

// The test budget with a short time, for scripts that are to run out of it, so that such a test ends
// quickly. What else such a test runs in that budget is light (a trivial script or a few library calls).
inline ScriptBudget ShortBudget() {
    ScriptBudget budget = TestBudget();
    budget.time = std::chrono::milliseconds(300);
    return budget;
}

inline bool operator==(const SlideElement& a, const SlideElement& b) {
    return a.lane == b.lane && a.width == b.width && a.tick == b.tick;
}

inline std::ostream& operator<<(std::ostream& out, const SlideElement& e) {
    return out << "{" << e.lane << "," << e.width << "," << e.tick << "}";
}

// Writes scripts into a private folder and loads them into runners with the test budget.
class ScriptFiles {
public:
    std::u16string Write(const std::string& name, const std::string& text) {
        return Utf8ToWide(dir_.Write(name, text).string());
    }
    // Writes the script and loads it into the runner; returns how loading ended.
    ScriptRunResult Load(SlideScriptRunner& runner, const std::string& text,
                         const std::string& name = "script.lua") {
        return runner.LoadFile(Write(name, text));
    }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};

inline std::string Narrow(const std::u16string& text) {
    return WideToUtf8(text);
}

// Ends the test program with a message when the test that made it is still running after `limit`. A
// script that the runner fails to stop would otherwise hold the test until the test driver gives up;
// with the watchdog it fails in seconds, naming the test.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string what =
            info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
        thread_ = std::thread([this, limit, what = std::move(what)] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!stopped_.wait_for(lock, limit, [this] { return stop_; })) {
                std::fprintf(stderr, "watchdog: %s still runs after %lld ms; the script was not stopped\n",
                             what.c_str(), static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// How long a test of a script that must be stopped by its budget may run in all: the budget several
// times over (a run, the close and a second load), and room for a slow build; at most 150 s, so that the
// watchdog names the test before the test driver's time-out (180 s) ends it.
inline std::chrono::milliseconds WatchdogLimit(const ScriptBudget& budget) {
    return std::min<std::chrono::milliseconds>(budget.time * 6 + std::chrono::seconds(15),
                                               std::chrono::seconds(150));
}
