#pragma once

#include "tests/support/FifoPeer.h"

// A FIFO with a writer behind it, for tests of code that reads one: the first reader gets the bytes, every
// later reader finds the FIFO opened and closed at once and reads nothing. `Written()` tells whether a
// reader took the bytes.
class FifoWriter : public FifoPeer {
public:
    FifoWriter(std::filesystem::path path, std::string bytes)
        : FifoPeer(std::move(path), std::move(bytes), std::chrono::milliseconds(0),
                   std::chrono::milliseconds(5)) {}
};
