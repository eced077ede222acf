#include "sync/SyncFrameReader.h"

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
    if (Buffered() < Header::kSize) {
        return Result::NeedMore;
    }
    const Header next = Header::Parse(buffer_.data() + start_);
    if (next.length > kMaxBodyLength) {
        return Result::TooLong;
    }
    if (Buffered() - Header::kSize < next.length) {
        return Result::NeedMore;
    }
    header = next;
    body.assign(buffer_, start_ + Header::kSize, next.length);
    start_ += Header::kSize + next.length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Result::Frame;
}
