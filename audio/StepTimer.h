#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Calls a step function periodically on a thread of its own until the step answers false or the timer
// is stopped.
class IStepTimer {
public:
    using Step = std::function<bool()>;

    virtual ~IStepTimer() = default;
    // Starts calling `step` every `period`; false when the timer could not start. A timer that ended by
    // itself may be started again.
    virtual bool Start(std::chrono::milliseconds period, Step step) = 0;
    // Stops the timer and waits for a running step to finish. From inside a step it only asks the
    // timer to end after that step.
    virtual void Stop() = 0;
};

// The real timer: a std::thread that sleeps to absolute deadlines on the steady clock, so that steps do
// not drift. A step that comes late does not make later ones come early: missed deadlines are dropped.
class ThreadStepTimer : public IStepTimer {
public:
    ThreadStepTimer() = default;
    ~ThreadStepTimer() override;
    ThreadStepTimer(const ThreadStepTimer&) = delete;
    ThreadStepTimer& operator=(const ThreadStepTimer&) = delete;

    bool Start(std::chrono::milliseconds period, Step step) override;
    void Stop() override;

private:
    void Run(std::chrono::milliseconds period, Step step);

    std::thread thread_; // touched by the thread that starts and stops the timer only
    std::atomic<bool> stop_{false};
    // The step thread's id, set by that thread itself: how a stop from inside a step knows itself.
    std::atomic<std::thread::id> stepThread_{};
};
