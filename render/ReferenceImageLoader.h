#pragma once

#include <QImage>
#include <QSize>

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

// Reference images larger than this in all are not shown: their size is read from the file's header and
// the picture is never decoded. The bound keeps every decode short and its picture small in memory.
// The side of the largest square image shown, for messages.
constexpr int32_t kMaxReferenceImageSquareSide = 4096;
constexpr int64_t kMaxReferenceImagePixels =
    int64_t{kMaxReferenceImageSquareSide} * kMaxReferenceImageSquareSide;

// What the header of a reference image file says, read without decoding the picture.
struct ReferenceImageProbe {
    enum class Status {
        Ok,         // an image within the bound
        Unreadable, // no regular file, or no image whose size the reader can tell
        TooLarge,   // more pixels than kMaxReferenceImagePixels
    };
    Status status = Status::Unreadable;
    QSize size;
};

// Reads the size of the image at the path from its header only. A path that names no regular file is
// not opened (the reader would wait on a FIFO or read a device without end).
ReferenceImageProbe ProbeReferenceImage(const std::u16string& path);

// Decodes the image at the path when its probe says Ok, scaled down to fit `maxSide` in both directions
// when it is larger, as premultiplied ARGB; a null image otherwise.
QImage DecodeReferenceImage(const std::u16string& path, int32_t maxSide);

// Decodes reference images on a thread of its own, one at a time in the order asked, so that no decode
// holds the user-interface thread. The thread starts with the first request and ends with the loader.
// Whoever asked takes the pictures with `TakeResults` on the user-interface thread; `ready` is called
// there, through the Qt event loop, after each picture is done (never after the loader is gone).
class ReferenceImageLoader {
public:
    struct Result {
        uint64_t ticket = 0;
        QImage image; // null when the file could not be decoded
    };

    ReferenceImageLoader(int32_t maxSide, std::function<void()> ready);
    // Drops the requests still waiting and waits for a decode under way.
    ~ReferenceImageLoader();
    ReferenceImageLoader(const ReferenceImageLoader&) = delete;
    ReferenceImageLoader& operator=(const ReferenceImageLoader&) = delete;

    // Asks for the image at the path; its result comes back under the ticket.
    void Request(const std::u16string& path, uint64_t ticket);
    // Drops a request that has not started (its result, if it comes, is for the caller to ignore).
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
    bool stop_ = false;
    std::thread thread_;
};
