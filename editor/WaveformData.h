#pragma once

#include <cstddef>
#include <vector>

// Decoded music of a document: mono float samples for the waveform pane and the tempo analysis.
struct WaveformData {
    float halfRate = 0.0f; // channels times frequency, divided by 2
    size_t length = 0;
    std::vector<float> samples;

    void Clear() {
        halfRate = 0.0f;
        length = 0;
        samples.clear();
    }
};
