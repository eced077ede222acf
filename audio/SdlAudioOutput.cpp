#include "audio/SdlAudioOutput.h"

#include "audio/NullAudioOutput.h"

#include <algorithm>
#include <chrono>

namespace {
int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SdlAudioOutput::SdlAudioOutput(int32_t sampleRate, int32_t bufferFrames)
    : MixerOutput(sampleRate), bufferFrames_(bufferFrames) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(int32_t sampleRate, int32_t bufferFrames) {
    if (sampleRate <= 0 || bufferFrames <= 0 || bufferFrames > 65535) {
        return nullptr;
    }
    // The audio subsystem brings SDL's event subsystem, which would otherwise take SIGINT and SIGTERM for
    // an event queue nobody reads, so that the editor could no longer be interrupted or terminated.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(sampleRate, bufferFrames));
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's format where it differs.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device_.load() == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->renderedAtNs_ = SteadyNs();
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

void SdlAudioOutput::Close() {
    const SDL_AudioDeviceID device = device_.exchange(0);
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Outside playback the device is opened and closed on the UI thread only, which also makes every change.
void SdlAudioOutput::Lock() {
    if (const SDL_AudioDeviceID device = device_.load(); device != 0) {
        SDL_LockAudioDevice(device);
    }
}

void SdlAudioOutput::Unlock() {
    if (const SDL_AudioDeviceID device = device_.load(); device != 0) {
        SDL_UnlockAudioDevice(device);
    }
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioOutput*>(self)->Render(reinterpret_cast<float*>(stream),
                                               bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioOutput::Render(float* out, int32_t frames) {
    // SDL holds the device lock while it calls back.
    mixer().Render(out, frames);
    sequence_.fetch_add(1);
    rendered_.store(mixer().RenderedFrames());
    renderedAtNs_.store(SteadyNs());
    sequence_.fetch_add(1);
}

int64_t SdlAudioOutput::ClockFrames() const {
    int64_t rendered = rendered_.load();
    int64_t at = renderedAtNs_.load();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const uint32_t before = sequence_.load();
        rendered = rendered_.load();
        at = renderedAtNs_.load();
        if ((before & 1) == 0 && sequence_.load() == before) {
            break;
        }
    }
    if (device_.load() == 0) {
        return rendered;
    }
    const int64_t elapsed = std::max<int64_t>(SteadyNs() - at, 0);
    const int64_t ahead = std::min<int64_t>(elapsed * SampleRate() / 1000000000, bufferFrames_);
    return rendered + ahead;
}

std::unique_ptr<IAudioOutput> OpenAudioOutput(int32_t sampleRate) {
    if (auto device = SdlAudioOutput::Open(sampleRate)) {
        return device;
    }
    return std::make_unique<NullAudioOutput>(sampleRate);
}
