#pragma once

#include "sync/SyncStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The messages the editor and the simulator exchange. Both directions carry the same frames: an 8-byte
// header (u16 type code, u16 reserved 0, u32 body length) followed by the body.
namespace RivelkaSyncMessage {

enum Type : uint16_t {
    TypeHandshake = 1,
    TypeClose = 2,
    TypePlay = 16,
    TypePause = 17,
    TypeSetCursor = 32,
    TypeOptionChanged = 33,
    TypeLoadChart = 64,
    TypeUnloadChart = 65,
    TypeReloadChart = 66,
    TypeChartLoaded = 67,
    TypeLoadChart2 = 68,
};

// The number of game options an OptionChanged carries, and the byte that stands for no choice.
constexpr size_t kOptionCount = 14;
constexpr uint8_t kNoOption = 0xFF;
// The value LoadChart2 always carries after the chart text.
constexpr uint32_t kLoadChart2Value = 2001;

struct Header {
    static constexpr size_t kSize = 8;
    uint16_t type = 0;
    uint16_t reserved = 0;
    uint32_t length = 0;

    // Reads the header from the first kSize bytes.
    static Header Parse(const void* bytes);
};

// Base of every body. Bodies are owned by shared pointers; the destructor is virtual so any owner may
// destroy a body through any of its classes.
class Body {
public:
    virtual ~Body() = default;
    virtual uint16_t GetType() const = 0;
    // Reads the body's fields in order, each with one call of its full width; false at the first short
    // read (later fields untouched).
    virtual bool Read(SyncStream& stream) = 0;
    // Writes the body's fields in order; false at the first short write.
    virtual bool Write(SyncStream& stream) const = 0;

protected:
    Body() = default;
    Body(const Body&) = default;
    Body& operator=(const Body&) = default;
};

using BodyPtr = std::shared_ptr<Body>;

// A body without fields.
template <uint16_t Code>
class EmptyBody : public Body {
public:
    uint16_t GetType() const override { return Code; }
    bool Read(SyncStream&) override { return true; }
    bool Write(SyncStream&) const override { return true; }
};

using BodyClose = EmptyBody<TypeClose>;
using BodyPause = EmptyBody<TypePause>;
using BodyUnloadChart = EmptyBody<TypeUnloadChart>;
using BodyChartLoaded = EmptyBody<TypeChartLoaded>;

// Two values the simulator sends; the editor reads them and uses neither.
class BodyHandshake : public Body {
public:
    uint16_t GetType() const override { return TypeHandshake; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    uint32_t value0 = 0;
    uint32_t value1 = 0;
};

class BodyPlay : public Body {
public:
    BodyPlay() = default;
    BodyPlay(double start, double playRate) : startTime(start), rate(playRate) {}
    uint16_t GetType() const override { return TypePlay; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    double startTime = 0.0; // seconds on the chart's time axis
    double rate = 1.0;      // 1.0 is normal speed
};

class BodySetCursor : public Body {
public:
    BodySetCursor() = default;
    explicit BodySetCursor(double seconds) : time(seconds) {}
    uint16_t GetType() const override { return TypeSetCursor; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    double time = 0.0;
};

// One byte per game option: the index of the chosen item, kNoOption for none.
class BodyOptionChanged : public Body {
public:
    uint16_t GetType() const override { return TypeOptionChanged; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    std::array<uint8_t, kOptionCount> options{};
};

// The chart's folder (string16) and its chart text (string32). A folder too long for a string16 is
// written empty, so that the count cannot wrap.
class BodyLoadChart : public Body {
public:
    uint16_t GetType() const override { return TypeLoadChart; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    std::u16string folder;
    std::u16string text;
};

// LoadChart followed by a u32, always kLoadChart2Value.
class BodyLoadChart2 : public BodyLoadChart {
public:
    BodyLoadChart2() = default;
    BodyLoadChart2(std::u16string chartFolder, std::u16string chartText) {
        folder = std::move(chartFolder);
        text = std::move(chartText);
    }
    uint16_t GetType() const override { return TypeLoadChart2; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    uint32_t value = kLoadChart2Value;
};

class BodyReloadChart : public Body {
public:
    uint16_t GetType() const override { return TypeReloadChart; }
    bool Read(SyncStream& stream) override;
    bool Write(SyncStream& stream) const override;
    std::u16string text;
};

// Whether the editor acts on a received message of this type: Handshake, Play, Pause, SetCursor,
// OptionChanged, ChartLoaded and ReloadChart (read as ChartLoaded). The others (Close, LoadChart,
// UnloadChart, LoadChart2 and unknown types) are dropped as they arrive, without being read.
bool IsActedOnWhenReceived(uint16_t type);
// No body of a message the editor acts on is longer than this; bytes beyond it are never read.
constexpr size_t kMaxActedBodyBytes = 64;

// Makes the body for the header's type code and lets it read itself from the stream. Null for an unknown
// type code or a failed read. An incoming 66 is read as ChartLoaded.
BodyPtr CreateBody(const Header& header, SyncStream& stream);

// The whole frame of a body: header, body, and the length patched to the body's size. False (and `out`
// empty) when the body cannot write itself or is too long for the header's count.
bool WriteFrame(const Body& body, std::string& out);

} // namespace RivelkaSyncMessage
