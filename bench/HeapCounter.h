#pragma once

#include <cstddef>

// Heap use of a benchmark program, counted by replacing the global allocation functions (HeapCounter.cpp,
// linked into the programs that include this). Only what goes through operator new is counted.

// Heap bytes in use now.
size_t HeapInUse();
// Starts a new peak at the bytes in use now, and returns them.
size_t ResetHeapPeak();
// The most bytes in use since the last reset.
size_t HeapPeak();

// Heap bytes in use above what was in use before, at the highest point of `operation`.
template <class F>
size_t PeakDuring(F&& operation) {
    const size_t baseline = ResetHeapPeak();
    operation();
    return HeapPeak() - baseline;
}
