// Our mixer: voice starts at exact frames across render blocks, restarts, the music's seek and rate,
// volumes and clipping.

#include "audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wraps the values in the shared, read-only vector that SetSample takes.
std::shared_ptr<const std::vector<float>> Sample(std::vector<float> values) {
    return std::make_shared<const std::vector<float>>(std::move(values));
}

// Renders `frames` frames in blocks of `block`.
std::vector<float> Render(Mixer& mixer, int32_t frames, int32_t block) {
    // The output starts zeroed, and the last block is shortened to the frames left. For example,
    // 12 frames in blocks of 5 render as 5, 5 and 2.
    std::vector<float> out(static_cast<size_t>(frames));
    for (int32_t at = 0; at < frames; at += block) {
        mixer.Render(out.data() + at, std::min(block, frames - at));
    }
    return out;
}

} // namespace

// The hit sample is 0.5, 0.25, 0.125. A start at frame s puts it at s, s+1 and s+2 of the output,
// whatever the block edges. With starts 2 and 3, the restart at 3 replaces the 0.25 of the first
// sound with a fresh 0.5. Starts given as 8 and then 1 both sound.
TEST(Mixer, VoicesStartAtTheirFramesWhateverTheBlocks) {
    struct Case {
        std::string name;
        std::vector<int64_t> starts;
        int32_t block;
        std::vector<float> expected; // first 12 frames
    };
    const std::vector<Case> cases = {
        {"inside a block", {3}, 64, {0, 0, 0, 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0, 0}},
        {"across a block edge", {3}, 4, {0, 0, 0, 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0, 0}},
        {"on a block edge", {4}, 4, {0, 0, 0, 0, 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0}},
        {"a restart cuts the sound off", {2, 3}, 5, {0, 0, 0.5f, 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0, 0}},
        {"given out of order", {8, 1}, 3, {0, 0.5f, 0.25f, 0.125f, 0, 0, 0, 0, 0.5f, 0.25f, 0.125f, 0}},
    };
    for (const Case& c : cases) {
        Mixer mixer(44100);
        mixer.SetSample(MixerChannel::Hit, Sample({0.5f, 0.25f, 0.125f}));
        for (int64_t frame : c.starts) {
            mixer.StartVoice(MixerChannel::Hit, frame);
        }
        EXPECT_EQ(Render(mixer, 12, c.block), c.expected) << c.name;
        // Every case renders exactly 12 frames, and each start lies inside them, so none should
        // remain queued.
        EXPECT_EQ(mixer.RenderedFrames(), 12) << c.name;
        EXPECT_EQ(mixer.PendingStarts(MixerChannel::Hit), 0u) << c.name;
    }
}

TEST(Mixer, ALateStartSoundsAtOnce) {
    Mixer mixer(44100);
    mixer.SetSample(MixerChannel::Click, Sample({0.5f, 0.25f}));
    // After these 10 frames the rendered count is 10, so frame 4 already lies behind it.
    Render(mixer, 10, 10);
    mixer.StartVoice(MixerChannel::Click, 4); // already rendered
    // The late start is not dropped: the sample begins at the first frame of the next render.
    EXPECT_EQ(Render(mixer, 4, 4), (std::vector<float>{0.5f, 0.25f, 0, 0}));
}

TEST(Mixer, ClearedStartsDoNotSound) {
    Mixer mixer(44100);
    mixer.SetSample(MixerChannel::Hit, Sample({0.5f, 0.5f, 0.5f, 0.5f}));
    mixer.StartVoice(MixerChannel::Hit, 0);
    // Frame 20 lies beyond the first render of 2 frames, so this start is still pending when
    // ClearPendingStarts runs.
    mixer.StartVoice(MixerChannel::Hit, 20);
    EXPECT_EQ(Render(mixer, 2, 2), (std::vector<float>{0.5f, 0.5f}));
    mixer.ClearPendingStarts();
    // The sound already playing goes on to its end; the later start is gone.
    EXPECT_EQ(Render(mixer, 24, 8), (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The step is source samples per output frame, and the position is the source sample to start
// from. At half rate from 2.0, frame 1 reads 2.5, between 0.2 and 0.3, giving 0.25. Frame 11 reads
// 7.5, halfway from 0.7 to silence past the end, giving 0.35. At double rate the positions are 0,
// 2, 4, 6, and 8 is past the end.
TEST(Mixer, MusicFromItsSeekAtItsRate) {
    auto music = std::make_shared<MusicSource>();
    music->sampleRate = 22050;
    music->samples = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    struct Case {
        std::string name;
        int64_t frame;
        double position;
        double step;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"from the start", 2, 0.0, 1.0, {0, 0, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0, 0}},
        {"sought", 0, 5.0, 1.0, {0.5f, 0.6f, 0.7f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"half rate",
         0,
         2.0,
         0.5,
         {0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.35f}},
        {"double rate", 1, 0.0, 2.0, {0, 0.0f, 0.2f, 0.4f, 0.6f, 0, 0, 0, 0, 0, 0, 0}},
        {"started before the rendered frames",
         -3,
         0.0,
         1.0,
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Mixer mixer(44100);
        mixer.SetMusic(music);
        mixer.StartMusic(c.frame, c.position, c.step);
        const auto out = Render(mixer, 12, 5);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.name << " frame " << i;
        }
    }
}

// Music gives 0.75 × 0.5 = 0.375 on each frame. Frames 1 and 2 add the hit's 0.75, giving 1.125,
// which is clipped to 1.0. At frame 3 the hit has ended and the click adds -0.5 × 0.2 = -0.1.
TEST(Mixer, VolumesAndClipping) {
    auto music = std::make_shared<MusicSource>();
    music->sampleRate = 44100;
    music->samples.assign(8, 0.75f);
    Mixer mixer(44100);
    mixer.SetMusic(music);
    mixer.SetSample(MixerChannel::Hit, Sample({0.75f, 0.75f}));
    mixer.SetSample(MixerChannel::Click, Sample({-0.5f}));
    mixer.SetVolume(MixerChannel::Music, 0.5f);
    mixer.SetVolume(MixerChannel::Hit, 1.0f);
    mixer.SetVolume(MixerChannel::Click, 0.2f);
    mixer.StartMusic(0, 0.0, 1.0);
    mixer.StartVoice(MixerChannel::Hit, 1);
    mixer.StartVoice(MixerChannel::Click, 3);
    const auto out = Render(mixer, 4, 4);
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    EXPECT_FLOAT_EQ(out[1], 1.0f); // 0.375 + 0.75, clipped
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[3], 0.375f - 0.1f);
    // Volumes outside 0..1 and not numbers.
    mixer.SetVolume(MixerChannel::Hit, 3.0f);
    // A volume above 1 is stored as 1.
    EXPECT_EQ(mixer.Volume(MixerChannel::Hit), 1.0f);
    mixer.SetVolume(MixerChannel::Hit, std::nanf(""));
    // NaN is stored as 0.
    EXPECT_EQ(mixer.Volume(MixerChannel::Hit), 0.0f);
    // A stopped music is silent; replacing it stops it.
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicActive());
    mixer.StartMusic(0, 0.0, 1.0);
    // Replacing the music with null after a start leaves it inactive, and the render that follows
    // is silent.
    mixer.SetMusic(nullptr);
    EXPECT_FALSE(mixer.MusicActive());
    EXPECT_EQ(Render(mixer, 2, 2), (std::vector<float>{0, 0}));
}
