#include "audio/TempoAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
constexpr size_t kWindow = 512;
}

bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) {
    const std::vector<float>& samples = waveform.samples;
    const size_t windows = samples.size() / kWindow;
    if (windows < 2 || !std::isfinite(waveform.halfRate) || waveform.halfRate <= 0.0f) {
        return false;
    }
    // Envelope: root mean square of each window.
    std::vector<float> envelope(windows);
    for (size_t k = 0; k < windows; ++k) {
        float sum = 0.0f;
        const float* w = samples.data() + k * kWindow;
        for (size_t i = 0; i < kWindow; ++i) {
            sum += w[i] * w[i];
        }
        envelope[k] = std::sqrt(sum * (1.0f / 512.0f));
    }
    // Onset strength: how much the envelope rises into the next window.
    const size_t onsets = windows - 1;
    std::vector<float> rise(onsets);
    for (size_t k = 0; k < onsets; ++k) {
        rise[k] = std::max(envelope[k + 1] - envelope[k], 0.0f);
    }
    // Windows per second, from the halved rate as the record keeps it (not the entries per second).
    const float windowRate = waveform.halfRate * (1.0f / 512.0f);
    const auto count = static_cast<float>(onsets);
    std::vector<std::pair<int32_t, float>> scores;
    scores.reserve(kAnalysisMaxBpm - kAnalysisMinBpm + 1);
    for (int32_t bpm = kAnalysisMinBpm; bpm <= kAnalysisMaxBpm; ++bpm) {
        const double omega = static_cast<double>(static_cast<float>(bpm) / 60.0f) * std::numbers::pi * 2.0;
        float re = 0.0f;
        float im = 0.0f;
        for (size_t j = 0; j < onsets; ++j) {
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
