/*
 * Runs DecodeMusicFile on its own thread for each Start and hands it cancel_ so that Cancel can
 * end it early. Cancel joins that thread before resetting every field, so a later Start shares no
 * state with an earlier decode.
 */
#include "audio/MusicDecodeJob.h"

#include "audio/AudioFileDecoder.h"

#include <system_error>
#include <utility>

MusicDecodeJob::~MusicDecodeJob() {
    Cancel();
}

bool MusicDecodeJob::Start(std::filesystem::path path, int64_t maxFrames) {
    Cancel();
    path_ = std::move(path);
    try {
        thread_ = std::thread([this, file = path_, maxFrames] {
            result_ = DecodeMusicFile(file, maxFrames, &cancel_);
            done_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        done_.store(true, std::memory_order_release); // no thread to be had: nothing decoded
        return false;
    }
    return true;
}

void MusicDecodeJob::Cancel() {
    // Set before the join so the decoder stops, and cleared after it so the next decode is not
    // cancelled.
    cancel_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    cancel_ = false;
    done_ = false;
    path_.clear();
    result_.reset();
}
