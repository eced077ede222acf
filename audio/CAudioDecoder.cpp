#include "audio/CAudioDecoder.h"

#include "audio/TempoAnalysis.h"

#include <algorithm>

bool DecodeWaveform(const std::filesystem::path& path, WaveformData& out, int64_t maxFrames) {
    out.Clear();
    DecodedAudio decoded;
    if (!DecodeAudioFileMono(path, decoded, maxFrames)) {
        return false;
    }
    const size_t frames = decoded.mono.size();
    std::vector<float> samples = std::move(decoded.mono);
    samples.resize(frames * 2, 0.0f);
    out.halfRate = static_cast<float>(decoded.sampleRate / 2);
    out.length = samples.size();
    out.samples = std::move(samples);
    return true;
}

bool CAudioDecoder::DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) {
    return DecodeWaveform(path, out);
}

bool CAudioDecoder::AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const {
    return ::AnalyzeBpm(waveform, out);
}
