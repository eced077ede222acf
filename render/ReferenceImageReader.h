#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <string>

// Reference images larger than this in all are not shown: their size is read from the file's header and
// the picture is never decoded; a picture whose decode turns out larger than its header said is dropped
// too. The bound keeps every decode short and its picture small in memory. The side of the largest
// square image shown, for messages.
constexpr int32_t kMaxReferenceImageSquareSide = 4096;
constexpr int64_t kMaxReferenceImagePixels =
    int64_t{kMaxReferenceImageSquareSide} * kMaxReferenceImageSquareSide;

// What the header of a reference image file says, read without decoding the picture.
struct ReferenceImageProbe {
    enum class Status {
        Ok,         // an image within the bound
        Unreadable, // no regular file, or no image whose size the reader can tell (or, after a read, decode)
        TooLarge,   // more pixels than kMaxReferenceImagePixels
    };
    Status status = Status::Unreadable;
    QSize size;
};

// A reference image read from its file: what its header said (or, when the decode found another size, what
// the decode found), and the picture when the status is Ok.
struct ReferenceImageRead {
    ReferenceImageProbe probe;
    QImage image;
};

// Reads the size of the image at the path from its header only. A path that names no regular file is
// not opened (the reader would wait on a FIFO or read a device without end). Reading ends early, as a
// file that cannot be read, once `cancel` is set.
ReferenceImageProbe ProbeReferenceImage(const std::u16string& path,
                                        const std::atomic<bool>* cancel = nullptr);

// Reads the image at the path when its header says it fits the bound, scaled down to fit `maxSide` in both
// directions when it is larger, as premultiplied ARGB. The decoded picture is held to the bound as well.
ReferenceImageRead ReadReferenceImage(const std::u16string& path, int32_t maxSide,
                                      const std::atomic<bool>* cancel = nullptr);

// How many times a reference image file was opened for reading on the application's main thread (the
// user-interface thread) in this process; the editor reads them all on a thread of their own.
int64_t ReferenceImageOpensOnMainThread();
