#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Music decoded once: mono float samples at the file's own rate. Held read-only behind a shared pointer,
// so that the document's waveform and the playback engine play and draw the very same samples.
struct DecodedMusic {
    int32_t sampleRate = 0;
    std::vector<float> samples; // one per frame
};

// Decoded music of a document, for the waveform pane, the tempo analysis and playback. The record counts
// two entries per decoded frame: the frames first, then as many zeros (only the frames are stored), so
// that chart time t lies at entry halfRate × 2 × (t − BGMOFFSET).
struct WaveformData {
    float halfRate = 0.0f; // channels times frequency, divided by 2
    size_t length = 0;     // entries: twice the decoded frames
    // The samples; empty when no music is loaded.
    std::shared_ptr<const DecodedMusic> music;
    // The file they were decoded from.
    std::filesystem::path source;

    // Takes decoded music (frames at their own rate) from `file`; music without frames or without a rate
    // leaves the record empty.
    void Assign(std::shared_ptr<const DecodedMusic> decoded, std::filesystem::path file);
    void Clear() {
        halfRate = 0.0f;
        length = 0;
        music.reset();
        source.clear();
    }
    bool Empty() const { return length == 0; }
    // The decoded frames (the first half of the entries).
    size_t Frames() const { return music ? music->samples.size() : 0; }
    const float* FrameData() const { return music ? music->samples.data() : nullptr; }
    // The music's own sample rate, 0 without music.
    int32_t SampleRate() const { return music ? music->sampleRate : 0; }
    // Entry `i`: frame i in the first half, 0 in the second half and beyond.
    float Entry(size_t i) const { return i < Frames() ? music->samples[i] : 0.0f; }
};

// The text of the tempo analysis's result box: the main instruction "BPM 自動解析結果", a line feed, and
// for the first four proposals "#", the rank from 1, ": " and the BPM, each followed by a line feed.
std::u16string FormatBpmAnalysis(const std::vector<int32_t>& bpms);
