// Decoding music files through libsndfile: the same click track in every format, the MP3 lead-in, the
// waveform record's layout, and files that cannot be decoded.

#include "audio/AudioFileDecoder.h"
#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;
// Where the clicks of the track start; the last one off any round number.
const std::vector<int64_t> kClicks = {22050, 44100, 66150, 89434};

std::vector<float> ClickTrack() {
    std::vector<float> track(static_cast<size_t>(kRate) * 3, 0.0f);
    for (int64_t at : kClicks) {
        for (int64_t i = 0; i < 200; ++i) {
            track[static_cast<size_t>(at + i)] = (i / 10) % 2 == 0 ? 0.8f : -0.8f;
        }
    }
    return track;
}

// Frames where the signal first rises above a threshold, a quarter second apart at least.
std::vector<int64_t> Onsets(const std::vector<float>& samples, size_t count) {
    std::vector<int64_t> onsets;
    for (size_t i = 0; i < count && i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.3f) {
            onsets.push_back(static_cast<int64_t>(i));
            i += kRate / 4;
        }
    }
    return onsets;
}

// The length of the MPEG-1 layer III frame whose header starts at `at`.
size_t Mp3FrameLength(const std::string& bytes, size_t at) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    const auto b2 = static_cast<unsigned char>(bytes[at + 2]);
    const int bitrate = kBitrates[b2 >> 4];
    const int rate = kRates[(b2 >> 2) & 3];
    return rate == 0 ? 0 : static_cast<size_t>(144000 * bitrate / rate + ((b2 >> 1) & 1));
}

// Writes mono samples as a WAV file of the given sample format.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int32_t rate,
              int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// The clicks of `ClickTrack` at another sample rate.
std::vector<float> ClickTrackAt(int32_t rate) {
    std::vector<float> track(static_cast<size_t>(rate) * 3, 0.0f);
    for (int64_t at : kClicks) {
        const int64_t first = at * rate / kRate;
        for (int64_t i = 0; i < 200 * rate / kRate; ++i) {
            track[static_cast<size_t>(first + i)] = (i * kRate / rate / 10) % 2 == 0 ? 0.8f : -0.8f;
        }
    }
    return track;
}

// Where the samples of a WAV file's data chunk begin.
size_t WavDataStart(const std::string& bytes) {
    const size_t at = bytes.find("data", 12);
    return at == std::string::npos ? bytes.size() : at + 8;
}

} // namespace

TEST(AudioDecoding, OneClickTrackInEveryFormatHasItsClicksAtTheSameFrames) {
    TempDir dir;
    const auto track = ClickTrack();
    struct Case {
        std::string name;
        AudioFileType type;
    };
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const Case& c :
         {Case{"track.wav", AudioFileType::Wav}, Case{"track.flac", AudioFileType::Flac},
          Case{"track.ogg", AudioFileType::OggVorbis}, Case{"track.mp3", AudioFileType::Mp3}}) {
        ASSERT_TRUE(WriteMonoAudioFile(dir / c.name, track, kRate, c.type)) << c.name;
        files.emplace_back(c.name, dir / c.name);
    }
    // The MP3 file as a stream without its Xing frame, which tells the decoder the encoder delay: the
    // decoder then gives the whole lead-in, which we remove.
    const std::string mp3 = TempDir::Read(dir / "track.mp3");
    ASSERT_GT(mp3.size(), 4u);
    ASSERT_EQ(static_cast<unsigned char>(mp3[0]), 0xFF) << "the file starts with its first frame";
    const size_t first = Mp3FrameLength(mp3, 0);
    ASSERT_GT(first, 0u);
    files.emplace_back("mp3 without Xing frame", dir.Write("bare.mp3", mp3.substr(first)));
    // And behind an ID3v2 tag of 300 bytes.
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x02\x2C", 10) + std::string(300, '\0');
    files.emplace_back("mp3 behind an ID3v2 tag", dir.Write("tagged.mp3", tag + mp3));
    files.emplace_back("mp3 without Xing frame behind an ID3v2 tag",
                       dir.Write("tagged-bare.mp3", tag + mp3.substr(first)));

    for (const auto& [name, path] : files) {
        DecodedAudio decoded;
        ASSERT_TRUE(DecodeAudioFileMono(path, decoded)) << name;
        EXPECT_EQ(decoded.sampleRate, kRate) << name;
        const auto onsets = Onsets(decoded.mono, decoded.mono.size());
        ASSERT_EQ(onsets.size(), kClicks.size()) << name;
        for (size_t i = 0; i < onsets.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(onsets[i]), static_cast<double>(kClicks[i]), kRate / 1000.0)
                << name << " click " << i;
        }
        // The length is what could be read, not the header's estimate.
        EXPECT_NEAR(static_cast<double>(decoded.mono.size()), static_cast<double>(track.size()), 2000.0)
            << name;
        // The waveform record puts them at the same entries.
        WaveformData waveform;
        ASSERT_TRUE(DecodeWaveform(path, waveform)) << name;
        ASSERT_NE(waveform.music, nullptr) << name;
        EXPECT_EQ(waveform.source, path) << name;
        EXPECT_EQ(Onsets(waveform.music->samples, waveform.Frames()), onsets) << name;
    }
}

// Files of the kinds users bring: each decodes at its own rate with its clicks at their times, or, when
// there is nothing to decode, leaves the record empty (the chart then plays without music).
TEST(AudioDecoding, OddFilesDecodeAtTheirOwnRateOrNotAtAll) {
    TempDir dir;
    ASSERT_TRUE(WriteWav(dir / "full.wav", ClickTrack(), kRate, SF_FORMAT_PCM_16));
    const std::string full = TempDir::Read(dir / "full.wav");
    const size_t data = WavDataStart(full);
    ASSERT_LT(data, full.size());
    ASSERT_TRUE(WriteMonoAudioFile(dir / "track.mp3", ClickTrack(), kRate, AudioFileType::Mp3));
    const std::string mp3 = TempDir::Read(dir / "track.mp3");
    // An ID3v2.4 tag of 20000 bytes (as cover art makes them) with a footer, and an ID3v2.3 tag in front.
    const std::string tag24 = std::string("ID3\x04\x00\x10\x00\x01\x1C\x20", 10) + std::string(20000, 'x') +
                              std::string("3DI\x04\x00\x10\x00\x01\x1C\x20", 10);
    const std::string tag23 = std::string("ID3\x03\x00\x00\x00\x00\x01\x00", 10) + std::string(128, '\0');

    struct Case {
        std::string name;
        std::filesystem::path path;
        bool decodes;
        int32_t rate;
        double seconds; // decoded length
        size_t clicks;  // the first clicks found at their times
        double tolerance;
    };
    std::vector<Case> cases;
    ASSERT_TRUE(WriteWav(dir / "u8.wav", ClickTrack(), kRate, SF_FORMAT_PCM_U8));
    cases.push_back({"8-bit WAV", dir / "u8.wav", true, kRate, 3.0, 4, 0.001});
    ASSERT_TRUE(WriteWav(dir / "96k.wav", ClickTrackAt(96000), 96000, SF_FORMAT_PCM_24));
    cases.push_back({"96 kHz 24-bit WAV", dir / "96k.wav", true, 96000, 3.0, 4, 0.001});
    // Half its samples missing: what is there plays.
    cases.push_back({"truncated WAV", dir.Write("cut.wav", full.substr(0, data + kRate * 2 * 3 / 2)), true,
                     kRate, 1.5, 2, 0.001});
    cases.push_back(
        {"header-only WAV", dir.Write("header.wav", full.substr(0, data)), false, 0, 0.0, 0, 0.0});
    cases.push_back({"MP3 behind two ID3 tags", dir.Write("tagged.mp3", tag23 + tag24 + mp3), true, kRate,
                     3.0, 4, 0.001});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveformData waveform;
        ASSERT_EQ(CAudioDecoder().DecodeAudioFile(c.path, waveform), c.decodes);
        if (!c.decodes) {
            EXPECT_TRUE(waveform.Empty());
            EXPECT_EQ(waveform.music, nullptr);
            continue;
        }
        EXPECT_EQ(waveform.SampleRate(), c.rate);
        EXPECT_EQ(waveform.halfRate, static_cast<float>(c.rate / 2));
        EXPECT_NEAR(static_cast<double>(waveform.Frames()) / c.rate, c.seconds, 0.05);
        std::vector<int64_t> onsets;
        const auto& samples = waveform.music->samples;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) > 0.3f) {
                onsets.push_back(static_cast<int64_t>(i));
                i += static_cast<size_t>(c.rate / 4);
            }
        }
        ASSERT_EQ(onsets.size(), c.clicks);
        for (size_t i = 0; i < onsets.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(onsets[i]) / c.rate, static_cast<double>(kClicks[i]) / kRate,
                        c.tolerance)
                << "click " << i;
        }
    }
}

TEST(AudioDecoding, Mp3InfoFrameIsFoundInTheFirstFrameOnly) {
    auto frame = [](unsigned char b1, unsigned char b3, size_t sideInfo, const std::string& tag) {
        std::string bytes = {'\xFF', static_cast<char>(b1), '\x90', static_cast<char>(b3)};
        bytes += std::string(sideInfo, '\0') + tag + std::string(64, '\0');
        return bytes;
    };
    struct Case {
        std::string name;
        std::string bytes;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"MPEG-1 stereo Xing", frame(0xFB, 0x44, 32, "Xing"), true},
        {"MPEG-1 stereo Info", frame(0xFB, 0x44, 32, "Info"), true},
        {"MPEG-1 mono Info", frame(0xFB, 0xC4, 17, "Info"), true},
        {"MPEG-2 stereo Xing", frame(0xF3, 0x44, 17, "Xing"), true},
        {"MPEG-2 mono Xing", frame(0xF3, 0xC4, 9, "Xing"), true},
        {"tag at the wrong place", frame(0xFB, 0x44, 17, "Xing"), false},
        {"VBRI is not read by the decoder", frame(0xFB, 0x44, 32, "VBRI"), false},
        {"plain first frame", frame(0xFB, 0x44, 32, "\0\0\0\0"), false},
        {"garbage before the frame", "\x01\x02\xFF\x00" + frame(0xFB, 0x44, 32, "Xing"), true},
        {"a bad header is passed over", std::string("\xFF\xFF\xF0\x00", 4) + frame(0xFB, 0x44, 32, "Info"),
         true},
        {"no frame", std::string(100, '\x55'), false},
        {"cut short", frame(0xFB, 0x44, 32, "Xing").substr(0, 30), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mp3StartsWithInfoFrame(c.bytes), c.expected) << c.name;
    }
}

TEST(AudioDecoding, WaveformRecordOfAStereoFile) {
    TempDir dir;
    const auto path = dir / "stereo.wav";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(0.5f);
        frames.push_back(i % 2 == 0 ? -0.5f : 0.25f);
    }
    ASSERT_EQ(sf_writef_float(file, frames.data(), 1000), 1000);
    sf_close(file);

    WaveformData waveform;
    ASSERT_TRUE(CAudioDecoder().DecodeAudioFile(path, waveform));
    EXPECT_EQ(waveform.halfRate, 22050.0f);
    EXPECT_EQ(waveform.SampleRate(), 44100);
    EXPECT_EQ(waveform.length, 2000u);
    // The frames are kept once; the second half of the entries reads as silence.
    ASSERT_EQ(waveform.Frames(), 1000u);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(waveform.Entry(i), i % 2 == 0 ? 0.0f : 0.375f) << i;
        ASSERT_EQ(waveform.Entry(1000 + i), 0.0f) << 1000 + i;
    }
    EXPECT_EQ(waveform.Entry(5000), 0.0f);
    // A cap keeps the beginning.
    ASSERT_TRUE(DecodeWaveform(path, waveform, 100));
    EXPECT_EQ(waveform.length, 200u);
    EXPECT_EQ(waveform.Entry(1), 0.375f);
}

TEST(AudioDecoding, FilesThatCannotBeDecodedLeaveTheRecordEmpty) {
    TempDir dir;
    ASSERT_TRUE(WriteMonoAudioFile(dir / "empty.wav", {}, 44100, AudioFileType::Wav));
    const std::string wav = TempDir::Read(dir / "empty.wav");
    struct Case {
        std::string name;
        std::filesystem::path path;
    };
    const std::vector<Case> cases = {
        {"no path", {}},
        {"missing file", dir / "missing.wav"},
        {"not audio", dir.Write("text.wav", "this is no audio file at all, only text")},
        {"no frames", dir / "empty.wav"},
        {"folder", dir.path()},
        {"MP3 name over noise", dir.Write("noise.mp3", std::string(4096, '\x37'))},
    };
    for (const Case& c : cases) {
        WaveformData waveform = WaveformOf(std::vector<float>(10, 1.0f), 2, dir / "before.wav");
        ASSERT_FALSE(waveform.Empty());
        EXPECT_FALSE(CAudioDecoder().DecodeAudioFile(c.path, waveform)) << c.name;
        EXPECT_TRUE(waveform.Empty()) << c.name;
        EXPECT_EQ(waveform.music, nullptr) << c.name;
        EXPECT_EQ(waveform.length, 0u) << c.name;
        EXPECT_EQ(waveform.halfRate, 0.0f) << c.name;
        EXPECT_TRUE(waveform.source.empty()) << c.name;
    }
}

TEST(AudioDecoding, ResampleLinear) {
    EXPECT_EQ(ResampleLinear({0.0f, 1.0f}, 22050, 44100), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_EQ(ResampleLinear({0.0f, 0.25f, 0.5f, 0.75f}, 44100, 22050), (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(ResampleLinear({0.5f}, 44100, 44100), (std::vector<float>{0.5f}));
}
