#include "render/ReferenceImageLoader.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"

#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

// A reader of the file at the path, over a descriptor opened without waiting and known to be a regular
// file (the reader would open a path itself, and wait on a FIFO put in the file's place meanwhile).
// The reader reads the header when it is asked for the size, and the picture only on `read`.
class ReferenceImageFile {
public:
    explicit ReferenceImageFile(const std::u16string& path) {
        const int fd = tov::OpenRegularFileForReading(std::filesystem::path(WideToUtf8(path)));
        if (fd < 0) {
            return;
        }
        if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return;
        }
        reader_.setDevice(&file_);
        reader_.setAutoTransform(true);
        // Without a name the contents tell the format (every format the insert dialog offers has a
        // signature).
        open_ = true;
    }

    ReferenceImageProbe Probe() {
        ReferenceImageProbe probe;
        if (!open_) {
            return probe;
        }
        probe.size = reader_.size();
        if (!probe.size.isValid() || probe.size.isEmpty()) {
            return probe;
        }
        probe.status = int64_t{probe.size.width()} * probe.size.height() > kMaxReferenceImagePixels
                           ? ReferenceImageProbe::Status::TooLarge
                           : ReferenceImageProbe::Status::Ok;
        return probe;
    }
    QImageReader& Reader() { return reader_; }

private:
    QFile file_;
    QImageReader reader_;
    bool open_ = false;
};

} // namespace

ReferenceImageProbe ProbeReferenceImage(const std::u16string& path) {
    return ReferenceImageFile(path).Probe();
}

QImage DecodeReferenceImage(const std::u16string& path, int32_t maxSide) {
    // One reader for the look at the header and the decode: what is decoded is what was measured.
    ReferenceImageFile file(path);
    const ReferenceImageProbe probe = file.Probe();
    if (probe.status != ReferenceImageProbe::Status::Ok) {
        return {};
    }
    if (probe.size.width() > maxSide || probe.size.height() > maxSide) {
        file.Reader().setScaledSize(probe.size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = file.Reader().read();
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ReferenceImageLoader::ReferenceImageLoader(int32_t maxSide, std::function<void()> ready)
    : maxSide_(maxSide), ready_(std::move(ready)), notifier_(std::make_unique<QObject>()) {}

ReferenceImageLoader::~ReferenceImageLoader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    // The notifier goes with the loader, and with it any call of `ready_` still queued for it.
}

void ReferenceImageLoader::Request(const std::u16string& path, uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({path, ticket});
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    wake_.notify_one();
}

void ReferenceImageLoader::Forget(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [ticket](const Job& job) { return job.ticket == ticket; }),
                   waiting_.end());
}

std::vector<ReferenceImageLoader::Result> ReferenceImageLoader::TakeResults() {
    std::lock_guard lock(mutex_);
    std::vector<Result> results;
    results.swap(done_);
    return results;
}

bool ReferenceImageLoader::Busy() const {
    std::lock_guard lock(mutex_);
    return working_ || !waiting_.empty() || !done_.empty();
}

void ReferenceImageLoader::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) {
            return;
        }
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        working_ = true;
        lock.unlock();
        QImage image = DecodeReferenceImage(job.path, maxSide_);
        lock.lock();
        working_ = false;
        done_.push_back({job.ticket, std::move(image)});
        if (ready_) {
            // Queued to the notifier's thread; dropped there if the loader is gone by then.
            QMetaObject::invokeMethod(notifier_.get(), ready_, Qt::QueuedConnection);
        }
    }
}
