// The tempo proposal: onsets at f Hz rank 30·f first (the window rate is taken from the halved rate),
// and records too short to compare windows answer false.

#include "audio/TempoAnalysis.h"
#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// `seconds` of bursts repeating at `hertz`, at 44100 Hz.
std::vector<float> Pulses(double hertz, double seconds) {
    std::vector<float> samples(static_cast<size_t>(44100 * seconds), 0.0f);
    for (double t = 0.0; t < seconds; t += 1.0 / hertz) {
        const auto at = static_cast<size_t>(t * 44100);
        for (size_t i = 0; i < 600 && at + i < samples.size(); ++i) {
            samples[at + i] = (i / 8) % 2 == 0 ? 0.6f : -0.6f;
        }
    }
    return samples;
}

// The record as decoding lays it out: the samples, then as many zeros.
WaveformData Record(std::vector<float> samples) {
    WaveformData w;
    w.halfRate = 22050.0f;
    const size_t frames = samples.size();
    samples.resize(frames * 2, 0.0f);
    w.samples = std::move(samples);
    w.length = w.samples.size();
    return w;
}

} // namespace

TEST(TempoAnalysis, OnsetsAtFHertzRankThirtyFFirst) {
    for (double hertz : {2.5, 4.0, 5.0, 6.5}) {
        std::vector<int32_t> bpms;
        ASSERT_TRUE(AnalyzeBpm(Record(Pulses(hertz, 20.0)), bpms));
        ASSERT_EQ(bpms.size(), 181u);
        EXPECT_EQ(bpms[0], static_cast<int32_t>(30.0 * hertz)) << hertz << " Hz";
        // Each BPM once.
        std::vector<int32_t> sorted = bpms;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.front(), 60);
        EXPECT_EQ(sorted.back(), 240);
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
}

TEST(TempoAnalysis, ADecodedFileToo) {
    TempDir dir;
    ASSERT_TRUE(WriteMonoAudioFile(dir / "pulses.flac", Pulses(4.0, 20.0), 44100, AudioFileType::Flac));
    WaveformData waveform;
    CAudioDecoder decoder;
    ASSERT_TRUE(decoder.DecodeAudioFile(dir / "pulses.flac", waveform));
    std::vector<int32_t> bpms = {1, 2};
    ASSERT_TRUE(decoder.AnalyzeBpm(waveform, bpms));
    ASSERT_EQ(bpms.size(), 183u) << "appended";
    EXPECT_EQ(bpms[2], 120);
}

TEST(TempoAnalysis, TooLittleToCompare) {
    struct Case {
        std::string name;
        size_t entries;
        float halfRate;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing", 0, 22050.0f, false},       {"less than a window", 511, 22050.0f, false},
        {"one window", 1023, 22050.0f, false}, {"two windows", 1024, 22050.0f, true},
        {"no rate", 4096, 0.0f, false},
    };
    for (const Case& c : cases) {
        WaveformData w;
        w.halfRate = c.halfRate;
        w.samples.assign(c.entries, 0.0f);
        for (size_t i = 512; i < c.entries; ++i) {
            w.samples[i] = 0.5f;
        }
        std::vector<int32_t> bpms = {7};
        EXPECT_EQ(AnalyzeBpm(w, bpms), c.expected) << c.name;
        EXPECT_EQ(bpms.size(), c.expected ? 182u : 1u) << c.name;
    }
}

TEST(TempoAnalysis, ResultText) {
    EXPECT_EQ(FormatBpmAnalysis({120, 60, 240, 180, 90}),
              u"BPM 自動解析結果\n#1: 120\n#2: 60\n#3: 240\n#4: 180\n");
    EXPECT_EQ(FormatBpmAnalysis({150}), u"BPM 自動解析結果\n#1: 150\n");
}
