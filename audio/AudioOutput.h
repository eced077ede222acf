#pragma once

#include "audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

// Where playback sounds go, and its clock. The playback engine places every sound at an output frame;
// the output's frame clock tells where the output stands.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    virtual int32_t SampleRate() const = 0;
    // The play clock: frames rendered so far (any thread). An output without a device counts the frames
    // its steady clock has passed since it was made.
    virtual int64_t ClockFrames() const = 0;
    // Whether sounds are heard (false for an output without a device).
    virtual bool IsAudible() const = 0;

    // The hit or click sample, mono at the output rate (UI thread).
    virtual void SetSample(MixerChannel voice, std::shared_ptr<const std::vector<float>> sample) = 0;
    virtual void SetVolume(MixerChannel channel, float volume) = 0;
    // Restarts the hit or click voice at the frame (the step thread).
    virtual void StartVoice(MixerChannel voice, int64_t frame) = 0;
    // Forgets the voice starts not yet reached.
    virtual void ClearPendingStarts() = 0;
    // The music; empty for none. Replacing it stops it.
    virtual void SetMusic(std::shared_ptr<const MusicSource> music) = 0;
    // Plays the music from `frame` on, from source frame `sourcePosition`, `step` source frames per
    // output frame.
    virtual void StartMusic(int64_t frame, double sourcePosition, double step) = 0;
    virtual void StopMusic() = 0;
};

// An output over our mixer. `Lock` and `Unlock` keep changes apart from the rendering; an output
// that renders nowhere leaves them empty.
class MixerOutput : public IAudioOutput {
public:
    explicit MixerOutput(int32_t sampleRate) : mixer_(sampleRate) {}

    int32_t SampleRate() const override { return mixer_.SampleRate(); }
    void SetSample(MixerChannel voice, std::shared_ptr<const std::vector<float>> sample) override;
    void SetVolume(MixerChannel channel, float volume) override;
    void StartVoice(MixerChannel voice, int64_t frame) override;
    void ClearPendingStarts() override;
    void SetMusic(std::shared_ptr<const MusicSource> music) override;
    void StartMusic(int64_t frame, double sourcePosition, double step) override;
    void StopMusic() override;

    // The mixer's volume of a channel (for checks).
    float Volume(MixerChannel channel);

protected:
    virtual void Lock() {}
    virtual void Unlock() {}
    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
};
