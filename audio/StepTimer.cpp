/*
 * Runs a step on a thread of its own against steady-clock deadlines. Start first stops any earlier
 * run, then launches Run; Stop raises the flag and joins, except when called from the step thread,
 * where it only raises the flag so that the loop ends after that step.
 */
#include "audio/StepTimer.h"

#include <system_error>
#include <utility>

ThreadStepTimer::~ThreadStepTimer() {
    Stop();
}

bool ThreadStepTimer::Start(std::chrono::milliseconds period, Step step) {
    if (stepThread_.load() == std::this_thread::get_id()) {
        return false; // a step cannot restart its own timer
    }
    Stop();
    if (period.count() <= 0 || !step) {
        return false;
    }
    stop_ = false;
    try {
        thread_ = std::thread(&ThreadStepTimer::Run, this, period, std::move(step));
    } catch (const std::system_error&) {
        return false; // no thread to be had
    }
    return true;
}

void ThreadStepTimer::Stop() {
    stop_ = true;
    if (stepThread_.load() == std::this_thread::get_id()) {
        return; // inside a step: the loop ends after it
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    stepThread_ = std::thread::id();
}

void ThreadStepTimer::Run(std::chrono::milliseconds period, Step step) {
    stepThread_ = std::this_thread::get_id();
    auto deadline = std::chrono::steady_clock::now() + period;
    while (!stop_) {
        std::this_thread::sleep_until(deadline);
        if (stop_ || !step()) {
            break;
        }
        deadline += period;
        const auto now = std::chrono::steady_clock::now();
        // After a step that overran, the next deadline moves to now, so missed periods are dropped
        // rather than run back to back.
        if (deadline < now) {
            deadline = now;
        }
    }
}
