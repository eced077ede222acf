#pragma once

#include "editor/WaveformData.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

// Decodes one music file on a thread of its own, for playback of music that the document does not hold,
// so that the thread that asked goes on at once.
//
// `Start`, `Cancel` and the destructor belong to one thread (the UI thread). `Done`, `Path` and `Result`
// may be read from another thread too while that thread neither starts nor cancels: the result is written
// before `Done` turns true and is not touched again until the next `Start` or `Cancel`.
class MusicDecodeJob {
public:
    MusicDecodeJob() = default;
    ~MusicDecodeJob();
    MusicDecodeJob(const MusicDecodeJob&) = delete;
    MusicDecodeJob& operator=(const MusicDecodeJob&) = delete;

    // Cancels a job under way, then decodes `path` (at most `maxFrames` frames). False when no thread
    // could be had: the job is then done, with nothing.
    bool Start(std::filesystem::path path, int64_t maxFrames);
    // Stops a job under way (the decoder stops at its next read) and forgets the path and the result.
    void Cancel();

    // A job was started and not cancelled.
    bool Started() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // The decoded music once done; empty when the file could not be decoded.
    const std::shared_ptr<const DecodedMusic>& Result() const { return result_; }

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::filesystem::path path_;
    std::shared_ptr<const DecodedMusic> result_;
};
