// The tempo proposal: click tracks at the tempos of real songs rank their own tempo first (not half of
// it), decoded from a file as from memory, and records too short to compare windows answer false.

#include "audio/TempoAnalysis.h"
#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "tests/audio/ClickTrack.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ClickCase {
    double bpm;
    double leadIn; // seconds of silence before the first click
};
// 120, 137.5 and 174 BPM: the tempo itself is the first proposal, within 1 BPM.
const ClickCase kClickTracks[] = {{120.0, 0.7}, {137.5, 1.3}, {174.0, 0.45}};

} // namespace

TEST(TempoAnalysis, ClickTracksRankTheirOwnTempoFirst) {
    for (const ClickCase& c : kClickTracks) {
        SCOPED_TRACE(c.bpm);
        std::vector<int32_t> bpms;
        ASSERT_TRUE(AnalyzeBpm(WaveformOf(MakeClickTrack(c.bpm, c.leadIn, 20.0)), bpms));
        ASSERT_EQ(bpms.size(), 181u);
        EXPECT_LE(std::fabs(bpms[0] - c.bpm), 1.0) << "first proposal " << bpms[0];
        // Each BPM from 60 to 240 once.
        std::vector<int32_t> sorted = bpms;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.front(), 60);
        EXPECT_EQ(sorted.back(), 240);
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
}

TEST(TempoAnalysis, TheWindowRateIsTheMusicsOwn) {
    // The same clicks at 48 kHz and at 22.05 kHz: windows of 512 frames come at another rate, the tempo
    // found stays the same.
    for (int32_t rate : {48000, 22050}) {
        SCOPED_TRACE(rate);
        std::vector<int32_t> bpms;
        ASSERT_TRUE(AnalyzeBpm(WaveformOf(MakeClickTrack(137.5, 0.5, 20.0, rate), rate), bpms));
        EXPECT_LE(std::fabs(bpms[0] - 137.5), 1.0) << "first proposal " << bpms[0];
    }
}

TEST(TempoAnalysis, ADecodedFileToo) {
    TempDir dir;
    ASSERT_TRUE(WriteMonoAudioFile(dir / "clicks.flac", MakeClickTrack(174.0, 0.45, 20.0), 44100,
                                   AudioFileType::Flac));
    WaveformData waveform;
    CAudioDecoder decoder;
    ASSERT_TRUE(decoder.DecodeAudioFile(dir / "clicks.flac", waveform));
    std::vector<int32_t> bpms = {1, 2};
    ASSERT_TRUE(decoder.AnalyzeBpm(waveform, bpms));
    ASSERT_EQ(bpms.size(), 183u) << "appended";
    EXPECT_LE(std::abs(bpms[2] - 174), 1) << "first proposal " << bpms[2];
}

TEST(TempoAnalysis, TooLittleToCompare) {
    struct Case {
        std::string name;
        size_t frames; // the record counts twice as many entries
        int32_t rate;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing", 0, 44100, false},      {"less than a window", 255, 44100, false},
        {"one window", 511, 44100, false}, {"two windows", 512, 44100, true},
        {"no rate", 4096, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<float> frames(c.frames, 0.0f);
        for (size_t i = 256; i < c.frames; ++i) {
            frames[i] = 0.5f;
        }
        auto music = std::make_shared<DecodedMusic>();
        music->sampleRate = c.rate;
        music->samples = std::move(frames);
        WaveformData w;
        w.music = music; // as it stands, whatever `Assign` would make of it
        w.length = c.frames * 2;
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
