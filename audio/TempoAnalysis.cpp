#include "audio/TempoAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
constexpr size_t kWindow = 512;
}

bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) {
    const size_t windows = waveform.length / kWindow;
    const int32_t sampleRate = waveform.SampleRate();
    if (windows < 2 || sampleRate <= 0) {
        return false;
    }
    // Envelope: root mean square of each window. The record's second half is silence: only the windows
    // that hold frames are summed, the others stay 0.
    const float* frames = waveform.FrameData();
    const size_t frameCount = waveform.Frames();
    std::vector<float> envelope(windows, 0.0f);
    for (size_t k = 0; k < windows && k * kWindow < frameCount; ++k) {
        const size_t end = std::min(k * kWindow + kWindow, frameCount);
        float sum = 0.0f;
        for (size_t i = k * kWindow; i < end; ++i) {
            sum += frames[i] * frames[i];
        }
        envelope[k] = std::sqrt(sum * (1.0f / 512.0f));
    }
    // Onset strength: how much the envelope rises into the next window. Past the frames it rises no more,
    // and those windows add nothing to the sums below (but count in their mean).
    const size_t onsets = windows - 1;
    const size_t rising = std::min(onsets, (frameCount + kWindow - 1) / kWindow);
    std::vector<float> rise(rising);
    for (size_t k = 0; k < rising; ++k) {
        rise[k] = std::max(envelope[k + 1] - envelope[k], 0.0f);
    }
    // Windows per second: the music's frames come at its own sample rate, one entry each.
    const double windowRate = static_cast<double>(sampleRate) / static_cast<double>(kWindow);
    const auto count = static_cast<float>(onsets);
    std::vector<std::pair<int32_t, float>> scores;
    scores.reserve(kAnalysisMaxBpm - kAnalysisMinBpm + 1);
    for (int32_t bpm = kAnalysisMinBpm; bpm <= kAnalysisMaxBpm; ++bpm) {
        const double omega = static_cast<double>(static_cast<float>(bpm) / 60.0f) * std::numbers::pi * 2.0;
        float re = 0.0f;
        float im = 0.0f;
        for (size_t j = 0; j < rising; ++j) {
            const auto phase = static_cast<float>(static_cast<double>(j) * omega / windowRate);
            re += std::cos(phase) * rise[j];
            im += std::sin(phase) * rise[j];
        }
        const float a = im / count;
        const float b = re / count;
        scores.emplace_back(bpm, std::sqrt(a * a + b * b));
    }
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto& x, const auto& y) { return x.second > y.second; });
    for (const auto& [bpm, score] : scores) {
        out.push_back(bpm);
    }
    return true;
}
