#pragma once

#include "editor/WaveformData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The three sounds of playback: the music, the hit sound and the metronome click.
enum class MixerChannel : int32_t { Music = 0, Hit = 1, Click = 2 };

// Mono music at its own sample rate: the decoded music a document holds, shared.
using MusicSource = DecodedMusic;

// Our mixer: one mono output at a fixed rate, counting the frames it has rendered. It holds
// - the music: one voice that starts at a given output frame from a given position of the source and
//   steps through the source at a given rate (so the pitch moves with the rate), with linear
//   interpolation between source samples;
// - the hit sound and the click: one voice each, which a start restarts from the sample's beginning
//   (cutting off the sound still playing). Starts are given as output frames and may lie ahead: each
//   takes effect at exactly its frame; a start whose frame is already rendered takes effect at once.
// Each channel has a volume (0..1). The sum is clipped to -1..1.
//
// Not thread-safe by itself: the output that renders it serialises every change with its rendering.
class Mixer {
public:
    // Starts waiting per voice; more are dropped (the engine keeps far fewer).
    static constexpr size_t kMaxPendingStarts = 64;

    explicit Mixer(int32_t sampleRate) : sampleRate_(sampleRate) {}

    int32_t SampleRate() const { return sampleRate_; }
    int64_t RenderedFrames() const { return rendered_; }

    // The hit or click sample, at the output rate. Returns the previous one, so that the caller frees it
    // outside the rendering lock.
    std::shared_ptr<const std::vector<float>> SetSample(MixerChannel voice,
                                                        std::shared_ptr<const std::vector<float>> sample);
    // Restarts the hit or click voice at the output frame.
    void StartVoice(MixerChannel voice, int64_t frame);
    // Forgets the hit and click starts not yet reached (sounds already playing go on to their end).
    void ClearPendingStarts();
    size_t PendingStarts(MixerChannel voice) const;

    void SetVolume(MixerChannel channel, float volume);
    float Volume(MixerChannel channel) const { return volume_[Index(channel)]; }

    // Replaces the music (stopping it). Returns the previous one, to be freed outside the lock.
    std::shared_ptr<const MusicSource> SetMusic(std::shared_ptr<const MusicSource> music);
    // Plays the music from output frame `frame` on, from source frame `sourcePosition`, stepping
    // `step` source frames per output frame.
    void StartMusic(int64_t frame, double sourcePosition, double step);
    void StopMusic();
    bool MusicActive() const { return musicActive_; }

    // Renders the next `frames` frames into `out` (overwriting it) and counts them.
    void Render(float* out, int32_t frames);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> sample;
        int64_t position = -1; // next sample to play; -1 idle
        std::array<int64_t, kMaxPendingStarts> pending{};
        size_t pendingCount = 0;
    };
    static size_t Index(MixerChannel c) { return static_cast<size_t>(c); }
    void RenderVoice(Voice& voice, float volume, float* out, int32_t frames);
    void RenderMusic(float* out, int32_t frames);

    int32_t sampleRate_;
    int64_t rendered_ = 0;
    std::array<float, 3> volume_{1.0f, 1.0f, 1.0f};
    std::array<Voice, 2> voices_{}; // hit, click (indexed by channel - 1)
    std::shared_ptr<const MusicSource> music_;
    bool musicActive_ = false;
    int64_t musicStartFrame_ = 0;
    double musicPosition_ = 0.0;
    double musicStep_ = 1.0;
};
