#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Cuts the received byte stream into frames by the length in each header. Bytes arrive in whatever
// pieces the socket gives: a frame split over several reads is held until it is whole, and several
// frames in one read come out one by one.
//
// What is held of a frame follows a policy given by type: a frame may be dropped as it arrives (its body
// is passed over and never held), or kept with at most a given number of its body's bytes (the rest is
// passed over). Without a policy every frame is kept whole.
class SyncFrameReader {
public:
    // The longest body accepted. Everything the simulator sends is far smaller; a header that announces
    // more ends the link instead of growing the buffer without bound.
    static constexpr uint32_t kMaxBodyLength = 16u * 1024 * 1024;

    struct Keep {
        bool frame = true;           // false: the frame is dropped
        size_t bodyBytes = SIZE_MAX; // at most this much of the body is held and handed out
    };
    using Policy = std::function<Keep(uint16_t type)>;

    enum class Result {
        NeedMore, // no whole frame buffered yet
        Frame,    // one frame taken out
        TooLong,  // the next header announces more than kMaxBodyLength; the stream cannot go on
    };

    SyncFrameReader() = default;
    explicit SyncFrameReader(Policy policy) : policy_(std::move(policy)) {}

    void Append(const void* bytes, size_t count);
    // Takes the next whole frame that is kept out of the buffer; dropped frames are passed over.
    Result Next(RivelkaSyncMessage::Header& header, std::string& body);
    // Bytes held that do not form a whole frame yet.
    size_t Buffered() const { return buffer_.size() - start_ + body_.size(); }

private:
    Policy policy_;
    std::string buffer_;
    size_t start_ = 0; // where the unread bytes begin
    // The frame whose header has been read and whose body is still coming.
    bool inFrame_ = false;
    RivelkaSyncMessage::Header header_;
    Keep keep_;
    uint32_t left_ = 0; // body bytes still to come
    std::string body_;  // what is held of its body so far
};
