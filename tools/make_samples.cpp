// make_samples <folder>: synthesizes the hit sound "tap.wav" and the metronome click "met2.wav" into the
// folder (16-bit mono WAV, 44.1 kHz). Both start at their first sample, so that they sound exactly where
// playback places them.

#include "audio/AudioFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

// A decaying partial: amplitude × e^(−t / decay) × sin(2π f t).
struct Partial {
    double frequency;
    double amplitude;
    double decay;
};

std::vector<float> Synthesize(double seconds, const std::vector<Partial>& partials, double noise,
                              double noiseDecay) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<double> mix(frames, 0.0);
    uint32_t seed = 0x2545F491u; // fixed: the same files every time
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const Partial& p : partials) {
            v += p.amplitude * std::exp(-t / p.decay) * std::sin(2.0 * std::numbers::pi * p.frequency * t);
        }
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        v += noise * std::exp(-t / noiseDecay) * white;
        mix[i] = v;
    }
    // A short fade at the end, then scale to a peak of 0.8.
    const size_t fade = std::min<size_t>(frames, kRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        mix[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    double peak = 0.0;
    for (double v : mix) {
        peak = std::max(peak, std::fabs(v));
    }
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(peak > 0.0 ? mix[i] / peak * 0.8 : 0.0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    // A dry tap: a bright knock over a noise transient.
    const auto tap =
        Synthesize(0.06, {{1800.0, 1.0, 0.012}, {620.0, 0.6, 0.02}, {3900.0, 0.3, 0.006}}, 0.8, 0.003);
    // A wood-block click.
    const auto click =
        Synthesize(0.08, {{2500.0, 1.0, 0.014}, {1250.0, 0.5, 0.02}, {5000.0, 0.2, 0.005}}, 0.2, 0.002);
    if (!WriteMonoAudioFile(folder / "tap.wav", tap, kRate, AudioFileType::Wav) ||
        !WriteMonoAudioFile(folder / "met2.wav", click, kRate, AudioFileType::Wav)) {
        std::fprintf(stderr, "make_samples: cannot write to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
