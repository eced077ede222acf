/*
 * Decodes audio files through libsndfile into one mono channel, trims the late start of MP3
 * streams, and resamples mono samples linearly. DecodeAudioFileMono opens the file with the
 * SndFile wrapper, reads it in fixed chunks, averages each frame's channels, and drops the first
 * frames that Mp3LeadInFrames reports for an MP3. Mp3LeadInFrames reads past any ID3v2 tags and
 * asks Mp3StartsWithInfoFrame whether the first frame carries a Xing or Info tag; that answer
 * chooses between no trimming and kMp3UntrimmedLeadIn. DecodeMusicFile wraps the same result in a
 * shared DecodedMusic.
 */
#include "audio/AudioFileDecoder.h"

#include "base/FileIO.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

namespace {

// Frames read per call.
constexpr sf_count_t kChunkFrames = 1024;
// How far into the file the first frame of an MP3 stream is looked for, after its ID3v2 tags.
constexpr size_t kMp3HeadBytes = 16384;

// Owns one libsndfile handle opened for reading. The handle is null when opening failed, and info_
// holds what sf_open reported. Copying is deleted so that sf_close runs once per handle.
class SndFile {
public:
    explicit SndFile(const std::filesystem::path& path) { file_ = sf_open(path.c_str(), SFM_READ, &info_); }
    ~SndFile() {
        if (file_ != nullptr) {
            sf_close(file_);
        }
    }
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;

    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

// Reads an ID3v2 size: four bytes of which only the low 7 bits count, so bytes 00 00 02 01 give 2
// * 128 + 1 = 257.
uint32_t SyncSafe(const unsigned char* p) {
    return (uint32_t{p[0]} & 0x7F) << 21 | (uint32_t{p[1]} & 0x7F) << 14 | (uint32_t{p[2]} & 0x7F) << 7 |
           (uint32_t{p[3]} & 0x7F);
}

} // namespace

// Looks for the first byte pair that has the eleven set sync bits and valid version, layer,
// bitrate and rate fields. The tag sits right after the side information, whose size depends on
// MPEG 1 versus 2/2.5 and on mono versus not. For example, stereo MPEG 1 puts the tag 4 + 32 = 36
// bytes past the header start.
bool Mp3StartsWithInfoFrame(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0) {
            continue;
        }
        const int version = (b[i + 1] >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
        const int layer = (b[i + 1] >> 1) & 3;   // 1 layer III
        const int bitrate = b[i + 2] >> 4;
        const int rate = (b[i + 2] >> 2) & 3;
        if (version == 1 || layer == 0 || bitrate == 15 || rate == 3) {
            continue; // not a frame header
        }
        const bool mono = (b[i + 3] >> 6) == 3;
        const size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        const bool crc = (b[i + 1] & 1) == 0;
        // Both places are tried, with and without the 2 CRC bytes; without a CRC the two offsets
        // are equal.
        for (size_t at : {i + 4 + sideInfo, i + 4 + sideInfo + (crc ? 2 : 0)}) {
            if (at + 4 <= bytes.size()) {
                const std::string_view tag = bytes.substr(at, 4);
                if (tag == "Xing" || tag == "Info") {
                    return true;
                }
            }
        }
        return false; // the first frame decides
    }
    return false;
}

int64_t Mp3LeadInFrames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return kMp3UntrimmedLeadIn;
    }
    // Skip the ID3v2 tags in front (a tag may be followed by another).
    uint64_t offset = 0;
    // At most 8 tags are skipped. Each one adds its 10-byte header, its sync-safe size, and 10
    // more bytes when the footer flag is set.
    for (int tags = 0; tags < 8; ++tags) {
        unsigned char header[10] = {};
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'I' ||
            header[1] != 'D' || header[2] != '3') {
            break;
        }
        offset += 10 + uint64_t{SyncSafe(header + 6)} + ((header[5] & 0x10) != 0 ? 10 : 0);
    }
    // The read that ended the loop leaves the stream failed; clearing it lets the seek and read
    // below work.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    std::string head(kMp3HeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A short file yields fewer bytes, and gcount trims the buffer to what was read so that no
    // zero padding is scanned.
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return Mp3StartsWithInfoFrame(head) ? 0 : kMp3UntrimmedLeadIn;
}

bool DecodeAudioFileMono(const std::filesystem::path& path, DecodedAudio& out, int64_t maxFrames,
                         const std::atomic<bool>* cancel) {
    out = DecodedAudio{};
    if (path.empty() || maxFrames <= 0) {
        return false;
    }
    // The decoder opens the path itself and would wait on a FIFO or read a device without end: only a
    // regular file is handed over.
    if (!tov::IsRegularFile(path)) {
        return false;
    }
    SndFile file(path);
    const SF_INFO& info = file.info();
    if (file.get() == nullptr || info.channels <= 0 || info.samplerate <= 0) {
        return false;
    }
    const bool mp3 = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    // skip counts frames across chunks. With 1105 frames to drop and 1024-frame chunks, the whole
    // first chunk and 81 frames of the second are dropped, and dropped frames do not count toward
    // maxFrames.
    int64_t skip = mp3 ? Mp3LeadInFrames(path) : 0;
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * channels);
    std::vector<float> mono;
    if (!mp3 && info.frames > 0) {
        // Only a hint: the header may claim anything.
        mono.reserve(
            static_cast<size_t>(std::min<int64_t>(info.frames, std::min<int64_t>(maxFrames, 1 << 24))));
    }
    // The mix is the mean of the channels: a stereo frame (0.5, 0.3) sums to 0.8 and scales by 0.5
    // to 0.4.
    const float scale = 1.0f / static_cast<float>(info.channels);
    while (static_cast<int64_t>(mono.size()) < maxFrames) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            // out was reset at the top, so a cancelled decoding leaves it empty.
            return false;
        }
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        // Zero frames marks the end of the stream, or a read error that sf_error reports after the
        // loop.
        if (got <= 0) {
            break;
        }
        // The inner bound stops mid-chunk once maxFrames frames are kept; the rest of that chunk
        // is discarded.
        for (sf_count_t f = 0; f < got && static_cast<int64_t>(mono.size()) < maxFrames; ++f) {
            if (skip > 0) {
                --skip;
                continue;
            }
            const float* frame = chunk.data() + static_cast<size_t>(f) * channels;
            float sum = 0.0f;
            for (size_t c = 0; c < channels; ++c) {
                sum += frame[c];
            }
            // A broken stream may decode to values that are no numbers; they would poison every sum.
            const float value = sum * scale;
            mono.push_back(std::isfinite(value) ? value : 0.0f);
        }
    }
    // A read error fails the whole decoding even when samples were kept. A file that decodes to
    // nothing, or only to lead-in frames, fails too.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR || mono.empty()) {
        return false;
    }
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    out.mono = std::move(mono);
    return true;
}

std::shared_ptr<const DecodedMusic> DecodeMusicFile(const std::filesystem::path& path, int64_t maxFrames,
                                                    const std::atomic<bool>* cancel) {
    DecodedAudio decoded;
    if (!DecodeAudioFileMono(path, decoded, maxFrames, cancel)) {
        return nullptr;
    }
    // Only the rate and the samples move over; the channel count is not kept.
    auto music = std::make_shared<DecodedMusic>();
    music->sampleRate = decoded.sampleRate;
    music->samples = std::move(decoded.mono);
    return music;
}

std::vector<float> ResampleLinear(const std::vector<float>& samples, int32_t fromRate, int32_t toRate) {
    // Invalid rates, equal rates or no samples return an unchanged copy.
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || samples.empty()) {
        return samples;
    }
    // Example, 22050 to 44100: step is 0.5 and count is ceil(n / 0.5) = 2n. Output 1 lies at
    // position 0.5, the midpoint of samples 0 and 1.
    const double step = static_cast<double>(fromRate) / toRate;
    const auto count = static_cast<size_t>(std::ceil(static_cast<double>(samples.size()) / step));
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(position);
        const auto frac = static_cast<float>(position - static_cast<double>(k));
        const float a = k < samples.size() ? samples[k] : 0.0f;
        // Past the last sample the missing neighbour reads as 0, so the final outputs lean toward
        // silence instead of reading out of bounds.
        const float b = k + 1 < samples.size() ? samples[k + 1] : 0.0f;
        out[i] = a + (b - a) * frac;
    }
    return out;
}
