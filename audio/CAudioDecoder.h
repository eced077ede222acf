#pragma once

#include "audio/AudioFileDecoder.h"
#include "editor/EditorServices.h"
#include "editor/WaveformData.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Fills a document's `WaveformData` from its music file, in the record's layout: the halved rate
// (sample rate of the mono stream, halved in integers), and two entries per sample frame, the mono samples
// filling the first half and zeros the second, so that chart time t lies at entry
// halved rate × 2 × (t − BGMOFFSET). At most `kMaxDecodedFrames` frames are kept (the music's
// beginning). Any failure leaves the record empty.
bool DecodeWaveform(const std::filesystem::path& path, WaveformData& out,
                    int64_t maxFrames = kMaxDecodedFrames);

// The decoding service of the document, and the tempo analysis of what it decoded.
class CAudioDecoder : public IAudioDecoder {
public:
    bool DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) override;
    bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const override;
};
