/*
 * Writes a chart as a little-endian .tvxc file: a "TVXC" chunk holding the format version, then
 * "meta", "evnt" and "dat2" chunks. TvxcWriter collects every byte in one string, and MetaWriter
 * and EventWriter lay typed value items over it. WriteNotes appends fixed-size note records in the
 * order ForEachNoteRecursive visits them. Export opens, fills and closes each chunk in nesting
 * order, so the inner chunks close before the outer "TVXC" chunk. A length or value that does not
 * fit sets an overflow flag, which is checked once at the end; if it is set, nothing reaches the
 * stream.
 */
#include "base/TextHelpers.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChartTvxc.h"
#include "chart/ChuniChartTvxcFormat.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

using namespace TvxcFormat;

namespace {

// The whole file is built in one buffer. Each chunk's header is reserved when the chunk opens and its
// length filled in when it closes, which gives the same bytes as building every chunk in a buffer of its
// own, without copying the notes more than once.
class TvxcWriter {
public:
    std::string& Bytes() { return out_; }

    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first, so 0x1234 is written as the bytes 34 12.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        // Little-endian: 0x01020304 becomes the bytes 04 03 02 01.
        char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
        out_.append(b, 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Copies the double's bit pattern into an integer and writes it as two little-endian words,
    // low word first, which yields the double's eight bytes in little-endian order.
    void F64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void TagBytes(uint32_t tag) { U32(tag); }
    void Raw(std::string_view bytes) { out_.append(bytes); }

    // Set when a length or a value does not fit its field; the file is then not written.
    void Overflow() { overflow_ = true; }
    bool Overflowed() const { return overflow_; }

    // Opens a chunk: writes its tag and a length to be filled in; returns where the length goes.
    size_t OpenChunk(uint32_t tag) {
        TagBytes(tag);
        // Recorded after the tag, so `at` is the offset of the four length bytes, which CloseChunk
        // patches later.
        const size_t at = out_.size();
        U32(0);
        return at;
    }
    // Closes the chunk whose length lies at `at`.
    void CloseChunk(size_t at) {
        // The length counts only the bytes after the length field. For example, a chunk opened at
        // size 8 puts its tag at 8..11 and `at` = 12; closing it at size 16 gives 16 - (12 + 4) =
        // 0.
        const size_t length = out_.size() - (at + 4);
        if (length > std::numeric_limits<uint32_t>::max()) {
            overflow_ = true;
            return;
        }
        const auto v = static_cast<uint32_t>(length);
        // Patches the reserved bytes in place and leaves the chunk contents after them untouched.
        out_[at] = static_cast<char>(v);
        out_[at + 1] = static_cast<char>(v >> 8);
        out_[at + 2] = static_cast<char>(v >> 16);
        out_[at + 3] = static_cast<char>(v >> 24);
    }

private:
    std::string out_;
    bool overflow_ = false;
};

// The range of a signed 16-bit value, which is what fits in an item header's 16-bit value slot.
bool FitsInt16(int32_t v) {
    return v >= -32768 && v <= 32767;
}

class MetaWriter {
public:
    explicit MetaWriter(TvxcWriter& w) : w_(w) {}

    // The converted byte count goes in the header's 16-bit value slot, and the text bytes follow
    // directly with no padding or terminator.
    void Text(const char (&tag)[5], const std::u16string& value) {
        const std::string bytes = StorableTextUtf8(value);
        Header(tag, ValueType::Text, static_cast<uint16_t>(bytes.size()));
        w_.Raw(bytes);
    }
    // A value from -32768 to 32767 sits in the header itself, so -1 is stored as 0xFFFF. A larger
    // value is marked Int32 with slot 0 and is followed by four extra bytes.
    void Int(const char (&tag)[5], int32_t value) {
        if (FitsInt16(value)) {
            Header(tag, ValueType::Int16, static_cast<uint16_t>(value));
        } else {
            Header(tag, ValueType::Int32, 0);
            w_.I32(value);
        }
    }
    // Flags are Int16 items whose value is 1 or 0.
    void Flag(const char (&tag)[5], bool value) { Header(tag, ValueType::Int16, value ? 1 : 0); }
    void Double(const char (&tag)[5], double value) {
        Header(tag, ValueType::Float64, 0);
        w_.F64(value);
    }
    // Eight zero bytes (zero tag, type, pad and value) end the meta item list.
    void EndItem() {
        w_.U32(0);
        w_.U32(0);
    }

private:
    // Each meta item header is 8 bytes: a 4-byte tag, a type byte, a zero byte and a 16-bit value.
    void Header(const char (&tag)[5], uint8_t type, uint16_t value) {
        w_.TagBytes(Tag(tag));
        w_.U8(type);
        w_.U8(0);
        w_.U16(value);
    }
    TvxcWriter& w_;
};

class EventWriter {
public:
    explicit EventWriter(TvxcWriter& w) : w_(w) {}

    // A record starts with its 4-byte tag. Its items carry no tags of their own, only the 4-byte
    // type header.
    void Record(const char (&tag)[5]) { w_.TagBytes(Tag(tag)); }
    void Int(int32_t value) {
        if (FitsInt16(value)) {
            Header(ValueType::Int16, static_cast<uint16_t>(value));
        } else {
            Header(ValueType::Int32, 0);
            w_.I32(value);
        }
    }
    void Double(double value) {
        Header(ValueType::Float64, 0);
        w_.F64(value);
    }
    // Unlike meta text, the length goes in its own int32 after the header, so longer texts fit. A
    // byte count above the int32 maximum sets overflow, and the file is then not written.
    void Text(std::u16string_view value) {
        const std::string bytes = WideToUtf8(value);
        if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            w_.Overflow();
        }
        Header(ValueType::Text, 0);
        w_.I32(static_cast<int32_t>(bytes.size()));
        w_.Raw(bytes);
    }
    // Ends the record.
    void EndItem() { w_.U32(0); }

private:
    // An event item header has no tag: a type byte, a zero byte and a 16-bit value.
    void Header(uint8_t type, uint16_t value) {
        w_.U8(type);
        w_.U8(0);
        w_.U16(value);
    }
    TvxcWriter& w_;
};

// Upper-case hexadecimal digits of red, green and blue without leading zeros ("0" for black).
std::u16string ColourHex(const ChuniChartBookmark& bookmark) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Packs red, green and blue as 0xRRGGBB and drops alpha. For example, colour (1, 2, 3) gives
    // 0x010203 and the digits "10203".
    uint32_t v = static_cast<uint32_t>(bookmark.colour[0]) << 16 |
                 static_cast<uint32_t>(bookmark.colour[1]) << 8 | bookmark.colour[2];
    std::u16string digits;
    // A do-while loop, so black (0) still yields the single digit "0".
    do {
        digits.insert(digits.begin(), kDigits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return digits;
}

void WriteMeta(TvxcWriter& w, const ChuniChart& chart) {
    const ChuniChartHeader& h = chart.header;
    MetaWriter m(w);
    m.Text("titl", h.title);
    m.Text("sort", h.sortName);
    m.Text("arts", h.artist);
    m.Text("genr", h.genre);
    m.Text("dsgn", h.designer);
    m.Int("diff", h.difficulty);
    m.Text("plvl", h.playLevel);
    m.Text("weat", h.weAttribute);
    m.Double("cnst", h.chartConstant);
    m.Text("sgid", h.songId);
    m.Text("wvfn", h.musicFile);
    m.Double("wvof", h.musicOffset);
    m.Double("wvp0", h.previewStart);
    m.Double("wvp1", h.previewEnd);
    m.Text("jack", h.jacketFile);
    m.Text("bgfn", h.backgroundFile);
    m.Text("bgsc", h.backgroundScene);
    m.Flag("bgsy", h.backgroundSync);
    m.Text("flcl", h.fieldColour);
    m.Int("flcx", h.fieldColourIndex);
    m.Text("flbg", h.fieldBackgroundFile);
    m.Text("flsc", h.fieldScene);
    m.Int("mtil", h.mainTimeline);
    m.Double("mbpm", h.mainBpm);
    m.Flag("ttrl", h.tutorial);
    m.Flag("sofs", h.leadInMeasure);
    m.Flag("uclk", h.clickSound);
    m.Flag("xlng", h.exLong);
    m.Flag("bgmw", h.waitMusicEnd);
    m.Text("atls", h.authors);
    m.Text("atst", h.authorSites);
    m.Text("durl", h.downloadUrl);
    m.Text("lcpy", h.copyright);
    m.Text("ltyp", h.licenseName);
    m.Text("lurl", h.licenseUrl);
    m.Int("xver", h.exVersion);
    m.Text("cmmt", h.comment);
    // The last three items are the chart's cursor tick and export path, which are not header
    // values, and the height scale the note records are written with.
    m.Int("CTCK", chart.cursorTick);
    m.Text("LXFN", chart.exportPath);
    m.Double("HSCL", kWrittenHeightScale);
    m.EndItem();
}

void WriteEvents(TvxcWriter& w, const ChuniChart& chart) {
    EventWriter e(w);
    // Records are grouped by type in this fixed order, and each record ends with a 4-byte zero.
    for (const auto& breaker : chart.measBreakers) {
        e.Record("mbkm");
        e.Int(breaker->measure);
        e.EndItem();
    }
    for (const auto& bookmark : chart.bookmarks) {
        e.Record("bmrk");
        e.Text(GuidToHexString(bookmark.id));
        e.Int(bookmark.tick);
        e.Text(bookmark.caption);
        e.Text(ColourHex(bookmark));
        e.EndItem();
    }
    for (const auto& image : chart.referenceImages) {
        e.Record("rimg");
        e.Int(image->tick);
        e.Int(image->length);
        e.Text(image->path);
        e.EndItem();
    }
    for (const auto& beat : chart.beatEvents) {
        // Beats with a negative measure are skipped, just as the TVCF reader drops them on input.
        if (beat->measure < 0) {
            continue;
        }
        e.Record("beat");
        e.Int(beat->measure);
        e.Int(beat->numerator);
        e.Int(beat->denominator);
        e.EndItem();
    }
    for (const auto& bpm : chart.bpmEvents) {
        e.Record("bpm ");
        e.Int(bpm->tick);
        e.Double(bpm->bpm);
        e.EndItem();
    }
    for (const auto& til : chart.timelineEvents) {
        e.Record("til ");
        e.Int(til->timeline);
        e.Int(til->tick);
        e.Double(til->speed);
        e.EndItem();
    }
    for (const auto& mod : chart.noteSpeedEvents) {
        e.Record("smod");
        e.Int(mod->tick);
        e.Double(mod->speed);
        e.EndItem();
    }
}

void WriteNoteRecord(TvxcWriter& w, const ChuniNote& note) {
    const auto kind = static_cast<uint8_t>(note.kind);
    const auto attribute = static_cast<uint8_t>(note.longAttribute);
    // The record holds kind, attribute, direction, extra flag, crush colour, lane and width, then
    // a zero byte, a 16-bit height, two zero bytes, a 32-bit tick and a 32-bit timeline.
    // Single-byte fields keep only their low 8 bits, which is why WriteNotes checks every note
    // first.
    char record[kNoteRecordSize] = {
        static_cast<char>(kind),
        static_cast<char>(attribute),
        static_cast<char>(note.direction),
        static_cast<char>(note.extraFlag),
        static_cast<char>(note.crushColour),
        static_cast<char>(note.x),
        static_cast<char>(note.width),
        0,
        static_cast<char>(note.height),
        static_cast<char>(note.height >> 8),
        0,
        0,
        static_cast<char>(note.tick),
        static_cast<char>(note.tick >> 8),
        static_cast<char>(note.tick >> 16),
        static_cast<char>(note.tick >> 24),
        static_cast<char>(note.timeline),
        static_cast<char>(note.timeline >> 8),
        static_cast<char>(note.timeline >> 16),
        static_cast<char>(note.timeline >> 24),
    };
    w.Raw(std::string_view(record, sizeof record));
    // The reader decides from the stored bytes whether an interval follows, so the writer does too.
    if (kind == NoteKind::AIRCRUSH && attribute == LongAttribute::BG) {
        w.I32(note.crushInterval);
    }
}

void WriteNotes(TvxcWriter& w, const ChuniChart& chart) {
    // The first pass counts the notes and checks every value before any record is appended. The
    // second pass writes the records in the same visiting order.
    size_t count = 0;
    bool storable = true;
    ForEachNoteRecursive(chart.notes, [&count, &storable](const ChuniNotePtr& note) {
        ++count;
        storable = storable && HasStorableValues(*note);
    });
    // A value that its field does not hold would be read back as another value: such a chart is not
    // written at all. Every way into the chart keeps such values out (chart/ChartValueRules.h).
    if (!storable) {
        w.Overflow();
        return;
    }
    // Reserves room for every record plus a possible 4-byte interval, with 64 spare bytes, so the
    // second pass seldom has to grow the buffer.
    w.Bytes().reserve(w.Bytes().size() + count * (kNoteRecordSize + 4) + 64);
    ForEachNoteRecursive(chart.notes, [&w](const ChuniNotePtr& note) { WriteNoteRecord(w, *note); });
}

} // namespace

bool ChuniChartTvxcExporterV2::Export(std::ostream& out) {
    if (!chart_) {
        return false;
    }
    // Clears any earlier error flags, so the state returned at the end reflects only this write.
    out.clear();
    TvxcWriter w;
    // The outer chunk's length covers the version and all three inner chunks, so it is closed
    // last.
    const size_t file = w.OpenChunk(Tag("TVXC"));
    w.I32(kWrittenVersion);

    const size_t meta = w.OpenChunk(Tag("meta"));
    WriteMeta(w, *chart_);
    w.CloseChunk(meta);

    const size_t events = w.OpenChunk(Tag("evnt"));
    WriteEvents(w, *chart_);
    w.CloseChunk(events);

    const size_t notes = w.OpenChunk(Tag("dat2"));
    WriteNotes(w, *chart_);
    w.CloseChunk(notes);
    w.CloseChunk(file);
    // On overflow the whole buffer is dropped and the stream receives nothing.
    if (w.Overflowed()) {
        return false;
    }

    const std::string& bytes = w.Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // True only when both the write and the flush left the stream in a good state.
    return static_cast<bool>(out);
}
