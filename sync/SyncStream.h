#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The byte channel that message bodies read themselves from and write themselves to. Numbers are
// little-endian, floating-point values IEEE 754 binary64, with no padding between fields.
//
// Over a received body the read callback copies the requested bytes and advances, or copies nothing and
// answers 0 when fewer bytes remain than requested: it never reads part of a request. Over an outgoing
// frame the write callback appends the bytes and answers the full count.
class SyncStream {
public:
    // (destination, byte count) -> bytes read
    using ReadCallback = std::function<size_t(void*, size_t)>;
    // (source, byte count) -> bytes written
    using WriteCallback = std::function<size_t(const void*, size_t)>;
    // -> bytes left to read; lets a string refuse a count larger than what is there before it
    // allocates anything
    using RemainingCallback = std::function<size_t()>;

    // The longest text a string16 can carry, in UTF-8 bytes.
    static constexpr size_t kMaxString16Bytes = 0xFFFF;

    SyncStream(ReadCallback read, WriteCallback write, RemainingCallback remaining = {});

    // A stream that reads the bytes of a received body from its start (and writes nothing).
    static SyncStream Reading(std::string_view bytes);
    // A stream that appends what is written to `out` (and reads nothing).
    static SyncStream Appending(std::string& out);

    // One call of the callback for the whole width; false on a short read or write.
    bool Read(void* destination, size_t count);
    bool Write(const void* source, size_t count);

    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadF64(double& value);
    bool WriteU8(uint8_t value);
    bool WriteU16(uint16_t value);
    bool WriteU32(uint32_t value);
    bool WriteF64(double value);

    // Converts the text to UTF-8 and writes it as string32 (u32 byte count, then the bytes). False when
    // the count or any byte was not accepted, or the text does not fit a u32 count.
    bool WriteString(std::u16string_view text);
    // Writes the text as string16 (u16 byte count, then the bytes); false when it is longer than
    // kMaxString16Bytes in UTF-8 or a write was short.
    bool WriteString16(std::u16string_view text);
    // Read a u16 or u32 byte count, then that many bytes of UTF-8 text into `out`. False when the count
    // or the bytes cannot all be read; `out` is then left unchanged.
    bool ReadString16(std::u16string& out);
    bool ReadString32(std::u16string& out);

private:
    bool ReadUtf8(size_t count, std::u16string& out);

    ReadCallback read_;
    WriteCallback write_;
    RemainingCallback remaining_;
};
