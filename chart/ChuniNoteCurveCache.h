#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ChuniNote;

// One sample of a note's drawn path.
struct CurveSample {
    int32_t tick = 0;
    float left = 0.0f;   // left edge as a fraction of the 16 lanes
    float right = 0.0f;  // right edge as a fraction of the 16 lanes
    float height = 0.0f; // air height in tenths divided by 16
    int32_t nextAnchorTick = 0;
    float nextAnchorLeft = 0.0f;
    float nextAnchorRight = 0.0f;
    bool anchor = false;
};

// The sampled path of a SLIDE, AIR-SLIDE or AIR-CRUSH, rebuilt after every change of its note.
class ChuniNoteCurveCache {
public:
    std::weak_ptr<ChuniNote> note;
    std::vector<CurveSample> samples;
};

// The note has a built path of at least two samples, which drawing and hit tests need.
bool HasCurveSamples(const ChuniNote& note);
