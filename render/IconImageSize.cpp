#include "render/IconImageSize.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <limits>

#include <unistd.h>

namespace {

bool ReadAt(int fd, int64_t offset, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

uint32_t Le16(const unsigned char* p) {
    return p[0] | (uint32_t{p[1]} << 8);
}

uint32_t Le32(const unsigned char* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::optional<QSize> SizeOf(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace

std::optional<QSize> IconImageSize(int fd) {
    // The directory: reserved 0, type 1 (icon) or 2 (cursor), the count; then the first entry.
    unsigned char head[6 + 16];
    if (fd < 0 || !ReadAt(fd, 0, head, sizeof head) || Le16(head) != 0 ||
        (Le16(head + 2) != 1 && Le16(head + 2) != 2) || Le16(head + 4) == 0) {
        return std::nullopt;
    }
    const unsigned char* entry = head + 6;
    const int64_t offset = Le32(entry + 12);
    // The image itself: a PNG (its header chunk gives the size) or a bitmap header, whose height counts
    // the mask below the picture too; a side the directory gives as 0 is taken from there.
    unsigned char image[24];
    if (!ReadAt(fd, offset, image, sizeof image)) {
        return std::nullopt;
    }
    static constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), image)) {
        return SizeOf(Be32(image + 16), Be32(image + 20));
    }
    const auto bitmapWidth = static_cast<int32_t>(Le32(image + 4));
    const auto bitmapHeight = static_cast<int32_t>(Le32(image + 8));
    return SizeOf(entry[0] != 0 ? entry[0] : bitmapWidth, entry[1] != 0 ? entry[1] : bitmapHeight / 2);
}
