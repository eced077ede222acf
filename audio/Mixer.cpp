/*
 * Mixes the music and the hit and click voices into one mono block per Render call, clips the sum
 * to -1..1 and then adds the block's length to rendered_. Every start frame is an absolute output
 * frame compared with rendered_, so frame k of a block is output frame rendered_ + k. Voice starts
 * wait in a sorted array per voice, and RenderVoice cuts the block at each one.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const std::vector<float>> Mixer::SetSample(MixerChannel voice,
                                                           std::shared_ptr<const std::vector<float>> sample) {
    if (voice == MixerChannel::Music) {
        return sample;
    }
    // Hit (1) and Click (2) map to voices_[0] and voices_[1]. A position of -1 keeps the new
    // sample from being read at an offset left over from the old one, so it sounds only from its
    // next start.
    Voice& v = voices_[Index(voice) - 1];
    v.position = -1;
    std::swap(v.sample, sample);
    return sample;
}

void Mixer::StartVoice(MixerChannel voice, int64_t frame) {
    if (voice == MixerChannel::Music) {
        return;
    }
    Voice& v = voices_[Index(voice) - 1];
    if (v.pendingCount >= kMaxPendingStarts) {
        return;
    }
    // Kept in frame order; starts nearly always come in order, so this is an append.
    size_t at = v.pendingCount;
    // Insertion step: with pending {100, 300} and frame 200, 300 moves to slot 2 and 200 lands in
    // slot 1. Equal frames keep their arrival order.
    while (at > 0 && v.pending[at - 1] > frame) {
        v.pending[at] = v.pending[at - 1];
        --at;
    }
    v.pending[at] = frame;
    ++v.pendingCount;
}

void Mixer::ClearPendingStarts() {
    for (Voice& v : voices_) {
        v.pendingCount = 0;
    }
}

size_t Mixer::PendingStarts(MixerChannel voice) const {
    return voice == MixerChannel::Music ? 0 : voices_[Index(voice) - 1].pendingCount;
}

void Mixer::SetVolume(MixerChannel channel, float volume) {
    // NaN or infinite volumes mute the channel.
    volume_[Index(channel)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

std::shared_ptr<const MusicSource> Mixer::SetMusic(std::shared_ptr<const MusicSource> music) {
    musicActive_ = false;
    std::swap(music_, music);
    return music;
}

void Mixer::StartMusic(int64_t frame, double sourcePosition, double step) {
    // An invalid call leaves the current music, playing or not, as it was.
    if (!music_ || !std::isfinite(sourcePosition) || !std::isfinite(step) || step <= 0.0) {
        return;
    }
    musicStartFrame_ = frame;
    musicPosition_ = std::max(sourcePosition, 0.0);
    musicStep_ = step;
    musicActive_ = true;
}

void Mixer::StopMusic() {
    musicActive_ = false;
}

void Mixer::RenderVoice(Voice& voice, float volume, float* out, int32_t frames) {
    int32_t i = 0;
    size_t consumed = 0;
    while (i < frames) {
        // The next start inside this block, or the block's end.
        int32_t until = frames;
        if (consumed < voice.pendingCount) {
            const int64_t offset = voice.pending[consumed] - rendered_;
            // A start already behind the block gives a negative offset, clamped to i, so it takes
            // effect at once. Example: with rendered_ 1000, a start at 1010 and 256 frames, the
            // old sound fills frames 0..9 and the restart begins at 10.
            until = static_cast<int32_t>(std::clamp<int64_t>(offset, i, frames));
        }
        if (voice.position >= 0 && voice.sample) {
            const auto& s = *voice.sample;
            const auto size = static_cast<int64_t>(s.size());
            for (int32_t k = i; k < until && voice.position < size; ++k) {
                out[k] += s[static_cast<size_t>(voice.position++)] * volume;
            }
            if (voice.position >= size) {
                voice.position = -1;
            }
        }
        i = until;
        // A start at or past the block's end is not consumed and waits for the next block.
        if (i < frames && consumed < voice.pendingCount) {
            ++consumed;
            voice.position = 0;
        }
    }
    // The consumed starts are the earliest, so shifting the rest to the front keeps the array
    // sorted.
    if (consumed > 0) {
        std::copy(voice.pending.begin() + static_cast<std::ptrdiff_t>(consumed),
                  voice.pending.begin() + static_cast<std::ptrdiff_t>(voice.pendingCount),
                  voice.pending.begin());
        voice.pendingCount -= consumed;
    }
}

void Mixer::RenderMusic(float* out, int32_t frames) {
    if (!musicActive_ || !music_) {
        return;
    }
    const auto& s = music_->samples;
    const double size = static_cast<double>(s.size());
    const float volume = volume_[Index(MixerChannel::Music)];
    // Example: a start frame of 1100 with rendered_ 1000 begins at frame 100. A start before the
    // block begins at 0, and one after it begins at frames, so nothing renders.
    const int64_t begin = std::clamp<int64_t>(musicStartFrame_ - rendered_, 0, frames);
    for (int64_t k = begin; k < frames; ++k) {
        if (musicPosition_ >= size) {
            musicActive_ = false;
            break;
        }
        const auto at = static_cast<size_t>(musicPosition_);
        const auto frac = static_cast<float>(musicPosition_ - static_cast<double>(at));
        const float a = s[at];
        const float b = at + 1 < s.size() ? s[at + 1] : 0.0f;
        out[k] += (frac == 0.0f ? a : a + (b - a) * frac) * volume;
        musicPosition_ += musicStep_;
    }
}

void Mixer::Render(float* out, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    std::fill(out, out + frames, 0.0f);
    RenderMusic(out, frames);
    RenderVoice(voices_[0], volume_[Index(MixerChannel::Hit)], out, frames);
    RenderVoice(voices_[1], volume_[Index(MixerChannel::Click)], out, frames);
    for (int32_t k = 0; k < frames; ++k) {
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
    }
    // Counted only after all channels, because RenderVoice and RenderMusic measure starts from the
    // block's first frame.
    rendered_ += frames;
}
