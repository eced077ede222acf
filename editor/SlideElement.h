#pragma once

#include <cstdint>

// One point produced by a slide script or a curved slide: lane, width and tick (an offset from the base
// tick the slide is inserted at).
struct SlideElement {
    int32_t lane = 0;
    int32_t width = 1;
    int32_t tick = 0;
};
