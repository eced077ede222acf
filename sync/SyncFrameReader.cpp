/*
 * Buffers received bytes and takes frames out of them one header at a time. Between calls it keeps
 * the state of a frame whose header was read, so that the frame's body is consumed as it arrives.
 * Append only adds bytes and compacts the buffer lazily; Next consumes bytes and empties the
 * buffer once everything has been read.
 */
#include "sync/SyncFrameReader.h"

#include <algorithm>

void SyncFrameReader::Append(const void* bytes, size_t count) {
    // Drop what was taken out before the buffer grows again.
    if (start_ != 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(static_cast<const char*>(bytes), count);
}

SyncFrameReader::Result SyncFrameReader::Next(RivelkaSyncMessage::Header& header, std::string& body) {
    using RivelkaSyncMessage::Header;
    for (;;) {
        if (!inFrame_) {
            if (buffer_.size() - start_ < Header::kSize) {
                return Result::NeedMore;
            }
            const Header next = Header::Parse(buffer_.data() + start_);
            // The header is left unconsumed here, so each later call answers TooLong again.
            if (next.length > kMaxBodyLength) {
                return Result::TooLong;
            }
            start_ += Header::kSize;
            inFrame_ = true;
            header_ = next;
            left_ = next.length;
            keep_ = policy_ ? policy_(next.type) : Keep{};
            body_.clear();
        }
        // The body as far as it has come: the part kept is held, the rest passed over.
        const size_t available = std::min<size_t>(buffer_.size() - start_, left_);
        // Room is what is still wanted of the kept prefix: with bodyBytes 64, length 100 and 40
        // bytes held it is 24. A dropped frame wants 0, so its bytes are only skipped.
        const size_t room =
            keep_.frame ? std::min<size_t>(keep_.bodyBytes, header_.length) - body_.size() : 0;
        body_.append(buffer_, start_, std::min(available, room));
        start_ += available;
        left_ -= static_cast<uint32_t>(available);
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
        }
        if (left_ != 0) {
            return Result::NeedMore;
        }
        inFrame_ = false;
        if (keep_.frame) {
            header = header_;
            body = std::move(body_);
            body_.clear();
            return Result::Frame;
        }
    }
}
