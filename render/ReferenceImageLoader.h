#pragma once

#include "render/ReferenceImageReader.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

// Reads reference images on a thread of its own, one at a time in the order asked, so that no file is read
// on the user-interface thread: neither the look at a header (which can take a minute for a file built to
// make it so) nor the decode. The thread starts with the first request and ends with the loader. Whoever
// asked takes the results with `TakeResults` on the user-interface thread; `ready` is called there,
// through the Qt event loop, after each file is done (never after the loader is gone).
class ReferenceImageLoader {
public:
    struct Result {
        uint64_t ticket = 0;
        ReferenceImageRead read; // the picture is null unless the status is Ok
    };

    ReferenceImageLoader(int32_t maxSide, std::function<void()> ready);
    // Drops the requests still waiting and ends a read under way (its file reads fail from then on).
    ~ReferenceImageLoader();
    ReferenceImageLoader(const ReferenceImageLoader&) = delete;
    ReferenceImageLoader& operator=(const ReferenceImageLoader&) = delete;

    // Asks for the image at the path; its result comes back under the ticket.
    void Request(const std::u16string& path, uint64_t ticket);
    // Drops a request; one under way ends early (its result, if it comes, is for the caller to ignore).
    void Forget(uint64_t ticket);
    std::vector<Result> TakeResults();
    // Whether a request is waiting or under way, or a result is not taken yet.
    bool Busy() const;

private:
    struct Job {
        std::u16string path;
        uint64_t ticket = 0;
    };
    void Run();

    const int32_t maxSide_;
    std::function<void()> ready_;
    std::unique_ptr<QObject> notifier_; // lives on the user-interface thread; `ready_` runs through it
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::vector<Result> done_;
    bool working_ = false;
    uint64_t workingTicket_ = 0;
    std::atomic<bool> cancelWork_{false}; // the read under way is no longer wanted
    bool stop_ = false;
    std::thread thread_;
};
