#pragma once

#include <cstddef>
#include <cstdint>

// A hash value from the bits of an address (or of addresses combined): objects lie apart by their size, so
// the low bits of an address tell little until they are mixed with the others.
inline size_t MixAddressBits(uint64_t bits) {
    bits ^= bits >> 29;
    bits *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(bits ^ (bits >> 32));
}
