/*
 * Bridges the editor's decoding and tempo services to the free decoding and tempo-analysis
 * functions.
 */
#include "audio/CAudioDecoder.h"

#include "audio/TempoAnalysis.h"

bool DecodeWaveform(const std::filesystem::path& path, WaveformData& out, int64_t maxFrames) {
    out.Clear();
    out.Assign(DecodeMusicFile(path, maxFrames), path);
    // Success is read back from the record itself, not from the decoding's result.
    return !out.Empty();
}

bool CAudioDecoder::DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) {
    return DecodeWaveform(path, out);
}

bool CAudioDecoder::AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const {
    return ::AnalyzeBpm(waveform, out);
}
