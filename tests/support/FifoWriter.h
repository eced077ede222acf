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

// A FIFO with a writer behind it, for tests of code that reads one. The writer waits for a reader without
// blocking (it polls with a non-blocking open), writes its bytes to the first reader and closes; every
// later reader finds the FIFO opened and closed at once and reads nothing. So a reader never waits for
// ever, and code that refuses the FIFO without opening it only leaves the writer waiting until the object
// goes. `Written()` tells whether a reader took the bytes.
class FifoWriter {
public:
    FifoWriter(std::filesystem::path path, std::string bytes)
        : path_(std::move(path)), bytes_(std::move(bytes)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make a FIFO");
        }
        // A reader that goes before it read everything must end the write with an error, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FifoWriter() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool Written() const { return written_.load(); }

private:
    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        bool served = false;
        while (!stopped_) {
            // A non-blocking open for writing succeeds only while someone has the FIFO open for reading.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                if (!served) {
                    served = true;
                    lock.unlock();
                    written_ = WriteAll(fd);
                    lock.lock();
                }
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopped_; });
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
    std::atomic<bool> written_{false};
    std::thread thread_;
};
