#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The file types libsndfile writes for us: 16-bit WAV and FLAC, OGG Vorbis and MP3.
enum class AudioFileType { Wav, Flac, OggVorbis, Mp3 };

// Writes mono samples to a new file of the type. False when the file cannot be written.
bool WriteMonoAudioFile(const std::filesystem::path& path, const std::vector<float>& samples,
                        int32_t sampleRate, AudioFileType type);
