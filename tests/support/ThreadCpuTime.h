#pragma once

#include <time.h>

#include <chrono>

// The processor time the calling thread has used. Work done on the calling thread costs it the same
// however busy the machine is, where the time that passes meanwhile stretches with every other program
// that runs: a test that bounds what some work costs (a script stopped at its time limit, a walk that must
// not go over a chain again and again) bounds this, so that a slow machine does not fail it.
inline std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
