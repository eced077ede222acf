#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Cuts the received byte stream into frames by the length in each header. Bytes arrive in whatever
// pieces the socket gives: a frame split over several reads is held until it is whole, and several
// frames in one read come out one by one.
class SyncFrameReader {
public:
    // The longest body accepted. Everything the simulator sends is far smaller; a header that announces
    // more ends the link instead of growing the buffer without bound.
    static constexpr uint32_t kMaxBodyLength = 16u * 1024 * 1024;

    enum class Result {
        NeedMore, // no whole frame buffered yet
        Frame,    // one frame taken out
        TooLong,  // the next header announces more than kMaxBodyLength; the stream cannot go on
    };

    void Append(const void* bytes, size_t count);
    // Takes the next whole frame out of the buffer.
    Result Next(RivelkaSyncMessage::Header& header, std::string& body);
    // Bytes held that do not form a whole frame yet.
    size_t Buffered() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    size_t start_ = 0; // where the unread bytes begin
};
