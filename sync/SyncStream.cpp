/*
 * Implements SyncStream over three callbacks. Fixed-width numbers are packed byte by byte in
 * little-endian order, strings are UTF-8 with a u16 or u32 count in front, and each read or write
 * goes through one callback call that must answer the full count. Reading wraps a view of a
 * received body with a position that its read and remaining callbacks share; Appending wraps an
 * output string. String reads check the count against the bytes left when they can, and otherwise
 * fill the text in pieces.
 */
#include "sync/SyncStream.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// Without a way to ask how much is left, a string is read in pieces of this size, so that a false
// count fails at its first missing piece instead of reserving the whole count up front.
constexpr size_t kStringPiece = 64 * 1024;

template <typename T>
void PutLittleEndian(uint8_t* out, T value) {
    // Byte i takes bits 8i to 8i+7, so the u16 0x1234 goes out as 34 12.
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

template <typename T>
T GetLittleEndian(const uint8_t* in) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Each byte is widened to T before the shift, so that for a u64 the upper bytes are not
        // shifted inside a narrower int.
        value = static_cast<T>(value | (static_cast<T>(in[i]) << (8 * i)));
    }
    return value;
}

} // namespace

SyncStream::SyncStream(ReadCallback read, WriteCallback write, RemainingCallback remaining)
    : read_(std::move(read)), write_(std::move(write)), remaining_(std::move(remaining)) {}

SyncStream SyncStream::Reading(std::string_view bytes) {
    // Shared so that the read and remaining callbacks, and every copy of the stream, advance one
    // position. The string_view does not own the bytes, so they must outlive the stream.
    auto position = std::make_shared<size_t>(0);
    return SyncStream(
        [bytes, position](void* destination, size_t count) -> size_t {
            // Subtracting from the size cannot overflow, because the position never passes the
            // size. A request past the end reads nothing and answers 0.
            if (count > bytes.size() - *position) {
                return 0;
            }
            // A zero-byte request skips memcpy, whose pointers must be valid even for zero bytes,
            // and an empty view's data may not be.
            if (count != 0) {
                std::memcpy(destination, bytes.data() + *position, count);
            }
            *position += count;
            return count;
        },
        [](const void*, size_t) -> size_t { return 0; },
        [bytes, position]() -> size_t { return bytes.size() - *position; });
}

SyncStream SyncStream::Appending(std::string& out) {
    return SyncStream([](void*, size_t) -> size_t { return 0; },
                      [&out](const void* source, size_t count) -> size_t {
                          out.append(static_cast<const char*>(source), count);
                          return count;
                      });
}

bool SyncStream::Read(void* destination, size_t count) {
    // A missing callback fails instead of being called.
    return read_ && read_(destination, count) == count;
}

bool SyncStream::Write(const void* source, size_t count) {
    return write_ && write_(source, count) == count;
}

bool SyncStream::ReadU8(uint8_t& value) {
    return Read(&value, 1);
}

bool SyncStream::ReadU16(uint16_t& value) {
    uint8_t bytes[2];
    if (!Read(bytes, sizeof bytes)) {
        return false;
    }
    value = GetLittleEndian<uint16_t>(bytes);
    return true;
}

bool SyncStream::ReadU32(uint32_t& value) {
    uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes)) {
        return false;
    }
    value = GetLittleEndian<uint32_t>(bytes);
    return true;
}

bool SyncStream::ReadF64(double& value) {
    uint8_t bytes[8];
    if (!Read(bytes, sizeof bytes)) {
        return false;
    }
    value = std::bit_cast<double>(GetLittleEndian<uint64_t>(bytes));
    return true;
}

bool SyncStream::WriteU8(uint8_t value) {
    return Write(&value, 1);
}

bool SyncStream::WriteU16(uint16_t value) {
    uint8_t bytes[2];
    PutLittleEndian(bytes, value);
    return Write(bytes, sizeof bytes);
}

bool SyncStream::WriteU32(uint32_t value) {
    uint8_t bytes[4];
    PutLittleEndian(bytes, value);
    return Write(bytes, sizeof bytes);
}

bool SyncStream::WriteF64(double value) {
    uint8_t bytes[8];
    PutLittleEndian(bytes, std::bit_cast<uint64_t>(value));
    return Write(bytes, sizeof bytes);
}

bool SyncStream::WriteString(std::u16string_view text) {
    const std::string bytes = WideToUtf8(text);
    if (bytes.size() > UINT32_MAX) {
        return false;
    }
    return WriteU32(static_cast<uint32_t>(bytes.size())) && Write(bytes.data(), bytes.size());
}

bool SyncStream::WriteString16(std::u16string_view text) {
    const std::string bytes = WideToUtf8(text);
    if (bytes.size() > kMaxString16Bytes) {
        return false;
    }
    return WriteU16(static_cast<uint16_t>(bytes.size())) && Write(bytes.data(), bytes.size());
}

bool SyncStream::ReadString16(std::u16string& out) {
    uint16_t count = 0;
    return ReadU16(count) && ReadUtf8(count, out);
}

bool SyncStream::ReadString32(std::u16string& out) {
    uint32_t count = 0;
    return ReadU32(count) && ReadUtf8(count, out);
}

bool SyncStream::ReadUtf8(size_t count, std::u16string& out) {
    // A count of 0xFFFFFFFF over a 20-byte body fails here. Without a remaining callback it fails
    // at the first 64 KiB piece that cannot be read whole.
    if (remaining_ && count > remaining_()) {
        return false;
    }
    std::string bytes;
    if (remaining_) {
        bytes.resize(count);
        if (!Read(bytes.data(), count)) {
            return false;
        }
    } else {
        while (bytes.size() < count) {
            const size_t piece = std::min(kStringPiece, count - bytes.size());
            const size_t at = bytes.size();
            bytes.resize(at + piece);
            if (!Read(bytes.data() + at, piece)) {
                return false;
            }
        }
    }
    out = Utf8ToWide(bytes);
    return true;
}
