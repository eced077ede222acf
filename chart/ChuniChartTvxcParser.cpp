#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChartTvcf.h"
#include "chart/ChuniChartTvxc.h"
#include "chart/ChuniChartTvxcFormat.h"
#include "chart/ChuniChartTvxcReadSupport.h"
#include "chart/NoteKinds.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace TvxcFormat;

namespace {

uint16_t LoadU16(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

uint32_t LoadU32(const char* p) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

int32_t LoadI32(const char* p) {
    return static_cast<int32_t>(LoadU32(p));
}

double LoadF64(const char* p) {
    const uint64_t bits = static_cast<uint64_t>(LoadU32(p)) | static_cast<uint64_t>(LoadU32(p + 4)) << 32;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads forward through the file's bytes; every read checks what is left first.
class Cursor {
public:
    Cursor(std::string_view bytes, size_t& pos) : bytes_(bytes), pos_(pos) {}

    size_t Left() const { return bytes_.size() - pos_; }
    size_t Pos() const { return pos_; }
    // The next n bytes, or null when fewer are left (nothing is consumed then).
    const char* Take(size_t n) {
        if (n > Left()) {
            return nullptr;
        }
        const char* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool Skip(size_t n) { return Take(n) != nullptr; }
    bool I32(int32_t& v) {
        const char* p = Take(4);
        if (p == nullptr) {
            return false;
        }
        v = LoadI32(p);
        return true;
    }
    bool F64(double& v) {
        const char* p = Take(8);
        if (p == nullptr) {
            return false;
        }
        v = LoadF64(p);
        return true;
    }
    bool Utf8(size_t length, std::u16string& text) {
        const char* p = Take(length);
        if (p == nullptr) {
            return false;
        }
        text = Utf8ToWide(std::string_view(p, length));
        return true;
    }

private:
    std::string_view bytes_;
    size_t& pos_;
};

// Bytes that follow an item header of the given type (the text length is given separately).
bool SkipValue(Cursor& in, uint8_t type, size_t textLength) {
    switch (type) {
    case ValueType::Int32:
        return in.Skip(4);
    case ValueType::Float64:
        return in.Skip(8);
    case ValueType::Text:
        return in.Skip(textLength);
    default:
        return true;
    }
}

// ---- meta ----

enum class MetaKind { Text, Integer, Double, Flag, HeightScale };

struct MetaField {
    uint32_t tag;
    MetaKind kind;
    std::u16string ChuniChartHeader::*text = nullptr;
    int32_t ChuniChartHeader::*integer = nullptr;
    double ChuniChartHeader::*number = nullptr;
    bool ChuniChartHeader::*flag = nullptr;
};

constexpr MetaField TextField(const char (&tag)[5], std::u16string ChuniChartHeader::*field) {
    return {Tag(tag), MetaKind::Text, field, nullptr, nullptr, nullptr};
}
constexpr MetaField IntField(const char (&tag)[5], int32_t ChuniChartHeader::*field) {
    return {Tag(tag), MetaKind::Integer, nullptr, field, nullptr, nullptr};
}
constexpr MetaField DoubleField(const char (&tag)[5], double ChuniChartHeader::*field) {
    return {Tag(tag), MetaKind::Double, nullptr, nullptr, field, nullptr};
}
constexpr MetaField FlagField(const char (&tag)[5], bool ChuniChartHeader::*field) {
    return {Tag(tag), MetaKind::Flag, nullptr, nullptr, nullptr, field};
}

using H = ChuniChartHeader;
constexpr MetaField kMetaFields[] = {
    TextField("titl", &H::title),
    TextField("sort", &H::sortName),
    TextField("arts", &H::artist),
    TextField("genr", &H::genre),
    TextField("dsgn", &H::designer),
    IntField("diff", &H::difficulty),
    TextField("plvl", &H::playLevel),
    TextField("weat", &H::weAttribute),
    DoubleField("cnst", &H::chartConstant),
    TextField("sgid", &H::songId),
    TextField("wvfn", &H::musicFile),
    DoubleField("wvof", &H::musicOffset),
    DoubleField("wvp0", &H::previewStart),
    DoubleField("wvp1", &H::previewEnd),
    TextField("jack", &H::jacketFile),
    TextField("bgfn", &H::backgroundFile),
    TextField("bgsc", &H::backgroundScene),
    FlagField("bgsy", &H::backgroundSync),
    TextField("flcl", &H::fieldColour),
    IntField("flcx", &H::fieldColourIndex),
    TextField("flbg", &H::fieldBackgroundFile),
    TextField("flsc", &H::fieldScene),
    IntField("mtil", &H::mainTimeline),
    DoubleField("mbpm", &H::mainBpm),
    FlagField("ttrl", &H::tutorial),
    FlagField("sofs", &H::leadInMeasure),
    FlagField("uclk", &H::clickSound),
    FlagField("xlng", &H::exLong),
    FlagField("bgmw", &H::waitMusicEnd),
    TextField("atls", &H::authors),
    TextField("atst", &H::authorSites),
    TextField("durl", &H::downloadUrl),
    TextField("lcpy", &H::copyright),
    TextField("ltyp", &H::licenseName),
    TextField("lurl", &H::licenseUrl),
    IntField("xver", &H::exVersion),
    TextField("cmmt", &H::comment),
    // Chart members rather than header fields.
    {Tag("CTCK"), MetaKind::Integer},
    {Tag("LXFN"), MetaKind::Text},
    {Tag("HSCL"), MetaKind::HeightScale},
};

const MetaField* FindMetaField(uint32_t tag) {
    for (const auto& field : kMetaFields) {
        if (field.tag == tag) {
            return &field;
        }
    }
    return nullptr;
}

// ---- events ----

enum class Value : uint8_t { Integer, Double, Text };

struct EventValue {
    int32_t integer = 0;
    double number = 0.0;
    std::u16string text;
};

enum class ItemResult { Value, End, WrongType, Failed };

// Reads one value item expecting the given kind. A wrong type has its payload skipped.
ItemResult ReadEventValue(Cursor& in, Value expected, EventValue& out) {
    const char* header = in.Take(kEventItemHeaderSize);
    if (header == nullptr) {
        return ItemResult::Failed;
    }
    const auto type = static_cast<uint8_t>(header[0]);
    if (type == ValueType::End) {
        return ItemResult::End;
    }
    int32_t textLength = 0;
    if (type == ValueType::Text) {
        if (!in.I32(textLength) || textLength < 0) {
            return ItemResult::Failed;
        }
    }
    const bool wanted =
        (expected == Value::Integer && (type == ValueType::Int16 || type == ValueType::Int32)) ||
        (expected == Value::Double && type == ValueType::Float64) ||
        (expected == Value::Text && type == ValueType::Text);
    if (!wanted) {
        return SkipValue(in, type, static_cast<size_t>(textLength)) ? ItemResult::WrongType
                                                                    : ItemResult::Failed;
    }
    bool ok = true;
    switch (type) {
    case ValueType::Int16:
        out.integer = static_cast<int16_t>(LoadU16(header + 2));
        break;
    case ValueType::Int32:
        ok = in.I32(out.integer);
        break;
    case ValueType::Float64:
        ok = in.F64(out.number);
        break;
    case ValueType::Text:
        ok = in.Utf8(static_cast<size_t>(textLength), out.text);
        break;
    default:
        break;
    }
    return ok ? ItemResult::Value : ItemResult::Failed;
}

// Skips value items up to and including the record's end item.
bool SkipToRecordEnd(Cursor& in) {
    for (;;) {
        const char* header = in.Take(kEventItemHeaderSize);
        if (header == nullptr) {
            return false;
        }
        const auto type = static_cast<uint8_t>(header[0]);
        if (type == ValueType::End) {
            return true;
        }
        int32_t textLength = 0;
        if (type == ValueType::Text && (!in.I32(textLength) || textLength < 0)) {
            return false;
        }
        if (!SkipValue(in, type, static_cast<size_t>(textLength))) {
            return false;
        }
    }
}

struct EventLayout {
    uint32_t tag;
    std::vector<Value> values;
};

const std::vector<EventLayout>& EventLayouts() {
    static const std::vector<EventLayout> layouts = {
        {Tag("mbkm"), {Value::Integer}},
        {Tag("bmrk"), {Value::Text, Value::Integer, Value::Text, Value::Text}},
        {Tag("rimg"), {Value::Integer, Value::Integer, Value::Text}},
        {Tag("beat"), {Value::Integer, Value::Integer, Value::Integer}},
        {Tag("bpm "), {Value::Integer, Value::Double}},
        {Tag("til "), {Value::Integer, Value::Integer, Value::Double}},
        {Tag("smod"), {Value::Integer, Value::Double}},
    };
    return layouts;
}

void AddEvent(ChuniChart& chart, uint32_t tag, std::vector<EventValue>& v) {
    if (tag == Tag("mbkm")) {
        auto e = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
        e->measure = v[0].integer;
        chart.measBreakers.push_back(std::move(e));
    } else if (tag == Tag("bmrk")) {
        ChuniChartBookmark bookmark;
        HexToGuid(v[0].text, bookmark.id);
        bookmark.tick = v[1].integer;
        bookmark.caption = std::move(v[2].text);
        const auto colour = static_cast<uint32_t>(HexToInt(v[3].text));
        bookmark.colour = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour), 255};
        chart.bookmarks.push_back(std::move(bookmark));
    } else if (tag == Tag("rimg")) {
        auto e = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        e->tick = v[0].integer;
        e->length = v[1].integer;
        e->path = std::move(v[2].text);
        chart.referenceImages.push_back(std::move(e));
    } else if (tag == Tag("beat")) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = v[0].integer;
        e->numerator = v[1].integer;
        e->denominator = v[2].integer;
        chart.beatEvents.push_back(std::move(e));
    } else if (tag == Tag("bpm ")) {
        auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
        e->tick = v[0].integer;
        e->bpm = v[1].number;
        chart.bpmEvents.push_back(std::move(e));
    } else if (tag == Tag("til ")) {
        auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
        e->timeline = v[0].integer;
        e->tick = v[1].integer;
        e->speed = v[2].number;
        chart.timelineEvents.push_back(std::move(e));
    } else if (tag == Tag("smod")) {
        auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        e->tick = v[0].integer;
        e->speed = v[1].number;
        chart.noteSpeedEvents.push_back(std::move(e));
    }
}

} // namespace

ChuniChartTvxcParserV2::ChuniChartTvxcParserV2(std::string_view bytes) : bytes_(bytes) {}

bool ChuniChartTvxcParserV2::Parse(const ChuniChartPtr& chart, bool headerOnly) {
    version_ = 0;
    pos_ = 0;
    withoutAPlace_ = 0;
    losses_ = {};
    if (!chart || bytes_.size() < 5) {
        return false;
    }
    if (bytes_.substr(0, 5) == "TVCF0") {
        ChuniChartTvxcParser text(Utf8ToWide(bytes_));
        const bool read = text.Parse(chart, headerOnly);
        losses_ = text.Losses();
        return read;
    }
    // The magic is the tag of the first chunk, which holds the format version: a file that ends before
    // the version is cut short, not an empty chart.
    if (bytes_.substr(0, 4) != "TVXC" || bytes_.size() < kChunkHeaderSize) {
        return false;
    }
    chart_ = chart;
    Cursor in(bytes_, pos_);
    // The writer gives the outer chunk the length of everything after its header: a file shorter than that
    // has lost its end (or was written so by another writer). It is read as far as it goes all the same.
    uint64_t declaredSize = 0;
    for (;;) {
        const char* header = in.Take(kChunkHeaderSize);
        if (header == nullptr) {
            break; // read as far as it goes; what the outer chunk says is missing is counted below
        }
        const uint32_t tag = LoadU32(header);
        const uint32_t length = LoadU32(header + 4);
        if (in.Pos() == kChunkHeaderSize) {
            declaredSize = kChunkHeaderSize + uint64_t{length};
        }
        if (tag == Tag("TVXC")) {
            // The outer chunk's length is not used: the inner chunks follow its version directly.
            int32_t version = 0;
            if (!in.I32(version)) {
                return false;
            }
            version_ = static_cast<uint16_t>(version);
            if (version_ > kHighestVersion) {
                return false;
            }
            if (version_ >= 1) {
                chart_->header.formatVersion = 1;
            }
        } else if (tag == Tag("meta")) {
            if (!ReadMeta()) {
                return false;
            }
        } else if (tag == Tag("evnt")) {
            if (!ReadEvents(length)) {
                return false;
            }
        } else if (tag == Tag("dat2")) {
            if (!ReadNotes(length, kNoteRecordSize)) {
                return false;
            }
        } else if (tag == Tag("data")) {
            if (!ReadNotes(length, kOldNoteRecordSize)) {
                return false;
            }
        } else if (!in.Skip(length)) {
            break; // a chunk that runs past the end of the file ends it (counted below as well)
        }
    }
    // The placement rules of the note records keep pieces with their begin notes; the clean-up removes
    // what a damaged file can still leave behind (a begin note without pieces), so the tree rules hold
    // after any read. The tick order of the pieces can put a note where the records of the written chart
    // place it otherwise (an AIR on a HOLD's begin, later than the HOLD's end, goes onto that end): the
    // finishing steps read the trees again until they stay, so that the chart read is the chart that
    // saving and opening it give. Files written by the editor pass through both unchanged.
    SortAllChildrenByTick(chart_->notes);
    losses_ = chart_->FinishAfterRead(true);
    losses_.notesLeftOut += withoutAPlace_;
    losses_.bytesMissing =
        declaredSize > bytes_.size() ? static_cast<size_t>(declaredSize - bytes_.size()) : 0;
    return true;
}

bool ChuniChartTvxcParserV2::ReadMeta() {
    Cursor in(bytes_, pos_);
    ChuniChartHeader& h = chart_->header;
    for (;;) {
        const char* item = in.Take(kMetaItemHeaderSize);
        if (item == nullptr) {
            return false;
        }
        const auto type = static_cast<uint8_t>(item[4]);
        if (type == ValueType::End) {
            return true;
        }
        const uint32_t tag = LoadU32(item);
        const uint16_t small = LoadU16(item + 6);
        const MetaField* field = FindMetaField(tag);
        bool used = false;
        if (field != nullptr) {
            switch (field->kind) {
            case MetaKind::Text:
                if (type == ValueType::Text) {
                    std::u16string& target = field->text != nullptr ? h.*(field->text) : chart_->exportPath;
                    if (!in.Utf8(small, target)) {
                        return false;
                    }
                    used = true;
                }
                break;
            case MetaKind::Integer:
            case MetaKind::Flag: {
                int32_t value = 0;
                if (type == ValueType::Int16) {
                    value = static_cast<int16_t>(small);
                } else if (type == ValueType::Int32) {
                    if (!in.I32(value)) {
                        return false;
                    }
                } else {
                    break;
                }
                used = true;
                if (field->kind == MetaKind::Flag) {
                    h.*(field->flag) = value != 0;
                } else if (field->integer != nullptr) {
                    h.*(field->integer) = value;
                } else {
                    chart_->cursorTick = value;
                }
                break;
            }
            case MetaKind::Double:
            case MetaKind::HeightScale:
                if (type == ValueType::Float64) {
                    double value = 0.0;
                    if (!in.F64(value)) {
                        return false;
                    }
                    used = true;
                    if (field->kind == MetaKind::Double) {
                        h.*(field->number) = value;
                    } else {
                        heightScale_ = value == 0.0 ? 1.0 : value;
                    }
                }
                break;
            }
        }
        if (!used && !SkipValue(in, type, small)) {
            return false;
        }
    }
}

bool ChuniChartTvxcParserV2::ReadEvents(uint32_t length) {
    Cursor in(bytes_, pos_);
    const size_t start = in.Pos();
    std::vector<EventValue> values;
    while (in.Pos() - start < length) {
        const char* tagBytes = in.Take(4);
        if (tagBytes == nullptr) {
            return false;
        }
        const uint32_t tag = LoadU32(tagBytes);
        const EventLayout* layout = nullptr;
        for (const auto& candidate : EventLayouts()) {
            if (candidate.tag == tag) {
                layout = &candidate;
                break;
            }
        }
        if (layout == nullptr) {
            if (!SkipToRecordEnd(in)) {
                return false;
            }
            continue;
        }
        values.assign(layout->values.size(), EventValue{});
        bool complete = true;
        bool ended = false;
        for (size_t i = 0; i < layout->values.size() && complete; ++i) {
            switch (ReadEventValue(in, layout->values[i], values[i])) {
            case ItemResult::Value:
                break;
            case ItemResult::End:
                complete = false;
                ended = true;
                break;
            case ItemResult::WrongType:
                // A value of another type spoils the record; it is dropped whole.
                complete = false;
                break;
            case ItemResult::Failed:
                return false;
            }
        }
        if (!ended && !SkipToRecordEnd(in)) {
            return false;
        }
        if (complete) {
            AddEvent(*chart_, tag, values);
        }
    }
    return true;
}

bool ChuniChartTvxcParserV2::ReadNotes(uint32_t length, size_t recordSize) {
    Cursor in(bytes_, pos_);
    const size_t start = in.Pos();
    // The file holds no tree: where each record goes follows from its kind and role and the records
    // before it (chart/ChartTreeRules.h).
    NoteRecordPlacer placer;
    const double heightFactor = 10.0 / heightScale_;
    while (in.Pos() - start < length) {
        const char* r = in.Take(recordSize);
        if (r == nullptr) {
            return false;
        }
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = static_cast<unsigned char>(r[0]);
        note->longAttribute = static_cast<unsigned char>(r[1]);
        note->direction = static_cast<unsigned char>(r[2]);
        note->extraFlag = static_cast<unsigned char>(r[3]);
        note->crushColour = static_cast<unsigned char>(r[4]);
        note->x = static_cast<unsigned char>(r[5]);
        note->width = static_cast<unsigned char>(r[6]);
        uint32_t storedHeight = 0;
        if (recordSize == kNoteRecordSize) {
            storedHeight = LoadU16(r + 8);
            note->tick = LoadI32(r + 12);
            note->timeline = LoadI32(r + 16);
        } else {
            storedHeight = static_cast<unsigned char>(r[7]);
            note->tick = LoadI32(r + 8);
            note->timeline = LoadI32(r + 12);
        }
        // A height that the scale takes past what the file keeps is held at the nearest value it keeps (a
        // scale that is no number gives heights that are none, which take the default); a stored 0 stays 0
        // at any scale.
        SetHeightRead(*note, storedHeight == 0 ? 0.0 : heightFactor * storedHeight);
        // Files of format version 0 carry no interval.
        if (version_ != 0 && IsBeginOf(*note, NoteKind::AIRCRUSH)) {
            if (!in.I32(note->crushInterval)) {
                return false;
            }
        }
        const NoteRecordPlacer::Placement placement = placer.Place(note);
        if (placement.where == NoteRecordPlacer::Where::Root) {
            chart_->AddNote(note);
        } else if (placement.where == NoteRecordPlacer::Where::Child) {
            // Appended without re-sorting: the children are sorted once after the last record.
            note->parent = placement.parent;
            placement.parent->children.push_back(std::move(note));
        } else {
            ++withoutAPlace_;
        }
    }
    return true;
}
