/*
 * Reads and writes the link's frames. Each frame is a header of type (u16), reserved (u16) and
 * body length (u32), all little-endian, followed by the body. CreateBody picks a body by the
 * header's type and fills it from the stream. WriteFrame writes the header with a zero length,
 * then the body, then patches in the length. IsActedOnWhenReceived lets the reader keep only the
 * types the dialog handles.
 */
#include "sync/RivelkaSyncMessage.h"

#include "base/TextHelpers.h"

#include <cstring>

namespace RivelkaSyncMessage {

// The header is assembled byte by byte, so the host's byte order does not matter. The caller must
// supply at least 8 bytes. Example: 05 00 00 00 10 00 00 00 gives type 5, reserved 0 and length
// 16.
Header Header::Parse(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    Header header;
    header.type = static_cast<uint16_t>(b[0] | (b[1] << 8));
    header.reserved = static_cast<uint16_t>(b[2] | (b[3] << 8));
    header.length = static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
                    (static_cast<uint32_t>(b[6]) << 16) | (static_cast<uint32_t>(b[7]) << 24);
    return header;
}

bool BodyHandshake::Read(SyncStream& stream) {
    return stream.ReadU32(value0) && stream.ReadU32(value1);
}

bool BodyHandshake::Write(SyncStream& stream) const {
    return stream.WriteU32(value0) && stream.WriteU32(value1);
}

bool BodyPlay::Read(SyncStream& stream) {
    return stream.ReadF64(startTime) && stream.ReadF64(rate);
}

bool BodyPlay::Write(SyncStream& stream) const {
    return stream.WriteF64(startTime) && stream.WriteF64(rate);
}

bool BodySetCursor::Read(SyncStream& stream) {
    return stream.ReadF64(time);
}

bool BodySetCursor::Write(SyncStream& stream) const {
    return stream.WriteF64(time);
}

bool BodyOptionChanged::Read(SyncStream& stream) {
    return stream.Read(options.data(), options.size());
}

bool BodyOptionChanged::Write(SyncStream& stream) const {
    return stream.Write(options.data(), options.size());
}

bool BodyLoadChart::Read(SyncStream& stream) {
    return stream.ReadString16(folder) && stream.ReadString32(text);
}

bool BodyLoadChart::Write(SyncStream& stream) const {
    // A folder whose UTF-8 form is longer than a 16-bit string holds is written as empty rather
    // than failing the frame. The text gets no such check.
    const bool fits = WideToUtf8(folder).size() <= SyncStream::kMaxString16Bytes;
    return stream.WriteString16(fits ? std::u16string_view(folder) : std::u16string_view()) &&
           stream.WriteString(text);
}

bool BodyLoadChart2::Read(SyncStream& stream) {
    // A LoadChart2 body is a LoadChart body followed by one u32.
    return BodyLoadChart::Read(stream) && stream.ReadU32(value);
}

bool BodyLoadChart2::Write(SyncStream& stream) const {
    return BodyLoadChart::Write(stream) && stream.WriteU32(value);
}

bool BodyReloadChart::Read(SyncStream& stream) {
    return stream.ReadString32(text);
}

bool BodyReloadChart::Write(SyncStream& stream) const {
    return stream.WriteString(text);
}

bool IsActedOnWhenReceived(uint16_t type) {
    switch (type) {
    case TypeHandshake:
    case TypePlay:
    case TypePause:
    case TypeSetCursor:
    case TypeOptionChanged:
    // ReloadChart counts as acted on because CreateBody turns it into a ChartLoaded body.
    case TypeReloadChart:
    case TypeChartLoaded:
        return true;
    default:
        return false;
    }
}

BodyPtr CreateBody(const Header& header, SyncStream& stream) {
    BodyPtr body;
    switch (header.type) {
    case TypeHandshake:
        body = std::make_shared<BodyHandshake>();
        break;
    case TypeClose:
        body = std::make_shared<BodyClose>();
        break;
    case TypePlay:
        body = std::make_shared<BodyPlay>();
        break;
    case TypePause:
        body = std::make_shared<BodyPause>();
        break;
    case TypeSetCursor:
        body = std::make_shared<BodySetCursor>();
        break;
    case TypeOptionChanged:
        body = std::make_shared<BodyOptionChanged>();
        break;
    case TypeLoadChart:
        body = std::make_shared<BodyLoadChart>();
        break;
    case TypeUnloadChart:
        body = std::make_shared<BodyUnloadChart>();
        break;
    // The simulator's reload is taken as its report that the chart is loaded.
    case TypeReloadChart:
    case TypeChartLoaded:
        body = std::make_shared<BodyChartLoaded>();
        break;
    case TypeLoadChart2:
        body = std::make_shared<BodyLoadChart2>();
        break;
    default:
        return nullptr;
    }
    // A body that cannot be read, for example from a frame shorter than its fields, gives null,
    // the same as an unknown type.
    return body->Read(stream) ? body : nullptr;
}

bool WriteFrame(const Body& body, std::string& out) {
    out.clear();
    SyncStream stream = SyncStream::Appending(out);
    if (!stream.WriteU16(body.GetType()) || !stream.WriteU16(0) || !stream.WriteU32(0) ||
        !body.Write(stream)) {
        out.clear();
        return false;
    }
    // The length counts only the bytes after the header. Example: a 16-byte body makes out 24
    // bytes long, and 10 00 00 00 is written at positions 4 to 7.
    const size_t length = out.size() - Header::kSize;
    // The length must fit the header's u32 field. A longer body fails the frame and leaves out
    // empty.
    if (length > UINT32_MAX) {
        out.clear();
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<char>(static_cast<uint8_t>(length >> (8 * i)));
    }
    return true;
}

} // namespace RivelkaSyncMessage
