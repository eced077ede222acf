#pragma once

// Writes a valid PNG of any size, all black, one bit per pixel, in little time and memory whatever its
// size (a 30000 x 30000 picture is about 700 KB): the image data is all zeros, which one fixed-Huffman
// deflate block codes as one literal and runs of 258 bytes copied from one byte back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace blank_png {

inline uint32_t Crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

// Deflate's bit order: fields from the lowest bit up, Huffman codes from their highest bit.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            Bit((value >> i) & 1);
        }
    }
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            Bit((code >> i) & 1);
        }
    }
    void Flush() {
        if (used_ > 0) {
            out_ += static_cast<char>(byte_);
            byte_ = 0;
            used_ = 0;
        }
    }

private:
    void Bit(uint32_t bit) {
        byte_ |= static_cast<uint8_t>(bit << used_);
        if (++used_ == 8) {
            Flush();
        }
    }
    std::string& out_;
    uint8_t byte_ = 0;
    int used_ = 0;
};

// A zlib stream of `count` zero bytes (count >= 1).
inline std::string ZlibZeros(uint64_t count) {
    std::string out;
    out += '\x78';
    out += '\x01';
    BitWriter bits(out);
    bits.Bits(1, 1); // the last block
    bits.Bits(1, 2); // fixed Huffman codes
    const auto literalZero = [&] { bits.Code(0x30, 8); };
    literalZero();
    uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.Code(0xC5, 8); // length 258
        bits.Code(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        literalZero();
    }
    bits.Code(0, 7); // end of block
    bits.Flush();
    // Adler-32 of zeros: the sum stays 1, the running total counts the bytes.
    PutBigEndian(out, static_cast<uint32_t>(((count % 65521) << 16) | 1));
    return out;
}

// Writes the picture and returns its path.
inline std::filesystem::path Write(const std::filesystem::path& path, uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    const uint64_t rowBytes = 1 + (uint64_t{width} + 7) / 8; // a filter byte, then the pixels
    PutChunk(png, "IDAT", ZlibZeros(rowBytes * height));
    PutChunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    return path;
}

} // namespace blank_png
