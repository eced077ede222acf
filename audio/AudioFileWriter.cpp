/*
 * Writes mono float samples to a new file through libsndfile, choosing the container and encoding
 * from AudioFileType.
 */
#include "audio/AudioFileWriter.h"

#include <sndfile.h>

bool WriteMonoAudioFile(const std::filesystem::path& path, const std::vector<float>& samples,
                        int32_t sampleRate, AudioFileType type) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    switch (type) {
    case AudioFileType::Wav:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case AudioFileType::Flac:
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        break;
    case AudioFileType::OggVorbis:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    case AudioFileType::Mp3:
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // The file is closed even after a short write. Success needs both every frame written and a
    // clean close, because an encoder may still fail while flushing at close.
    return sf_close(file) == 0 && written;
}
