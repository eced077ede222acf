#pragma once

#include "editor/WaveformData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

// Whole audio files decoded to mono float samples through libsndfile (WAV, FLAC, OGG Vorbis, MP3).

// Most frames one decoding keeps: about 25 minutes at 44.1 kHz. Longer music keeps its beginning.
constexpr int64_t kMaxDecodedFrames = int64_t{1} << 26;

// Frames an MP3 stream comes out late by when the decoder cannot trim the encoder's lead-in itself: the
// encoder's 576 frames and the decoder's 529.
constexpr int64_t kMp3UntrimmedLeadIn = 1105;

// A decoded file: its own sample rate and channel count, and its samples mixed down to one channel
// (the mean of the channels), with an MP3 stream's lead-in removed.
struct DecodedAudio {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    std::vector<float> mono;
};

// Decodes the whole file, reading until the decoder has nothing more (the only sure length of an MP3
// stream), and keeps at most `maxFrames` frames. False, with `out` empty, when the path names no regular
// file (a FIFO or a device is not opened), the file cannot be opened, a read fails, nothing could be
// decoded, or `cancel` was set (it is read between reads).
bool DecodeAudioFileMono(const std::filesystem::path& path, DecodedAudio& out,
                         int64_t maxFrames = kMaxDecodedFrames, const std::atomic<bool>* cancel = nullptr);

// The same decoding as music to be shared: empty on any failure.
std::shared_ptr<const DecodedMusic> DecodeMusicFile(const std::filesystem::path& path,
                                                    int64_t maxFrames = kMaxDecodedFrames,
                                                    const std::atomic<bool>* cancel = nullptr);

// The frames to drop from the start of a decoded MP3 file. A stream whose first frame is a Xing or Info
// frame is trimmed by the decoder itself, which reads the encoder delay there (libsndfile writes one):
// nothing to drop. Any other stream comes out `kMp3UntrimmedLeadIn` frames late.
int64_t Mp3LeadInFrames(const std::filesystem::path& path);
// Whether the first MPEG audio frame in `bytes` (the file after any ID3v2 tag) is a Xing or Info frame.
bool Mp3StartsWithInfoFrame(std::string_view bytes);

// Linear resampling of mono samples from one rate to another (both above 0).
std::vector<float> ResampleLinear(const std::vector<float>& samples, int32_t fromRate, int32_t toRate);
