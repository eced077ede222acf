#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Constants of the .tvxc layout shared by its reader and writer.
namespace TvxcFormat {

// A four-character tag as the little-endian uint32 its bytes make.
constexpr uint32_t Tag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// Value types of meta items and event values.
enum ValueType : uint8_t { End = 0, Int16 = 1, Int32 = 2, Float64 = 3, Text = 4 };

// The format version the writer writes, and the highest the reader accepts.
constexpr int32_t kWrittenVersion = 2;
constexpr uint16_t kHighestVersion = 3;

// Height scale the writer declares: heights are stored in tenths, as the chart keeps them.
constexpr double kWrittenHeightScale = 10.0;

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kMetaItemHeaderSize = 8;
constexpr size_t kEventItemHeaderSize = 4;
constexpr size_t kNoteRecordSize = 20;    // "dat2"
constexpr size_t kOldNoteRecordSize = 16; // "data", read only

} // namespace TvxcFormat
