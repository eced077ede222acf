#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

// The text of the tempo analysis's result box: the main instruction "BPM 自動解析結果", a line feed, and
// for the first four proposals "#", the rank from 1, ": " and the BPM, each followed by a line feed.
std::u16string FormatBpmAnalysis(const std::vector<int32_t>& bpms);
