// make_sample_music <chart.tvxc> <music.wav>: synthesizes music that fits a chart's tempo and time
// signatures (16-bit mono WAV, 44.1 kHz): a kick on every measure and on the third beat of four, a snare on
// the even beats, a hi-hat on every half beat and a bass on every beat, louder from the measure where the
// tempo first changes. The sample chart names "sample.wav" as its music; the screenshot script writes it
// beside a copy of the chart, so that the waveform pane has something to show.

#include "audio/AudioFileWriter.h"
#include "base/FileIO.h"
#include "editor/ChartFileCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

class Synth {
public:
    explicit Synth(double seconds) : mix_(static_cast<size_t>(seconds * kRate) + 1, 0.0) {}

    // A sine falling from 120 to 45 Hz.
    void Kick(double at, double gain) {
        double phase = 0.0;
        Each(at, 0.35, [&](double t) {
            const double frequency = 45.0 + 75.0 * std::exp(-t / 0.03);
            phase += 2.0 * std::numbers::pi * frequency / kRate;
            return gain * std::exp(-t / 0.12) * std::sin(phase);
        });
    }
    void Snare(double at, double gain) {
        Each(at, 0.2, [&](double t) {
            return gain * std::exp(-t / 0.05) *
                   (0.6 * Noise() + 0.4 * std::sin(2.0 * std::numbers::pi * 190.0 * t));
        });
    }
    void HiHat(double at, double gain) {
        double last = 0.0;
        Each(at, 0.05, [&](double t) {
            const double white = Noise();
            const double high = white - last; // a crude high-pass
            last = white;
            return gain * std::exp(-t / 0.012) * high;
        });
    }
    void Bass(double at, double length, double frequency, double gain) {
        Each(at, length, [&](double t) {
            const double envelope = std::min(t / 0.01, 1.0) * std::exp(-t / (length * 0.8));
            return gain * envelope * std::sin(2.0 * std::numbers::pi * frequency * t);
        });
    }

    // Scaled to a peak of 0.9.
    std::vector<float> Samples() const {
        double peak = 0.0;
        for (double v : mix_) {
            peak = std::max(peak, std::fabs(v));
        }
        std::vector<float> out(mix_.size());
        for (size_t i = 0; i < mix_.size(); ++i) {
            out[i] = static_cast<float>(peak > 0.0 ? mix_[i] / peak * 0.9 : 0.0);
        }
        return out;
    }

private:
    template <class F>
    void Each(double at, double length, F sound) {
        const auto first = static_cast<size_t>(std::max(at, 0.0) * kRate);
        const auto frames = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < frames && first + i < mix_.size(); ++i) {
            mix_[first + i] += sound(static_cast<double>(i) / kRate);
        }
    }
    double Noise() {
        seed_ = seed_ * 1664525u + 1013904223u; // fixed: the same file every time
        return static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

    std::vector<double> mix_;
    uint32_t seed_ = 0x1234567u;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_music <chart.tvxc> <music.wav>\n");
        return 2;
    }
    std::string bytes;
    auto chart = ChuniChart::Create();
    if (tov::ReadWholeFile(argv[1], bytes) != tov::ReadFileResult::Ok || !ReadNativeChart(bytes, chart)) {
        std::fprintf(stderr, "cannot read the chart %s\n", argv[1]);
        return 1;
    }
    chart->UpdateLastTick();
    // The chart's measures with their signatures, two measures past its last note.
    const int32_t lastMeasure = chart->TickToMeasure(chart->lastTick) + 2;
    const int32_t loud = chart->bpmEvents.size() > 1 ? chart->TickToMeasure(chart->bpmEvents[1]->tick) : 0;
    Synth synth(chart->TickToSeconds(chart->MeasureToTick(lastMeasure + 1)) + 1.0);
    const double notes[] = {55.0, 55.0, 65.41, 73.42}; // a, a, c, d
    for (int32_t m = 0; m <= lastMeasure; ++m) {
        const int32_t start = chart->MeasureToTick(m);
        const int32_t length = chart->MeasureToTick(m + 1) - start;
        int32_t numerator = 4;
        for (const auto& e : chart->beatEvents) {
            if (e && e->measure <= m && e->numerator > 0 && e->denominator > 0) {
                numerator = e->numerator;
            }
        }
        const int32_t beat = std::max(length / std::max(numerator, 1), 1);
        const double gain = m >= loud && loud > 0 ? 1.0 : 0.6;
        for (int32_t b = 0; b < numerator; ++b) {
            const int32_t tick = start + b * beat;
            const double at = chart->TickToSeconds(tick);
            const double next = chart->TickToSeconds(tick + beat);
            if (b == 0 || (numerator == 4 && b == 2)) {
                synth.Kick(at, gain);
            }
            if (b % 2 == 1) {
                synth.Snare(at, 0.4 * gain);
            }
            synth.HiHat(at, 0.12 * gain);
            synth.HiHat(chart->TickToSeconds(tick + beat / 2), 0.08 * gain);
            synth.Bass(at, next - at, notes[(m / 2) % 4], 0.3 * gain);
        }
    }
    if (!WriteMonoAudioFile(argv[2], synth.Samples(), kRate, AudioFileType::Wav)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
