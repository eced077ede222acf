#pragma once

#include <cstdint>

// The handles of a curved slide: where it starts, its signed length and lateral move, its width at the
// start and its two symmetry toggles. The defaults are those of a new curved slide.
struct CurvedSlideShape {
    int32_t start = 0;
    int32_t length = 480;
    int32_t width = 4;
    int32_t xMove = 12;
    int32_t x = 0;
    bool symmetryH = false;
    bool symmetryV = false;

    bool operator==(const CurvedSlideShape&) const = default;
};
