#pragma once

#include "audio/AudioFileDecoder.h"
#include "editor/EditorServices.h"
#include "editor/WaveformData.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Fills a document's `WaveformData` from its music file: the halved rate (the mono stream's sample
// rate, halved in integers), the decoded frames and the file they came from. At most `kMaxDecodedFrames`
// frames are kept (the music's beginning). Any failure leaves the record empty.
bool DecodeWaveform(const std::filesystem::path& path, WaveformData& out,
                    int64_t maxFrames = kMaxDecodedFrames);

// The decoding service of the document, and the tempo analysis of what it decoded.
class CAudioDecoder : public IAudioDecoder {
public:
    bool DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) override;
    bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const override;
};
