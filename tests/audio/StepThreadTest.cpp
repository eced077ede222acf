// The step thread: steps until told, stops from inside a step without waiting for itself, and the engine's
// stop waits for a step that is running, so that nothing of the document is used after it.

#include "audio/CPlaybackEngine.h"
#include "audio/NullAudioOutput.h"
#include "audio/StepTimer.h"
#include "editor/CTovalundDoc.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Runs `work` on a thread of its own and waits at most `timeout` for it; a test that would hang ends the
// program instead.
bool FinishesWithin(std::function<void()> work, std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work = std::move(work), done] {
        work();
        *done = true;
    }).detach();
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!*done && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    if (!*done) {
        ADD_FAILURE() << "did not finish within " << timeout.count() << " ms";
        std::_Exit(1);
    }
    return true;
}

template <class Predicate>
bool WaitUntil(Predicate predicate, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Holds the first position notice on the step thread until released.
class HoldingSink : public IPlaybackNotifySink {
public:
    void NotifyPlayback(int32_t code, const CTovalundDoc*) override {
        if (code == 3 && !held_) {
            std::unique_lock lock(mutex_);
            held_ = true;
            entered_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, 60s, [this] { return released_; });
        }
        ++calls_;
    }
    bool WaitEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Calls() const { return calls_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool entered_ = false;
    bool released_ = false;
    std::atomic<int> calls_{0};
};

} // namespace

TEST(StepThread, StepsUntilTheStepAnswersFalse) {
    ThreadStepTimer timer;
    std::atomic<int> steps{0};
    ASSERT_TRUE(timer.Start(2ms, [&] { return ++steps < 3; }));
    EXPECT_TRUE(WaitUntil([&] { return steps.load() >= 3; }, 30s));
    FinishesWithin([&] { timer.Stop(); }, 30s);
    EXPECT_EQ(steps.load(), 3);
    // Started again after it ended by itself.
    ASSERT_TRUE(timer.Start(2ms, [&] { return ++steps < 5; }));
    EXPECT_TRUE(WaitUntil([&] { return steps.load() >= 5; }, 30s));
    FinishesWithin([&] { timer.Stop(); }, 30s);
    EXPECT_EQ(steps.load(), 5);
}

TEST(StepThread, StopFromInsideAStep) {
    ThreadStepTimer timer;
    std::atomic<int> steps{0};
    ASSERT_TRUE(timer.Start(2ms, [&] {
        ++steps;
        timer.Stop(); // must not wait for itself
        return true;
    }));
    EXPECT_TRUE(WaitUntil([&] { return steps.load() >= 1; }, 30s));
    FinishesWithin([&] { timer.Stop(); }, 30s);
    EXPECT_EQ(steps.load(), 1);
}

TEST(StepThread, RefusesNothingToRun) {
    ThreadStepTimer timer;
    EXPECT_FALSE(timer.Start(0ms, [] { return true; }));
    EXPECT_FALSE(timer.Start(16ms, nullptr));
}

TEST(StepThread, ReleasingTheDocumentWaitsForARunningStep) {
    NullAudioOutput output;
    HoldingSink sink;
    AppState state;
    state.StoredSettings.PlayHighPerformance = false;
    auto doc = std::make_unique<CTovalundDoc>();
    doc->chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, 96000));
    CPlaybackEngine engine(output, sink, state);
    engine.BindDocument(doc.get());
    engine.Play(0, 1.0f);
    ASSERT_TRUE(engine.IsPlaying());
    ASSERT_TRUE(sink.WaitEntered());

    std::atomic<bool> released{false};
    std::thread closer([&] {
        engine.ReleaseDocument(doc.get(), false);
        released = true;
    });
    // However long the step takes, the document is not let go while it runs.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(released.load());
    sink.Release();
    FinishesWithin([&] { closer.join(); }, 30s);
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(engine.IsPlaying());
    const int calls = sink.Calls();
    doc.reset(); // the chart goes; no step may touch it any more
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink.Calls(), calls);
}
