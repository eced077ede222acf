#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChartTvcf.h"
#include "chart/ChuniChartTvcfNames.h"
#include "chart/ChuniChartTvxcReadSupport.h"
#include "chart/NoteKinds.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// No line needs more than eleven fields; the twelfth slot only records that there were more.
constexpr size_t kMaxFields = 12;

struct Fields {
    std::array<std::u16string_view, kMaxFields> value;
    size_t count = 0; // number of fields, counted up to kMaxFields

    std::u16string_view operator[](size_t i) const { return value[i]; }
};

// Splits a line at TAB as the text helpers split: adjacent TABs give an empty field between them, a
// line ending in a TAB gives no empty last field (so "ARTIST<TAB>" has no value), and a line that is a
// single TAB gives one empty field.
Fields SplitLine(std::u16string_view line) {
    Fields fields;
    size_t start = 0;
    while (start < line.size() && fields.count < kMaxFields) {
        const size_t tab = line.find(u'\t', start);
        const size_t end = tab == std::u16string_view::npos ? line.size() : tab;
        fields.value[fields.count++] = line.substr(start, end - start);
        if (tab == std::u16string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    return fields;
}

bool Is(std::u16string_view text, std::string_view ascii) {
    if (text.size() != ascii.size()) {
        return false;
    }
    for (size_t i = 0; i < ascii.size(); ++i) {
        if (text[i] != static_cast<unsigned char>(ascii[i])) {
            return false;
        }
    }
    return true;
}

int32_t Int(std::u16string_view field) {
    int32_t value = 0;
    ParseInt32Prefix(field, value);
    return value;
}

double Number(std::u16string_view field) {
    double value = 0.0;
    ParseDoublePrefix(field, value);
    return value;
}

// A tick under the whole-number rule: the field must be a number, whole and within the int32 range.
int32_t WholeTick(std::u16string_view field) {
    double value = 0.0;
    if (field.empty() || ParseDoublePrefix(field, value) != field.size() || value != std::trunc(value) ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// A value under the whole-number rule: NaN unless the whole field is a number.
double WholeNumber(std::u16string_view field) {
    double value = 0.0;
    if (field.empty() || ParseDoublePrefix(field, value) != field.size()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
}

template <size_t N>
int32_t CodeOf(const std::array<std::string_view, N>& names, std::u16string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (Is(name, names[i])) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

int32_t KindOfLetter(char16_t letter) {
    for (size_t i = 1; i < kTvcfKindLetters.size(); ++i) {
        if (letter == static_cast<char16_t>(kTvcfKindLetters[i])) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

enum class Section { None, Meta, Header, Notes };

class TvcfReader {
public:
    TvcfReader(ChuniChart& chart, bool headerOnly, TvcfNumberRule numbers)
        : chart_(chart), headerOnly_(headerOnly), whole_(numbers == TvcfNumberRule::Whole) {}

    // False when the text's version is too new for the line.
    bool Line(std::u16string_view line) {
        const Fields f = SplitLine(line);
        if (Is(f[0], "BEGIN")) {
            if (f.count >= 2) {
                if (Is(f[1], "META")) {
                    section_ = Section::Meta;
                } else if (Is(f[1], "HEADER")) {
                    section_ = Section::Header;
                } else if (Is(f[1], "NOTES")) {
                    section_ = Section::Notes;
                }
            }
            return true;
        }
        if (section_ == Section::None) {
            if (f.count >= 2 && Is(f[0], "VERSION")) {
                version_ = Int(f[1]);
            } else if (f.count >= 2 && Is(f[0], "FMTVER")) {
                chart_.header.formatVersion = Int(f[1]);
            }
            return true;
        }
        if (version_ > ChuniChartTvxcParser::kHighestVersion) {
            return false;
        }
        switch (section_) {
        case Section::Meta:
            MetaLine(f);
            break;
        case Section::Header:
            HeaderLine(f);
            break;
        case Section::Notes:
            if (!headerOnly_) {
                NoteLine(f);
            }
            break;
        case Section::None:
            break;
        }
        return true;
    }

    // Note lines of which the reader builds no note: a line whose kind it has no letter for ("?", which the
    // writer writes for a kind without one) or that has too few fields for the text's version, one deeper
    // than the trees are built, or one with no note to stand on (below a line that was not used, or a piece
    // below a note that is no begin note of its kind). A note line is a line of the notes section whose
    // first field is its dots and one code point.
    size_t NotesNotBuilt() const { return notBuilt_; }

private:
    // The tick of an event or note line, and the value of a tempo or speed line.
    int32_t Tick(std::u16string_view field) const { return whole_ ? WholeTick(field) : Int(field); }
    double Value(std::u16string_view field) const { return whole_ ? WholeNumber(field) : Number(field); }
    void MetaLine(const Fields& f) {
        if (f.count < 2) {
            return;
        }
        ChuniChartHeader& h = chart_.header;
        const std::u16string_view key = f[0];
        const std::u16string_view value = f[1];
        struct TextKey {
            const char* key;
            std::u16string ChuniChartHeader::*field;
        };
        static constexpr TextKey kTextKeys[] = {
            {"TITLE", &ChuniChartHeader::title},
            {"SORT", &ChuniChartHeader::sortName},
            {"ARTIST", &ChuniChartHeader::artist},
            {"GENRE", &ChuniChartHeader::genre},
            {"DESIGNER", &ChuniChartHeader::designer},
            {"PLAYLEVEL", &ChuniChartHeader::playLevel},
            {"WEATTRIBUTE", &ChuniChartHeader::weAttribute},
            {"SONGID", &ChuniChartHeader::songId},
            {"BGM", &ChuniChartHeader::musicFile},
            {"JACKET", &ChuniChartHeader::jacketFile},
            {"BG", &ChuniChartHeader::backgroundFile},
            {"BGSCENE", &ChuniChartHeader::backgroundScene},
            {"FIELDCOL", &ChuniChartHeader::fieldColour},
            {"FIELDBG", &ChuniChartHeader::fieldBackgroundFile},
            {"FIELDSCENE", &ChuniChartHeader::fieldScene},
            {"AUTHOR_LIST", &ChuniChartHeader::authors},
            {"AUTHOR_SITES", &ChuniChartHeader::authorSites},
            {"DLURL", &ChuniChartHeader::downloadUrl},
            {"COPYRIGHT", &ChuniChartHeader::copyright},
        };
        for (const auto& k : kTextKeys) {
            if (Is(key, k.key)) {
                h.*(k.field) = std::u16string(value);
                return;
            }
        }
        struct FlagKey {
            const char* key;
            bool ChuniChartHeader::*field;
        };
        static constexpr FlagKey kFlagKeys[] = {
            {"BGSYNC", &ChuniChartHeader::backgroundSync}, {"TUTORIAL", &ChuniChartHeader::tutorial},
            {"SOFFSET", &ChuniChartHeader::leadInMeasure}, {"USECLICK", &ChuniChartHeader::clickSound},
            {"EXLONG", &ChuniChartHeader::exLong},         {"BGMWAITEND", &ChuniChartHeader::waitMusicEnd},
        };
        for (const auto& k : kFlagKeys) {
            if (Is(key, k.key)) {
                h.*(k.field) = ParseBool(value);
                return;
            }
        }
        if (Is(key, "DIFFICULTY")) {
            const int32_t d = Int(value);
            h.difficulty = d > 4 ? 5 : (d < 1 ? 0 : d);
        } else if (Is(key, "CHARTCONST")) {
            h.chartConstant = Number(value);
        } else if (Is(key, "BGMOFFSET")) {
            h.musicOffset = Number(value);
        } else if (Is(key, "BGMPREVIEW")) {
            if (f.count >= 3) {
                h.previewStart = Number(value);
                h.previewEnd = Number(f[2]);
            }
        } else if (Is(key, "FIELDCOLINDEX")) {
            h.fieldColourIndex = Int(value);
        } else if (Is(key, "MAINTIL")) {
            h.mainTimeline = Int(value);
        } else if (Is(key, "MAINBPM")) {
            h.mainBpm = Number(value);
        } else if (Is(key, "EXVER")) {
            h.exVersion = Int(value);
        } else if (Is(key, "LICENSE")) {
            h.licenseName = std::u16string(value);
            if (f.count >= 3) {
                h.licenseUrl = std::u16string(f[2]);
            }
        } else if (Is(key, "COMMENT")) {
            h.comment.append(value);
            h.comment.append(u"\r\n");
        } else if (Is(key, "BMARKER")) {
            auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
            breaker->measure = Int(value);
            chart_.measBreakers.push_back(std::move(breaker));
        } else if (Is(key, "BKMRK")) {
            if (f.count < 5) {
                return;
            }
            ChuniChartBookmark bookmark;
            if (!HexToGuid(value, bookmark.id)) {
                return;
            }
            bool allZero = true;
            for (uint8_t b : bookmark.id) {
                allZero = allZero && b == 0;
            }
            if (allZero) {
                return;
            }
            bookmark.tick = Int(f[2]);
            bookmark.caption = std::u16string(f[3]);
            const auto colour = static_cast<uint32_t>(HexToInt(f[4]));
            bookmark.colour = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                               static_cast<uint8_t>(colour), 255};
            chart_.bookmarks.push_back(std::move(bookmark));
        } else if (Is(key, "REFIMG")) {
            if (f.count < 4) {
                return;
            }
            auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
            image->tick = Int(value);
            image->length = Int(f[2]);
            image->path = std::u16string(f[3]);
            chart_.referenceImages.push_back(std::move(image));
        }
    }

    void HeaderLine(const Fields& f) {
        const std::u16string_view name = f[0];
        if (Is(name, "BPM")) {
            if (f.count >= 3) {
                auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
                e->tick = Tick(f[1]);
                e->bpm = Value(f[2]);
                chart_.bpmEvents.push_back(std::move(e));
            }
        } else if (Is(name, "SPDMOD")) {
            if (f.count >= 3) {
                auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
                e->tick = Tick(f[1]);
                e->speed = Value(f[2]);
                chart_.noteSpeedEvents.push_back(std::move(e));
            }
        } else if (Is(name, "BEAT")) {
            if (f.count >= 4) {
                const int32_t measure = Int(f[1]);
                if (measure < 0) {
                    return;
                }
                auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
                e->measure = measure;
                e->numerator = Int(f[2]);
                e->denominator = Int(f[3]);
                chart_.beatEvents.push_back(std::move(e));
            }
        } else if (Is(name, "TIL")) {
            if (f.count >= 4) {
                auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
                e->timeline = Int(f[1]);
                e->tick = Tick(f[2]);
                e->speed = Value(f[3]);
                chart_.timelineEvents.push_back(std::move(e));
            }
        }
    }

    // The parent stack holds, at index d, the last note read at depth d (null for none). A line that is
    // not used empties its own entry and drops the deeper ones, so that lines meant to stand below it
    // are not hung below an earlier note instead.
    void NoteLine(const Fields& f) {
        const std::u16string_view head = f[0];
        size_t depth = 0;
        while (depth < head.size() && head[depth] == u'.') {
            ++depth;
        }
        const std::u16string_view letter = head.substr(depth);
        ChuniNotePtr note = MakeNote(f, letter, depth);
        if (!note) {
            notBuilt_ += IsOneCodePoint(letter);
            if (stack_.size() >= depth && depth < static_cast<size_t>(kMaxNoteDepth)) {
                stack_.resize(depth + 1);
                stack_[depth] = nullptr;
            }
            return;
        }
        if (depth == 0) {
            chart_.AddNote(note);
        } else {
            ChuniNote* parent = stack_[depth - 1];
            note->parent = parent->SharedSelf();
            parent->children.push_back(note);
        }
        stack_.resize(depth + 1);
        stack_[depth] = note.get();
    }

    // The note of a line, or null when the line is not used.
    ChuniNotePtr MakeNote(const Fields& f, std::u16string_view letter, size_t depth) {
        if (letter.size() != 1) {
            return nullptr;
        }
        const int32_t kind = KindOfLetter(letter[0]);
        if (kind == 0 || f.count < 9 || (version_ >= 2 && f.count < 10)) {
            return nullptr;
        }
        // Root notes are depth 1 of the tree: deeper lines than the readers may build are dropped.
        if (depth >= static_cast<size_t>(kMaxNoteDepth) || stack_.size() < depth ||
            (depth > 0 && stack_[depth - 1] == nullptr)) {
            return nullptr;
        }
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = kind;
        note->longAttribute = CodeOf(kTvcfLongAttributeNames, f[1]);
        note->direction = CodeOf(kTvcfDirectionNames, f[2]);
        note->extraFlag = CodeOf(kTvcfExtraFlagNames, f[3]);
        note->tick = Tick(f[4]);
        // Lanes, widths and heights are read as far as they go, whatever the rule for ticks (0 when the
        // field does not begin with a number). A lane or width a chart file does not keep leaves the note
        // out when the read ends (chart/ChartValueRules.h); a height it does not keep is held at the nearest
        // it keeps, one that is no number (NaN) at the default.
        note->x = Int(f[5]);
        note->width = Int(f[6]);
        SetHeightRead(*note, Number(f[7]) * 10.0);
        note->timeline = Int(f[8]);
        if (version_ >= 2) {
            note->crushColour = Int(f[9]);
        }
        note->crushInterval = f.count >= 11 ? Int(f[10]) : 0;
        if (note->kind == NoteKind::AIRHOLD && note->height != 80) {
            note->kind = NoteKind::AIRSLIDE;
        }
        if (IsLongNotePiece(note->kind, note->longAttribute)) {
            // A piece stands directly below a begin note of its own kind. The height rule above can split
            // one air line into an AIR-SLIDE begin with AIR-HOLD pieces (or the reverse): its pieces
            // follow the begin note.
            const ChuniNote* parent = depth > 0 ? stack_[depth - 1] : nullptr;
            if (parent == nullptr || parent->longAttribute != LongAttribute::BG) {
                return nullptr;
            }
            if (IsStandingLongKind(parent->kind) && IsStandingLongKind(note->kind)) {
                note->kind = parent->kind;
            } else if (parent->kind != note->kind) {
                return nullptr;
            }
        }
        return note;
    }

    ChuniChart& chart_;
    const bool headerOnly_;
    const bool whole_;
    int32_t version_ = 0;
    Section section_ = Section::None;
    std::vector<ChuniNote*> stack_{nullptr};
    size_t notBuilt_ = 0;
};

} // namespace

ChuniChartTvxcParser::ChuniChartTvxcParser(std::u16string text, TvcfNumberRule numbers,
                                           TvcfNoteValues noteValues)
    : text_(std::move(text)), numbers_(numbers), noteValues_(noteValues) {}

bool ChuniChartTvxcParser::Parse(const ChuniChartPtr& chart, bool headerOnly) {
    losses_ = {};
    if (!chart) {
        return false;
    }
    const std::u16string_view text = text_;
    if (text.substr(0, 5) != u"TVCF0") {
        return false;
    }
    TvcfReader reader(*chart, headerOnly, numbers_);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') {
            ++end;
        }
        if (end > pos && !reader.Line(text.substr(pos, end - pos))) {
            return false;
        }
        pos = end + 1;
    }
    SortAllChildrenByTick(chart->notes);
    losses_ = chart->FinishAfterRead(true, noteValues_ == TvcfNoteValues::Judged);
    losses_.notesLeftOut += reader.NotesNotBuilt();
    return true;
}
