#include "render/ReferenceImageReader.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "render/IconImageSize.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QThread>

#include <filesystem>

#include <unistd.h>

namespace {

std::atomic<int64_t> g_mainThreadOpens{0};

bool OnMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool Fits(const QSize& size) {
    return int64_t{size.width()} * size.height() <= kMaxReferenceImagePixels;
}

// A file whose reads fail once `cancel` is set, so that a read that is no longer wanted ends soon (a header
// can take hundreds of megabytes to read through).
class CancellableFile : public QFile {
public:
    explicit CancellableFile(const std::atomic<bool>* cancel) : cancel_(cancel) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
            return -1;
        }
        return QFile::readData(data, maxSize);
    }

private:
    const std::atomic<bool>* cancel_;
};

// A reader of the file at the path, over a descriptor opened without waiting and known to be a regular
// file (the reader would open a path itself, and wait on a FIFO put in the file's place meanwhile).
// The reader reads the header when it is asked for the size, and the picture only on `read`.
class ReferenceImageFile {
public:
    ReferenceImageFile(const std::u16string& path, const std::atomic<bool>* cancel) : file_(cancel) {
        if (OnMainThread()) {
            g_mainThreadOpens.fetch_add(1, std::memory_order_relaxed);
        }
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
        // The format first: the reader tells it only before the header was read.
        const QByteArray format = reader_.format();
        probe.size = reader_.size();
        if (format == "ico" || format == "cur") {
            // The directory's size is not what the decode makes: the first image's own header is.
            const std::optional<QSize> size = IconImageSize(file_.handle());
            probe.size = size.value_or(QSize());
        }
        if (!probe.size.isValid() || probe.size.isEmpty()) {
            return probe;
        }
        probe.status =
            Fits(probe.size) ? ReferenceImageProbe::Status::Ok : ReferenceImageProbe::Status::TooLarge;
        return probe;
    }
    QImageReader& Reader() { return reader_; }

private:
    CancellableFile file_;
    QImageReader reader_;
    bool open_ = false;
};

} // namespace

ReferenceImageProbe ProbeReferenceImage(const std::u16string& path, const std::atomic<bool>* cancel) {
    return ReferenceImageFile(path, cancel).Probe();
}

ReferenceImageRead ReadReferenceImage(const std::u16string& path, int32_t maxSide,
                                      const std::atomic<bool>* cancel) {
    // One reader for the look at the header and the decode: what is decoded is what was measured.
    ReferenceImageRead read;
    ReferenceImageFile file(path, cancel);
    read.probe = file.Probe();
    if (read.probe.status != ReferenceImageProbe::Status::Ok) {
        return read;
    }
    const QSize fitted = read.probe.size.width() > maxSide || read.probe.size.height() > maxSide
                             ? read.probe.size.scaled(maxSide, maxSide, Qt::KeepAspectRatio)
                             : read.probe.size;
    if (fitted != read.probe.size) {
        file.Reader().setScaledSize(fitted);
    }
    QImage image = file.Reader().read();
    if (image.isNull()) {
        read.probe.status = ReferenceImageProbe::Status::Unreadable;
        return read;
    }
    // The decode is held to the bound too, whatever the header said.
    if (image.size() != fitted) {
        read.probe.size = image.size();
        if (!Fits(image.size())) {
            read.probe.status = ReferenceImageProbe::Status::TooLarge;
            return read;
        }
        if (image.width() > maxSide || image.height() > maxSide) {
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    read.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return read;
}

int64_t ReferenceImageOpensOnMainThread() {
    return g_mainThreadOpens.load(std::memory_order_relaxed);
}
