/*
 * Wraps each IAudioOutput call to the mixer in Lock and Unlock. These are empty here, and an
 * output that renders elsewhere can override them to keep changes apart from rendering.
 */
#include "audio/AudioOutput.h"

#include <utility>

void MixerOutput::SetSample(MixerChannel voice, std::shared_ptr<const std::vector<float>> sample) {
    Lock();
    auto previous = mixer_.SetSample(voice, std::move(sample));
    Unlock();
    previous.reset(); // freed outside the lock
}

void MixerOutput::SetVolume(MixerChannel channel, float volume) {
    Lock();
    mixer_.SetVolume(channel, volume);
    Unlock();
}

float MixerOutput::Volume(MixerChannel channel) {
    Lock();
    const float volume = mixer_.Volume(channel);
    Unlock();
    return volume;
}

void MixerOutput::StartVoice(MixerChannel voice, int64_t frame) {
    Lock();
    mixer_.StartVoice(voice, frame);
    Unlock();
}

void MixerOutput::ClearPendingStarts() {
    Lock();
    mixer_.ClearPendingStarts();
    Unlock();
}

void MixerOutput::SetMusic(std::shared_ptr<const MusicSource> music) {
    Lock();
    // As in SetSample, the replaced music is released only after Unlock, so freeing its samples
    // never holds up the rendering.
    auto previous = mixer_.SetMusic(std::move(music));
    Unlock();
    previous.reset();
}

void MixerOutput::StartMusic(int64_t frame, double sourcePosition, double step) {
    Lock();
    mixer_.StartMusic(frame, sourcePosition, step);
    Unlock();
}

void MixerOutput::StopMusic() {
    Lock();
    mixer_.StopMusic();
    Unlock();
}
