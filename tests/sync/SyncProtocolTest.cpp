/*
 * Pins down the sync protocol's wire format: the exact bytes each body writes, that each body
 * reads back what it wrote, and that short, overrunning or unknown frames decode to nothing. It
 * also covers how SyncStream sizes and converts strings, including a count far beyond the bytes
 * present, and how SyncFrameReader cuts an arbitrarily split byte stream into frames and stops on
 * a header announcing more than its cap. Frame writes a body with WriteFrame and Decode feeds it
 * back through Header::Parse and CreateBody. Bytes and Hex build expected bytes and show
 * mismatches one byte at a time.
 */
#include "base/TextHelpers.h"
#include "sync/RivelkaSyncMessage.h"
#include "sync/SyncFrameReader.h"
#include "sync/SyncStream.h"
#include "tests/sync/AllocationTracking.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace RivelkaSyncMessage;

// Each value is narrowed to one char, so values from 0 to 255 give exactly one byte each; frame
// types are passed in as values too.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Space-separated uppercase pairs, so a failed comparison shows which byte differs.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// A failed write is recorded as a test failure, but whatever was written is still returned.
std::string Frame(const Body& body) {
    std::string out;
    EXPECT_TRUE(WriteFrame(body, out));
    return out;
}

// A body as received: the frame's header and the rest handed to CreateBody.
BodyPtr Decode(const std::string& frame) {
    // Frames shorter than a header decode to null rather than being parsed.
    if (frame.size() < Header::kSize) {
        return nullptr;
    }
    const Header header = Header::Parse(frame.data());
    // The stream holds every byte after the header, whatever length the header gives.
    SyncStream stream = SyncStream::Reading(std::string_view(frame).substr(Header::kSize));
    return CreateBody(header, stream);
}

struct FrameCase {
    const char* name;
    // Builds the frame when the case is run.
    std::function<std::string()> frame;
    std::string bytes;
};

TEST(SyncFrameTest, FramesAreWrittenByteForByte) {
    BodyOptionChanged options;
    // Each option holds its own index and the second holds kNoOption, so every place shows in the
    // expected bytes.
    for (size_t i = 0; i < kOptionCount; ++i) {
        options.options[i] = static_cast<uint8_t>(i);
    }
    options.options[1] = kNoOption;
    const std::vector<FrameCase> cases = {
        {"Pause", [] { return Frame(BodyPause()); }, Bytes({0x11, 0, 0, 0, 0, 0, 0, 0})},
        {"SetCursor(1.5)", [] { return Frame(BodySetCursor(1.5)); },
         Bytes({0x20, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"Play(2.0, 0.5)", [] { return Frame(BodyPlay(2.0, 0.5)); },
         Bytes({0x10, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F})},
        {"OptionChanged", [&] { return Frame(options); },
         Bytes({0x21, 0, 0, 0, 0x0E, 0, 0, 0, 0, 0xFF, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        {"LoadChart2 with an empty folder and \"A\\n\"", [] { return Frame(BodyLoadChart2(u"", u"A\n")); },
         Bytes({0x44, 0, 0, 0, 0x0C, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'A', '\n', 0xD1, 0x07, 0, 0})},
        {"LoadChart2 with a Japanese folder and title",
         [] { return Frame(BodyLoadChart2(u"/曲", u"譜面\n")); },
         Bytes({0x44, 0, 0, 0,    0x15, 0,    0,    0,    4,    0,    '/',  0xE6, 0x9B, 0xB2, 7,
                0,    0, 0, 0xE8, 0xAD, 0x9C, 0xE9, 0x9D, 0xA2, '\n', 0xD1, 0x07, 0,    0})},
        {"ReloadChart",
         [] {
             BodyReloadChart reload;
             // One character that takes two bytes in UTF-8.
             reload.text = u"é";
             return Frame(reload);
         },
         Bytes({0x42, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0xA9})},
    };
    for (const FrameCase& c : cases) {
        EXPECT_EQ(Hex(c.frame()), Hex(c.bytes)) << c.name;
    }
}

// The folder's byte count is 16 bits wide: 65535 ASCII bytes fit, 65536 do not. With a three-byte
// character, 21845 × 3 = 65535 fits and 21846 × 3 = 65538 does not; a folder that does not fit is
// written with a count of 0 and nothing after it, while the text is still sent.
TEST(SyncFrameTest, AFolderTooLongForItsCountIsSentEmpty) {
    struct Case {
        const char* name;
        std::u16string folder;
        size_t folderBytes; // as written
    };
    const std::vector<Case> cases = {
        {"65535 ASCII bytes fit", std::u16string(65535, u'a'), 65535},
        {"65536 ASCII bytes do not", std::u16string(65536, u'a'), 0},
        {"21845 three-byte characters fit", std::u16string(21845, u'譜'), 65535},
        {"21846 three-byte characters do not", std::u16string(21846, u'譜'), 0},
    };
    for (const Case& c : cases) {
        const std::string frame = Frame(BodyLoadChart2(c.folder, u"A\n"));
        ASSERT_GE(frame.size(), 10u) << c.name;
        // The count follows the 8 header bytes, low byte first.
        const size_t count = static_cast<uint8_t>(frame[8]) | (static_cast<uint8_t>(frame[9]) << 8);
        EXPECT_EQ(count, c.folderBytes) << c.name;
        // Header, count, the folder bytes, then the text and value parts, whose 4 + 2 + 4 bytes do
        // not depend on the folder.
        EXPECT_EQ(frame.size(), 8 + 2 + c.folderBytes + 4 + 2 + 4) << c.name;
        const auto decoded = std::static_pointer_cast<BodyLoadChart2>(Decode(frame));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->folder, c.folderBytes != 0 ? c.folder : u"") << c.name;
        EXPECT_EQ(decoded->text, u"A\n") << c.name;
        EXPECT_EQ(decoded->value, kLoadChart2Value) << c.name;
    }
}

TEST(SyncFrameTest, EveryBodyReadsBackWhatItWrote) {
    BodyPlay play(12.25, 0.75);
    auto decodedPlay = std::static_pointer_cast<BodyPlay>(Decode(Frame(play)));
    ASSERT_TRUE(decodedPlay);
    EXPECT_EQ(decodedPlay->startTime, 12.25);
    EXPECT_EQ(decodedPlay->rate, 0.75);

    BodyHandshake handshake;
    handshake.value0 = 7;
    handshake.value1 = 0xA0B0C0D0u;
    auto decodedHandshake = std::static_pointer_cast<BodyHandshake>(Decode(Frame(handshake)));
    ASSERT_TRUE(decodedHandshake);
    EXPECT_EQ(decodedHandshake->value0, 7u);
    EXPECT_EQ(decodedHandshake->value1, 0xA0B0C0D0u);

    BodyOptionChanged options;
    options.options.fill(3);
    options.options[13] = kNoOption;
    auto decodedOptions = std::static_pointer_cast<BodyOptionChanged>(Decode(Frame(options)));
    ASSERT_TRUE(decodedOptions);
    EXPECT_EQ(decodedOptions->options, options.options);

    BodyLoadChart load;
    load.folder = u"/home/曲";
    load.text = u"TITLE 譜面\n";
    const std::string loadFrame = Frame(load);
    // The frame starts with the low byte of its type.
    EXPECT_EQ(static_cast<uint8_t>(loadFrame[0]), TypeLoadChart);
    auto decodedLoad = std::static_pointer_cast<BodyLoadChart>(Decode(loadFrame));
    ASSERT_TRUE(decodedLoad);
    EXPECT_EQ(decodedLoad->folder, load.folder);
    EXPECT_EQ(decodedLoad->text, load.text);

    // Bodiless types: an 8-byte frame with a zero length decodes, and writing the body again gives
    // the same bytes.
    for (uint16_t type : {TypeClose, TypePause, TypeUnloadChart, TypeChartLoaded}) {
        const std::string frame = Bytes({type, 0, 0, 0, 0, 0, 0, 0});
        BodyPtr body = Decode(frame);
        ASSERT_TRUE(body) << type;
        EXPECT_EQ(body->GetType(), type);
        EXPECT_EQ(Frame(*body), frame);
    }
}

TEST(SyncFrameTest, ReceivedBytesThatFormNoKnownWholeMessageAreDropped) {
    struct Case {
        const char* name;
        std::string frame;
        int type; // -1: no message
    };
    // A body one byte short is as bad as none: the Handshake with 7 bytes is dropped, while the
    // one with its full 8 decodes. A frame of type 0x42 decodes as TypeChartLoaded.
    const std::vector<Case> cases = {
        {"a Handshake with a 7-byte body", Bytes({1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}), -1},
        {"a Handshake with its 8 bytes", Bytes({1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}),
         TypeHandshake},
        {"a SetCursor short of its time", Bytes({0x20, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"a Play with only its start", Bytes({0x10, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}), -1},
        {"an OptionChanged of 13 bytes",
         Bytes({0x21, 0, 0, 0, 0xD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"an unknown type", Bytes({0x30, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"type 0", Bytes({0, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"an incoming 66 is read as 67", Bytes({0x42, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'A'}),
         TypeChartLoaded},
        {"a LoadChart whose text count runs past the end",
         Bytes({0x40, 0, 0, 0, 8, 0, 0, 0, 0, 0, 5, 0, 0, 0, 'a', 'b'}), -1},
        {"a LoadChart2 without its value", Bytes({0x44, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1},
    };
    for (const Case& c : cases) {
        BodyPtr body = Decode(c.frame);
        if (c.type < 0) {
            EXPECT_FALSE(body) << c.name;
        } else {
            ASSERT_TRUE(body) << c.name;
            EXPECT_EQ(body->GetType(), c.type) << c.name;
        }
    }
}

TEST(SyncStreamTest, AFalseStringCountFailsWithoutReservingIt) {
    // A LoadChart: empty folder, then a text count of 0xFFFFFFFF with 3 bytes left.
    const std::string frame = Bytes({0x40, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
    StartTrackingAllocations();
    BodyPtr body = Decode(frame);
    EXPECT_LT(StopTrackingAllocations(), 4096u);
    EXPECT_FALSE(body);

    // The same over a stream that cannot say how much is left: read in pieces, so still no reservation
    // of the whole count.
    std::string rest = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
    size_t at = 0;
    // The read callback fails any read longer than what is left, and the stream is given nothing
    // to ask how much remains.
    SyncStream blind(
        [&](void* to, size_t count) -> size_t {
            if (count > rest.size() - at) {
                return 0;
            }
            std::memcpy(to, rest.data() + at, count);
            at += count;
            return count;
        },
        {});
    std::u16string out = u"kept";
    StartTrackingAllocations();
    const bool read = blind.ReadString32(out);
    // Under 1 MiB here means the string was read in pieces rather than by reserving its whole
    // count.
    EXPECT_LT(StopTrackingAllocations(), size_t{1} << 20);
    EXPECT_FALSE(read);
    // A failed read leaves the output as it was.
    EXPECT_EQ(out, u"kept");
}

TEST(SyncStreamTest, StringsConvertBetweenUtf8AndWideText) {
    std::string bytes;
    SyncStream out = SyncStream::Appending(bytes);
    ASSERT_TRUE(out.WriteString(u"曲 A"));
    ASSERT_TRUE(out.WriteString16(u""));
    // WriteString gives a 4-byte count and UTF-8 (3 bytes for 曲, then the space and A: 5), and
    // WriteString16 a 2-byte count, so the empty string is two zero bytes.
    EXPECT_EQ(Hex(bytes), Hex(Bytes({5, 0, 0, 0, 0xE6, 0x9B, 0xB2, ' ', 'A', 0, 0})));
    // 65536 characters do not fit a 16-bit count, so the write fails.
    EXPECT_FALSE(out.WriteString16(std::u16string(65536, u'a')));

    SyncStream in = SyncStream::Reading(bytes);
    std::u16string first;
    std::u16string second = u"x";
    EXPECT_TRUE(in.ReadString32(first));
    EXPECT_TRUE(in.ReadString16(second));
    EXPECT_EQ(first, u"曲 A");
    EXPECT_EQ(second, u"");
    std::u16string untouched = u"kept";
    // Nothing is left to read, so the read fails and the string is untouched.
    EXPECT_FALSE(in.ReadString16(untouched));
    EXPECT_EQ(untouched, u"kept");

    // Invalid UTF-8 becomes U+FFFD rather than failing the message.
    const std::string invalid = Bytes({2, 0, 0, 0, 0xFF, 'a'});
    SyncStream bad = SyncStream::Reading(invalid);
    std::u16string replaced;
    EXPECT_TRUE(bad.ReadString32(replaced));
    EXPECT_EQ(replaced, u"\uFFFDa");
}

// ---- Cutting the byte stream into frames ----

std::vector<std::pair<int, std::string>> Feed(SyncFrameReader& reader, const std::string& bytes,
                                              SyncFrameReader::Result* last = nullptr) {
    // Appends the bytes, then takes frames until Next returns anything other than Frame; `last`
    // receives that final result, so callers can tell NeedMore from TooLong.
    reader.Append(bytes.data(), bytes.size());
    std::vector<std::pair<int, std::string>> frames;
    Header header;
    std::string body;
    for (;;) {
        const auto result = reader.Next(header, body);
        if (last != nullptr) {
            *last = result;
        }
        if (result != SyncFrameReader::Result::Frame) {
            return frames;
        }
        frames.emplace_back(header.type, body);
    }
}

TEST(SyncFrameReaderTest, FramesAreCutByTheirLengthWhateverPiecesTheyCameIn) {
    const std::string pause = Frame(BodyPause());
    const std::string cursor = Frame(BodySetCursor(1.5));
    const std::string play = Frame(BodyPlay(3.0, 1.0));

    SyncFrameReader reader;
    // Two frames from one append both come out of a single Feed.
    auto both = Feed(reader, pause + cursor);
    ASSERT_EQ(both.size(), 2u) << "two frames in one read both come out";
    EXPECT_EQ(both[0].first, TypePause);
    EXPECT_EQ(both[1].first, TypeSetCursor);
    EXPECT_EQ(both[1].second, cursor.substr(8));

    // A frame split inside its header, inside its body, and followed by the start of the next.
    EXPECT_TRUE(Feed(reader, play.substr(0, 5)).empty());
    EXPECT_TRUE(Feed(reader, play.substr(5, 10)).empty());
    auto split = Feed(reader, play.substr(15) + pause.substr(0, 3));
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].first, TypePlay);
    EXPECT_EQ(split[0].second, play.substr(8));
    // The three bytes of the pause frame wait for the rest of it.
    EXPECT_EQ(reader.Buffered(), 3u);
    auto tail = Feed(reader, pause.substr(3));
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].first, TypePause);
    EXPECT_EQ(reader.Buffered(), 0u);

    // Byte by byte.
    std::vector<int> types;
    // The reader is empty here, so one-byte appends must still give both frames, in order.
    for (char c : cursor + play) {
        for (const auto& f : Feed(reader, std::string(1, c))) {
            types.push_back(f.first);
        }
    }
    EXPECT_EQ(types, (std::vector<int>{TypeSetCursor, TypePlay}));
}

TEST(SyncFrameReaderTest, AHeaderAnnouncingMoreThanTheCapStopsTheStream) {
    const uint32_t cap = SyncFrameReader::kMaxBodyLength;
    // A header of type 0x42 whose length is written low byte first.
    auto header = [](uint32_t length) {
        return Bytes({0x42, 0, 0, 0, static_cast<int>(length & 0xFF), static_cast<int>((length >> 8) & 0xFF),
                      static_cast<int>((length >> 16) & 0xFF), static_cast<int>(length >> 24)});
    };
    SyncFrameReader::Result last{};
    SyncFrameReader atCap;
    // A length equal to the cap is accepted and waits for its body.
    EXPECT_TRUE(Feed(atCap, header(cap) + "abc", &last).empty());
    EXPECT_EQ(last, SyncFrameReader::Result::NeedMore);

    SyncFrameReader overCap;
    // One more than the cap is refused from the header alone, before any body byte.
    EXPECT_TRUE(Feed(overCap, header(cap + 1), &last).empty());
    EXPECT_EQ(last, SyncFrameReader::Result::TooLong);

    SyncFrameReader afterAFrame;
    // A good frame before the oversized header still comes out before TooLong.
    auto frames = Feed(afterAFrame, Frame(BodyPause()) + header(0xFFFFFFFFu), &last);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(last, SyncFrameReader::Result::TooLong);
}

} // namespace
