#pragma once

// A click track made in the test: after `leadIn` seconds of silence, a short decaying tone on every beat
// of `bpm`, for `seconds` in all.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

inline std::vector<float> MakeClickTrack(double bpm, double leadIn, double seconds, int32_t rate = 44100) {
    std::vector<float> track(static_cast<size_t>(seconds * rate), 0.0f);
    const auto clickFrames = static_cast<size_t>(0.03 * rate);
    for (double at = leadIn; at < seconds; at += 60.0 / bpm) {
        const auto first = static_cast<size_t>(std::llround(at * rate));
        for (size_t i = 0; i < clickFrames && first + i < track.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            track[first + i] = static_cast<float>(0.8 * std::exp(-t * 120.0) *
                                                  std::sin(2.0 * std::numbers::pi * 1000.0 * t));
        }
    }
    return track;
}
