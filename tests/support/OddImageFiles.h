#pragma once

// Image files built to mislead a reader about their cost or size, made in little time and disk space.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace odd_images {

// A JPEG whose size can be found only by reading through it: the start-of-image marker and then
// `segments` application segments of 65533 bytes each, with no frame header and no picture after them.
// The segments' contents are holes of a sparse file; only their markers take disk space.
inline std::filesystem::path WriteSlowHeaderJpeg(const std::filesystem::path& path, uint32_t segments) {
    constexpr uint64_t kSegmentBytes = 2 + 65535; // the marker, then the length that counts itself
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xD8", 2);
    for (uint32_t i = 0; i < segments; ++i) {
        out.seekp(static_cast<std::streamoff>(2 + i * kSegmentBytes));
        out.write("\xFF\xE1\xFF\xFF", 4); // APP1, length 65535
    }
    // The last segment's contents run to the end of the file.
    out.seekp(static_cast<std::streamoff>(2 + segments * kSegmentBytes - 1));
    out.put('\0');
    return path;
}

// An icon file of one image whose directory says `width` x `height` (each 1..255) and whose image is the
// PNG file at `png`, whatever size that holds.
inline std::filesystem::path WriteIconHoldingPng(const std::filesystem::path& path, uint8_t width,
                                                 uint8_t height, const std::filesystem::path& png) {
    std::ifstream in(png, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), {});
    auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    std::string icon;
    le(icon, 0, 2); // reserved
    le(icon, 1, 2); // an icon
    le(icon, 1, 2); // one image
    icon += static_cast<char>(width);
    icon += static_cast<char>(height);
    le(icon, 0, 2);  // no palette, reserved
    le(icon, 1, 2);  // planes
    le(icon, 32, 2); // bits per pixel
    le(icon, static_cast<uint32_t>(image.size()), 4);
    le(icon, 6 + 16, 4); // the image follows the directory
    icon += image;
    std::ofstream(path, std::ios::binary).write(icon.data(), static_cast<std::streamsize>(icon.size()));
    return path;
}

} // namespace odd_images
