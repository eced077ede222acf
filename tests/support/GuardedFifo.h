#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

// A FIFO for tests of code that must not wait on one. Code that opens a FIFO for reading the plain way
// waits for a writer for ever; this guard plays that writer once its time limit has passed (it opens the
// FIFO for writing and closes it at once), so such code goes on, reading an empty file, and the test ends
// and can tell that it had to: `Unblocked()`. Code that refuses the FIFO never meets the guard.
class GuardedFifo {
public:
    explicit GuardedFifo(std::filesystem::path path,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
        : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make a FIFO");
        }
        thread_ = std::thread([this, limit] { Watch(limit); });
    }
    ~GuardedFifo() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Whether a reader was still waiting on the FIFO after the time limit.
    bool Unblocked() const { return unblocked_.load(); }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return stopped_; })) {
            return;
        }
        // From now on every reader that waits is let go, until the guard goes.
        while (!stopped_) {
            // A non-blocking open for writing succeeds only while someone has the FIFO open for reading.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                unblocked_ = true;
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopped_; });
        }
    }

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::atomic<bool> unblocked_{false};
    std::thread thread_;
};
