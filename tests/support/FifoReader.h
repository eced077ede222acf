#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// A FIFO with a reader behind it, for tests of code that writes one. The reader has the FIFO open from
// the start (without waiting for a writer), so a writer's open never waits; it takes what the first
// writer writes until that writer closes. Code that refuses the FIFO never meets it, and the reader
// stops when the object goes. Nothing here waits for ever.
class FifoReader {
public:
    explicit FifoReader(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make a FIFO");
        }
        fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            throw std::runtime_error("cannot open the FIFO");
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~FifoReader() {
        stopped_ = true;
        thread_.join();
        ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // What the writer wrote, once it closed its end; waits for that at most `limit`, then gives what came.
    std::string Take(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!ended_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    // Whether no writer has opened the FIFO so far: nothing was read, and the FIFO shows neither bytes
    // nor a writer that came and went.
    bool Untouched() {
        std::lock_guard<std::mutex> lock(mutex_);
        pollfd watch{fd_, POLLIN, 0};
        return bytes_.empty() && !ended_ && ::poll(&watch, 1, 0) == 0;
    }

private:
    void Serve() {
        char buffer[65536];
        while (!stopped_ && !ended_) {
            pollfd watch{fd_, POLLIN, 0};
            // Before any writer the FIFO shows nothing; once the writer has gone it shows a hang-up.
            if (::poll(&watch, 1, 10) <= 0) {
                continue;
            }
            for (;;) {
                const ssize_t got = ::read(fd_, buffer, sizeof buffer);
                if (got > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    bytes_.append(buffer, static_cast<size_t>(got));
                    continue;
                }
                if (got == 0 && (watch.revents & POLLHUP) != 0) {
                    ended_ = true;
                }
                break; // nothing more now (EAGAIN), or the end
            }
        }
    }

    std::filesystem::path path_;
    int fd_ = -1;
    std::mutex mutex_;
    std::string bytes_;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};
