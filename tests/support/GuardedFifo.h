#pragma once

#include "tests/support/FifoPeer.h"

// A FIFO for tests of code that must not wait on one. Code that opens a FIFO for reading the plain way
// waits for a writer for ever; this guard plays that writer once its time limit has passed (it opens the
// FIFO for writing and closes it at once), so such code goes on, reading an empty file, and the test ends
// and can tell that it had to: `Unblocked()`. Code that refuses the FIFO never meets the guard.
class GuardedFifo : public FifoPeer {
public:
    explicit GuardedFifo(std::filesystem::path path,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
        : FifoPeer(std::move(path), {}, limit, std::chrono::milliseconds(20)) {}

    // Whether a reader was still waiting on the FIFO after the time limit.
    bool Unblocked() const { return MetReader(); }
};
