#pragma once

#include "audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The sound device through SDL's audio subsystem (nothing else of SDL): one mono float stream, rendered
// by our mixer in SDL's audio callback. The driver is SDL's choice, or the one named by the environment
// variable SDL_AUDIODRIVER.
//
// The clock is the count of rendered frames, moved on between two callbacks by the steady clock (at most
// one buffer), so that a position read between callbacks still advances.
class SdlAudioOutput : public MixerOutput {
public:
    // Opens the default device; empty when the audio subsystem or the device cannot be opened.
    static std::unique_ptr<SdlAudioOutput> Open(int32_t sampleRate = 44100, int32_t bufferFrames = 512);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int64_t ClockFrames() const override;
    bool IsAudible() const override { return device_.load() != 0; }

    // Frames the callback has rendered so far.
    int64_t RenderedFrames() const { return rendered_.load(); }
    // Closes the device (the counts stay); the output renders nothing more.
    void Close();

protected:
    void Lock() override;
    void Unlock() override;

private:
    SdlAudioOutput(int32_t sampleRate, int32_t bufferFrames);
    static void Callback(void* self, Uint8* stream, int bytes);
    void Render(float* out, int32_t frames);

    std::atomic<SDL_AudioDeviceID> device_{0};
    int32_t bufferFrames_;
    // Written by the callback: a sequence count (odd while writing), the frames rendered and when.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<int64_t> rendered_{0};
    std::atomic<int64_t> renderedAtNs_{0};
};

// The output for playback: the sound device when it opens, else an output without sound.
std::unique_ptr<IAudioOutput> OpenAudioOutput(int32_t sampleRate = 44100);
