#pragma once

#include <cstddef>

// Watches what the program asks of operator new while a probe lives: the largest single request and
// the number of requests. Only for a test program of its own that links AllocationProbe.cpp, which
// replaces the global operator new and delete (on top of malloc, so the sanitizers still see the heap).
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    size_t Largest() const;
    size_t Count() const;
};
