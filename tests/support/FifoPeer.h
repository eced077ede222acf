#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// The other end of a FIFO made for a test. Once `delay` has passed, the peer looks for readers without
// blocking (a non-blocking open for writing succeeds only while someone has the FIFO open for reading):
// the first reader it meets gets `bytes` and the end of the file, every later one the end of the file at
// once. So no reader waits for ever, and code that refuses the FIFO without opening it never meets the
// peer, which stops when the object goes.
class FifoPeer {
public:
    FifoPeer(std::filesystem::path path, std::string bytes, std::chrono::milliseconds delay,
             std::chrono::milliseconds poll)
        : path_(std::move(path)), bytes_(std::move(bytes)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make a FIFO");
        }
        if (!bytes_.empty()) {
            // A reader that goes before it read everything must end the write with an error, not end the
            // test.
            std::signal(SIGPIPE, SIG_IGN);
        }
        thread_ = std::thread([this, delay, poll] { Serve(delay, poll); });
    }
    ~FifoPeer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Whether a reader had the FIFO open once the delay had passed.
    bool MetReader() const { return met_.load(); }
    // Whether the first reader took every byte.
    bool Written() const { return written_.load(); }

private:
    void Serve(std::chrono::milliseconds delay, std::chrono::milliseconds poll) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, delay, [this] { return stopped_; })) {
            return;
        }
        while (!stopped_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                if (!met_) {
                    met_ = true;
                    lock.unlock();
                    written_ = WriteAll(fd);
                    lock.lock();
                }
                ::close(fd);
            }
            wake_.wait_for(lock, poll, [this] { return stopped_; });
        }
    }
    bool WriteAll(int fd) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        size_t done = 0;
        while (done < bytes_.size()) {
            const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    std::filesystem::path path_;
    std::string bytes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::atomic<bool> met_{false};
    std::atomic<bool> written_{false};
    std::thread thread_;
};
