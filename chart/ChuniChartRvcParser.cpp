/*
 * Reads chart text, either UTF-16 or UTF-8 bytes, into a chart in two stages. Each "@" line goes
 * to ReadHeaderLine, which fills the header and collects BPM, speed and timeline records by bar
 * and tick. Each "#" line goes to the note reader for the version "@VER" set, which turns it into
 * a raw note in an arena and tracks the long note its begin left open, so that later ">" pieces
 * attach to it. After the last line, ticks are computed through a MeasureTable, raw notes are
 * linked into long notes, AIRs are attached and the result is built into the chart. The chart's
 * FinishAfterRead reports losses, and Parse adds its own counts to them.
 */
#include "chart/ChuniChartRvcParser.h"
#include "chart/TextLines.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChartTextPatterns.h"
#include "chart/ChuniChartRvcRecordCodes.h"
#include "chart/TextReaderPostProcessing.h"

#include <algorithm>
#include <utility>

// Header records and the note records of version 4 and later. The older note records are read in
// ChuniChartRvcParserOldRecords.cpp.

RvcPosition ParseBarTick(std::u16string_view text) {
    // Example: "3'240" gives bar 3 and tick 240; "3" gives bar 3 and leaves the tick at its
    // default; "3'2'40" gives tick 240.
    RvcPosition position;
    const size_t apostrophe = text.find(u'\'');
    ParseInt32Prefix(text.substr(0, apostrophe), position.bar);
    if (apostrophe == std::u16string_view::npos) {
        return position;
    }
    // Everything after the first apostrophe, with any further apostrophes dropped, is the tick.
    const std::u16string_view rest = text.substr(apostrophe + 1);
    if (rest.find(u'\'') == std::u16string_view::npos) {
        ParseInt32Prefix(rest, position.tick);
    } else {
        std::u16string joined;
        joined.reserve(rest.size());
        for (char16_t c : rest) {
            if (c != u'\'') {
                joined.push_back(c);
            }
        }
        ParseInt32Prefix(joined, position.tick);
    }
    return position;
}

// Value of one base-36 digit in either letter case; any other character counts as 0.
int32_t Base36ToInt(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return 0;
}

// Non-digit characters are skipped, not counted as 0: "1z" and "1-z" both give 36 + 35 = 71. The
// sum runs in unsigned 32 bits before the cast.
int32_t Base36ToInt(std::u16string_view text) {
    uint32_t value = 0;
    for (char16_t c : text) {
        const bool digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (digit) {
            value = value * 36u + static_cast<uint32_t>(Base36ToInt(c));
        }
    }
    return static_cast<int32_t>(value);
}

using namespace RvcRecordCodes;

namespace {

double RealValue(std::u16string_view text) {
    double value = 0.0;
    ParseDoublePrefix(text, value);
    return value;
}

bool FlagValue(std::u16string_view text) {
    // Case is folded to ASCII lowercase before ParseBool sees it; the exporter writes "TRUE" and
    // "FALSE".
    return ParseBool(ToLowerAscii(text));
}

// Splits at TAB as SplitString does without a limit: a TAB at the end gives no empty last field.
void SplitAtTab(std::u16string_view text, std::vector<std::u16string_view>& fields) {
    // Example: "a\t\tb" gives "a", "" and "b"; "a\t" gives only "a"; empty text gives no field.
    fields.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(u'\t', pos);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        fields.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// AIR-CRUSH colour of a colour digit, by the version's table.
int32_t CrushColourOfDigit(int32_t value, int32_t version) {
    // Up to version 4, the digit is the colour only for the listed values, and every other digit
    // gives 0.
    if (version <= 4) {
        const bool kept = (value >= 1 && value <= 8) || value == 10 || value == 11 || value == 35;
        return kept ? value : 0;
    }
    // Version 5 maps digits through its own switch, keeping 1, 2, 3 and 35 and giving 0 for any
    // digit not listed.
    if (version == 5) {
        switch (value) {
        case 1:
        case 2:
        case 3:
        case 35:
            return value;
        case 4:
            return 12;
        case 5:
            return 4;
        case 6:
            return 5;
        case 7:
            return 13;
        case 8:
            return 6;
        case 9:
            return 7;
        case 10:
            return 8;
        case 11:
            return 10;
        case 12:
            return 11;
        default:
            return 0;
        }
    }
    // Digits 0..35 to colours: the inverse of the writer's table.
    static constexpr int32_t kColour[36] = {0, 1, 2, 3, 12, 4, 5, 13, 14, 6, 7, 8, 10, 11, 0, 0, 0,  0,
                                            0, 0, 0, 0, 0,  0, 0, 0,  0,  0, 0, 0, 0,  0,  0, 0, 15, 35};
    // From version 6 on, the digit indexes the table; a value outside 0..35 gives 0.
    return value >= 0 && value < 36 ? kColour[value] : 0;
}

// The notes a record of version 4 or later names: an "H" or "S" begin record from version 5 on names the
// AIR and the air long note on it, every other record one note, whatever its data.
size_t NotesNamed(bool piece, char16_t letter, int32_t noteVersion) {
    // Example: a begin record with 'S' names 2 notes at version 5, but 1 at version 4 or as a ">"
    // piece.
    return !piece && (letter == u'H' || letter == u'S') && noteVersion >= 5 ? 2 : 1;
}

} // namespace

ChuniChartRvcParser::ChuniChartRvcParser(std::u16string text) : text(std::move(text)) {
    // A leading byte-order mark is dropped, so the first line can start with "@".
    RemoveByteOrderMark(this->text);
}

ChuniChartRvcParser::ChuniChartRvcParser(std::string_view utf8)
    : utf8(WithoutByteOrderMark(utf8)), readUtf8(true) {}

ChuniChartRvcParser::~ChuniChartRvcParser() = default;

bool ChuniChartRvcParser::Parse(const ChuniChartPtr& target, bool headerOnly) {
    // Losses are cleared first, so a call that fails reports none.
    losses_ = {};
    if (!target) {
        return false;
    }
    // All reading state is reset here, so one parser can Parse again; the header defaults set
    // below stand until a record overrides them.
    rawNotes.clear();
    openLong.reset();
    spareRawNote.reset();
    arena.release();
    bpmRecords.clear();
    speedRecords.clear();
    timelineRecords.clear();
    currentTimeline = 0;
    lastKind = 0;
    version = 0;
    highPrecision = false;
    heightScale = 1.0;
    openLong.reset();
    openLetter = 0;
    openLongEnd = {};
    longOpen = false;
    notesNotBuilt = 0;
    chart = target;
    // Without FLAG or TICKS records, lead-in measure and click sound stay on and the resolution
    // stays at 768 ticks per measure.
    chart->header.leadInMeasure = true;
    chart->header.clickSound = true;
    chart->header.ticksPerMeasure = 768;

    // Note records are rarely shorter than a dozen characters.
    rawNotes.reserve(std::min<size_t>((readUtf8 ? utf8.size() : text.size()) / 12, size_t{1} << 20));
    Fields fields;
    auto readLine = [&](std::u16string_view line) {
        const char16_t first = line[0];
        if (first != u'@' && first != u'#') {
            return;
        }
        SplitAtTab(line.substr(1), fields);
        // Header lines are read in both modes; only note lines are skipped when `headerOnly` is
        // set.
        if (first == u'@') {
            ReadHeaderLine(fields);
        } else if (!headerOnly && !fields.empty()) {
            // A "#" line with nothing after it is no record.
            switch (version) {
            case 0:
                ++notesNotBuilt; // a record before any "@VER" cannot be read; it names one note
                break;
            case 1:
                ReadNoteLineV1(fields);
                break;
            case 2:
                ReadNoteLineV2(fields);
                break;
            case 3:
                ReadNoteLineV3(fields);
                break;
            default:
                ReadNoteLine(fields);
                break;
            }
        }
    };
    if (readUtf8) {
        std::u16string line;
        ForEachUtf8TextLine(utf8, line, readLine);
    } else {
        ForEachTextLine(text, readLine);
    }
    // Only outside versions 1 to 3 is a long note still open at the end closed here with a chain
    // end marker.
    if (longOpen && (version < 1 || version > 3)) {
        CloseOpenLongNote();
    }

    // Ensured before the MeasureTable is built, because the table reads the beat events as they
    // stand.
    EnsureBeatChangeAtMeasureZero(*chart);
    const MeasureTable measures(chart->beatEvents);
    CreateBpmEvents(measures);
    CreateTimelineAndSpeedEvents(measures);
    size_t begins = 0;
    // Every raw note gets its tick, and the begins are counted for LinkLongNotes.
    for (const auto& note : rawNotes) {
        note->tick = PositionToTick(measures, note->position);
        begins += note->longAttribute == LongAttribute::BG;
    }
    // Only versions 0 to 3 have their raw notes sorted; later versions keep file order.
    if (version >= 0 && version <= 3) {
        SortRawNotes(rawNotes);
    }
    LinkLongNotes(begins);
    AttachAirNotes();
    const size_t notConverted = BuildChartNotes();
    // Sorts the event lists too, which the tempo and measure arithmetic of the chart needs.
    losses_ = chart->FinishAfterRead();
    // Raw notes that could not be converted, and records that named notes without building any,
    // are added to the chart's own losses.
    losses_.notesLeftOut += notConverted + notesNotBuilt;

    // Reading state is released and the chart pointer dropped, so the parser holds no reference to
    // the chart after it returns.
    rawNotes.clear();
    openLong.reset();
    spareRawNote.reset();
    arena.release();
    chart.reset();
    return true;
}

void ChuniChartRvcParser::ReadHeaderLine(const Fields& fields) {
    // A key without a value is ignored.
    if (fields.size() < 2) {
        return;
    }
    ChuniChartHeader& h = chart->header;
    const std::u16string_view key = fields[0];
    const std::u16string_view value = fields[1];
    const size_t n = fields.size();
    if (key == u"VER") {
        // Only a "@VER" read while the version is still 0 sets it; later ones cannot change how
        // the records already read were handled.
        if (version == 0) {
            version = DecimalValue(value);
        }
        // A version above 7 sets format version 1, the value at which
        // ChuniChartLegacyFixer::NeedsFixing turns false.
        if (version > 7) {
            h.formatVersion = 1;
        }
    } else if (key == u"EXVER") {
        h.exVersion = DecimalValue(value);
    } else if (key == u"TITLE") {
        h.title = value;
    } else if (key == u"SORT") {
        h.sortName = value;
    } else if (key == u"ARTIST") {
        h.artist = value;
    } else if (key == u"GENRE") {
        h.genre = value;
    } else if (key == u"DESIGN") {
        h.designer = value;
    } else if (key == u"DIFF") {
        // Clamped to 0..5; e.g. 9 reads as 5.
        h.difficulty = std::clamp(DecimalValue(value), 0, 5);
    } else if (key == u"LEVEL") {
        h.playLevel = value;
    } else if (key == u"WEATTR") {
        h.weAttribute = value;
    } else if (key == u"CONST") {
        h.chartConstant = RealValue(value);
    } else if (key == u"SONGID") {
        h.songId = value;
    } else if (key == u"BGM") {
        h.musicFile = value;
    } else if (key == u"BGMOFS") {
        h.musicOffset = RealValue(value);
    } else if (key == u"BGMPRV") {
        if (n >= 3) {
            h.previewStart = RealValue(value);
            h.previewEnd = RealValue(fields[2]);
        }
    } else if (key == u"JACKET") {
        h.jacketFile = value;
    } else if (key == u"BGIMG") {
        h.backgroundFile = value;
    } else if (key == u"BGSCENE") {
        h.backgroundScene = value;
    } else if (key == u"BGMODE") {
        if (n >= 3 && value == u"PASSIVE") {
            // The stored flag is inverted: "PASSIVE" TRUE means no background sync.
            h.backgroundSync = !FlagValue(fields[2]);
        }
    } else if (key == u"FLDCOL") {
        // Above version 6 the field colour is an index; below that the raw text is kept.
        if (version > 6) {
            h.fieldColourIndex = DecimalValue(value);
        } else {
            h.fieldColour = value;
        }
    } else if (key == u"FLDIMG") {
        h.fieldBackgroundFile = value;
    } else if (key == u"FLDSCENE") {
        h.fieldScene = value;
    } else if (key == u"FLAG") {
        if (n < 3) {
            return;
        }
        const bool flag = FlagValue(fields[2]);
        if (value == u"DIFFTTL") {
            h.tutorial = flag;
            // A tutorial flag turns the click sound off, but a "CLICK" record after it can turn it
            // back on, so record order matters.
            if (flag) {
                h.clickSound = false;
            }
        } else if (value == u"SOFFSET") {
            h.leadInMeasure = flag;
        } else if (value == u"CLICK") {
            h.clickSound = flag;
        } else if (value == u"EXLONG") {
            h.exLong = flag;
        } else if (value == u"BGMWCMP") {
            h.waitMusicEnd = flag;
        } else if (value == u"HIPRECISION" && version >= 8) {
            highPrecision = flag;
            heightScale = flag ? 10.0 : 1.0;
        }
    } else if (key == u"DLURL") {
        h.downloadUrl = value;
    } else if (key == u"COPYRIGHT") {
        h.copyright = value;
    } else if (key == u"LICENSE") {
        h.licenseName = value;
        if (n >= 3) {
            h.licenseUrl = fields[2];
        }
    } else if (key == u"CMT") {
        // Each comment line is kept with CR LF after it; the exporter cuts the CR again when it
        // writes one record per line.
        h.comment.append(value);
        h.comment.append(u"\r\n");
    } else if (key == u"TICKS") {
        // A resolution of 0 or below cannot place anything inside a measure; the default stays.
        const int32_t ticksPerBeat = DecimalValue(value);
        if (ticksPerBeat > 0) {
            // Example: 480 gives 1920 and 192 gives 768; the product is formed in 64 bits and
            // clamped.
            h.ticksPerMeasure = ClampToInt32(int64_t{ticksPerBeat} * 4);
        }
    } else if (key == u"BEAT") {
        if (n >= 4) {
            auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
            beat->measure = DecimalValue(value);
            beat->numerator = DecimalValue(fields[2]);
            beat->denominator = DecimalValue(fields[3]);
            // Beats at negative measures are read but dropped.
            if (beat->measure >= 0) {
                chart->beatEvents.push_back(std::move(beat));
            }
        }
    } else if (key == u"BPM") {
        if (n >= 3) {
            // BPM, speed and timeline records keep their bar and tick; their ticks are computed
            // only after reading, when the beat changes are complete.
            bpmRecords.push_back({ParseBarTick(value), RealValue(fields[2])});
        }
    } else if (key == u"SPDMOD") {
        if (n >= 3) {
            speedRecords.push_back({ParseBarTick(value), RealValue(fields[2])});
        }
    } else if (key == u"TIL") {
        if (n >= 4) {
            timelineRecords.push_back({DecimalValue(value), ParseBarTick(fields[2]), RealValue(fields[3])});
        }
    } else if (key == u"MAINTIL") {
        h.mainTimeline = DecimalValue(value);
    } else if (key == u"MAINBPM") {
        h.mainBpm = RealValue(value);
    } else if (key == u"USETIL") {
        // Sets the timeline of every note record read after it, until the next "@USETIL".
        currentTimeline = DecimalValue(value);
    }
}

RvcRawNotePtr ChuniChartRvcParser::TakeRawNote() {
    // A raw note left over from an earlier record is reused after ResetRaw; otherwise a new one
    // comes from the arena.
    if (!spareRawNote) {
        return RvcRawNote::Create(&arena);
    }
    RvcRawNotePtr note = std::move(spareRawNote);
    note->ResetRaw();
    return note;
}

RvcRawNotePtr ChuniChartRvcParser::MakeChainEndMarker() {
    // The marker takes the open long note's kind and chain and stands one tick after the last end
    // read; e.g. an end at 3'480 puts it at 3'481, and SaturatingAdd keeps a tick at INT32_MAX
    // from overflowing.
    auto marker = RvcRawNote::Create(&arena);
    marker->kind = openLong->kind;
    marker->longAttribute = RvcRawCode::kChainEnd;
    marker->chainId = openLong->chainId;
    marker->position = {openLongEnd.bar, SaturatingAdd(openLongEnd.tick, 1)};
    return marker;
}

void ChuniChartRvcParser::CloseOpenLongNote() {
    // Without an open long note this only clears the flag, so a second call adds no second marker.
    if (longOpen && openLong) {
        rawNotes.push_back(MakeChainEndMarker());
    }
    longOpen = false;
}

void ChuniChartRvcParser::ReadNoteLine(const Fields& fields) {
    if (fields.empty()) {
        return;
    }
    std::u16string_view positionText;
    std::u16string_view rest;
    char16_t mark = 0;
    if (!MatchRvcNoteRecord(fields[0], positionText, mark, rest) || rest.empty()) {
        // Not of the record syntax, or without a letter: it names a note, and leaves a long note open.
        ++notesNotBuilt;
        return;
    }
    // A '>' mark makes a piece, whose position is an offset from the open long note's begin.
    const bool piece = mark == u'>';
    const std::u16string_view d = rest.substr(1);
    const size_t g = d.size();
    // Negative versions read the note records as version 4 does.
    const int32_t noteVersion = version < 4 ? 4 : version;

    // A piece of the open long note takes the handling of the open begin's letter.
    const bool ofOpenLong = piece && longOpen;
    // For a piece, the letter after the mark picks the role and the open begin's letter picks the
    // case; e.g. "#480>c" inside an 's' long note reads as an LC SLIDE piece.
    const char16_t pieceLetter = ofOpenLong ? rest[0] : 0;
    const char16_t letter = ofOpenLong ? openLetter : rest[0];
    if (!ofOpenLong) {
        // Any record that is not a piece of the open long note ends it first, which adds its chain
        // end marker.
        CloseOpenLongNote();
    }
    const RecordNotesCount named(NotesNamed(piece, letter, noteVersion), *this);
    // A ">" record outside a long note stands relative to the last long note read; before any, it has
    // no place.
    if (piece && !openLong) {
        return;
    }

    RvcRawNotePtr r = TakeRawNote();
    const SpareKeeper keeper{r, spareRawNote};
    int32_t offset = 0;
    if (piece) {
        ParseInt32Prefix(positionText, offset);
    } else {
        r->position = ParseBarTick(positionText);
    }
    // A digit past the end of the data reads as 0.
    auto digit = [&](size_t i) { return i < g ? Base36ToInt(d[i]) : 0; };
    auto laneAndWidth = [&] {
        r->x = digit(0);
        r->width = digit(1);
    };
    auto readHeight = [&](size_t at) {
        // With high precision a height takes two digits, e.g. "1E" gives 1 × 36 + 14 = 50;
        // otherwise it takes one.
        r->height = highPrecision ? digit(at) * 36 + digit(at + 1) : digit(at);
        r->heightRead = true;
    };
    const size_t heightDigits = highPrecision ? 2 : 1;
    // An AIR needs the record before it to be a ground note, one whose kind lies from TAP to SLIDE
    // in NoteKind's order.
    const bool afterGround = lastKind >= NoteKind::TAP && lastKind <= NoteKind::SLIDE;
    bool opens = false;

    switch (letter) {
    case u't':
    case u'd':
        // Each case rejects a record shorter than its fields, returning before `lastKind` or the
        // open long note change.
        if (g < 2) {
            return;
        }
        r->kind = letter == u't' ? NoteKind::TAP : NoteKind::DAMAGE;
        laneAndWidth();
        break;
    case u'x':
    case u'f':
        if (g < 3) {
            return;
        }
        r->kind = letter == u'x' ? NoteKind::ExTAP : NoteKind::FLICK;
        laneAndWidth();
        r->direction = letter == u'x' ? ExTapDirection(d[2]) : FlickDirection(d[2]);
        break;
    case u'h':
    case u's':
        if (ofOpenLong) {
            // An 'h' piece has no lane of its own: it takes the begin's lane and width, and its
            // role is always ST.
            if (letter == u'h') {
                r->kind = NoteKind::HOLD;
                r->longAttribute = LongAttribute::ST;
                r->x = openLong->x;
                r->width = openLong->width;
            } else {
                if (g < 2) {
                    return;
                }
                r->kind = NoteKind::SLIDE;
                laneAndWidth();
                // 'c' gives LC, 'v' gives CC and any other letter ST, the inverse of the
                // exporter's SLIDE piece letters.
                r->longAttribute = pieceLetter == u'c'   ? LongAttribute::LC
                                   : pieceLetter == u'v' ? LongAttribute::CC
                                                         : LongAttribute::ST;
            }
        } else if (!piece) {
            if (g < 2) {
                return;
            }
            r->kind = letter == u'h' ? NoteKind::HOLD : NoteKind::SLIDE;
            r->longAttribute = LongAttribute::BG;
            laneAndWidth();
            opens = true;
        }
        break;
    case u'a':
        if (g < 5) {
            return;
        }
        if (!afterGround) {
            return; // an AIR with no ground note to stand on
        }
        r->kind = NoteKind::AIR;
        laneAndWidth();
        r->direction = AirDirection(d.substr(2, 2));
        r->extraFlag = d[4] == u'I' ? NoteExtraFlag::IV : NoteExtraFlag::N;
        r->previousKind = lastKind;
        break;
    case u'H':
    case u'S':
        if (ofOpenLong) {
            if (letter == u'H') {
                r->kind = NoteKind::AIRHOLD;
                r->x = openLong->x;
                r->width = openLong->width;
            } else {
                if (g < 3) {
                    return;
                }
                r->kind = NoteKind::AIRSLIDE;
                laneAndWidth();
                readHeight(2);
            }
            // For AIR-HOLD and AIR-SLIDE pieces, 'c' gives LC and any other letter ST.
            r->longAttribute = pieceLetter == u'c' ? LongAttribute::LC : LongAttribute::ST;
        } else if (!piece) {
            const int32_t kind = letter == u'H' ? NoteKind::AIRHOLD : NoteKind::AIRSLIDE;
            // Version 4 begin records carry only the air long note; from version 5 on they also
            // carry the AIR it stands on.
            if (noteVersion == 4) {
                if (g < 3) {
                    return;
                }
                r->kind = kind;
                laneAndWidth();
                readHeight(2);
            } else {
                // Below version 8 at least four data characters are needed; from version 8 on,
                // three.
                if (g < (noteVersion < 8 ? 4u : 3u)) {
                    return;
                }
                if (!afterGround) {
                    return; // the AIR has no ground note to stand on, nor the long note on it
                }
                // The inverted letter sits at index 3 before version 8. From version 8 it follows
                // the lane and width for 'H' and the height for 'S'; e.g. a high-precision 'S' has
                // it at index 4.
                const size_t inIndex = noteVersion < 8 ? 3 : (letter == u'S' ? 2 + heightDigits : 2);
                // The implicit AIR is pushed before its air long note, which then copies the AIR's
                // raw values and overrides kind and direction.
                auto air = RvcRawNote::Create(&arena);
                air->kind = NoteKind::AIR;
                air->position = r->position;
                air->x = digit(0);
                air->width = digit(1);
                air->direction = NoteDirection::U;
                air->previousKind = lastKind;
                air->priority = 5;
                air->timeline = currentTimeline;
                air->extraFlag = inIndex < g && d[inIndex] == u'I' ? NoteExtraFlag::IV : NoteExtraFlag::N;
                rawNotes.push_back(air);
                // lastKind becomes AIR here, and then the long note's own kind at the end of the
                // record.
                lastKind = NoteKind::AIR;
                r->CopyRawFrom(*air);
                r->kind = kind;
                r->direction = 0;
                // Version 8 'H' records have no height; 'S' records, and every older record, have
                // one at index 2.
                if (letter == u'S' || noteVersion < 8) {
                    readHeight(2);
                }
            }
            r->longAttribute = LongAttribute::BG;
            opens = true;
        }
        break;
    case u'C':
    case u'T':
        if (letter == u'T' && noteVersion >= 8) {
            return; // no longer read
        }
        if (ofOpenLong) {
            if (letter == u'C') {
                r->kind = NoteKind::AIRCRUSH;
                if (g >= 3) {
                    laneAndWidth();
                    readHeight(2);
                }
                // From version 8 every crush piece is LC; earlier, 'c' gives LC and any other
                // letter ST.
                r->longAttribute =
                    noteVersion >= 8 || pieceLetter == u'c' ? LongAttribute::LC : LongAttribute::ST;
            } else {
                if (g < 3) {
                    return;
                }
                r->kind = RvcRawCode::kCrushWithoutAt;
                r->longAttribute = LongAttribute::LC;
                laneAndWidth();
                readHeight(2);
            }
        } else if (!piece) {
            const bool withInterval = letter == u'C' && noteVersion >= 8;
            // A version 8 'C' needs lane, width, height, colour and the comma, which with high
            // precision is 6 characters; other crush begins need 4.
            if (g < (withInterval ? 3 + heightDigits + 1 : 4u)) {
                return;
            }
            r->kind = letter == u'C' ? NoteKind::AIRCRUSH : RvcRawCode::kCrushWithoutAt;
            r->longAttribute = LongAttribute::BG;
            laneAndWidth();
            readHeight(2);
            // The colour digit follows the height, and the interval starts after the comma that
            // follows the colour.
            const size_t colourIndex = 2 + heightDigits;
            r->crushColour =
                colourIndex < g ? CrushColourOfDigit(Base36ToInt(d[colourIndex]), noteVersion) : 0;
            if (withInterval) {
                const std::u16string_view interval = d.substr(colourIndex + 2);
                // '$' marks a head-only crush; anything else is read as a decimal interval, e.g.
                // "240" gives 240.
                if (!interval.empty() && interval[0] == u'$') {
                    r->crushInterval = kCrushIntervalHeadOnly;
                } else {
                    r->crushInterval = DecimalValue(interval);
                }
            } else if (letter == u'C') {
                r->extraFlag = NoteExtraFlag::AT;
            }
            opens = true;
        }
        break;
    case u'c':
        r->kind = NoteKind::CLICK;
        break;
    default:
        break;
    }
    // Kind 0 means no case built a note: either the letter is unknown, or a piece letter has no
    // meaning in the open long note.
    if (r->kind == 0) {
        return;
    }

    // AIRs get priority 5 and end pieces 10; other notes keep their default priority.
    if (r->kind == NoteKind::AIR) {
        r->priority = 5;
    } else if (IsEndPiece(*r)) {
        r->priority = 10;
    }
    r->timeline = currentTimeline;
    lastKind = r->kind;
    if (piece) {
        // Example: an open begin at 3'240 with offset 480 gives a piece at 3'720, which also
        // becomes the end that the chain end marker is placed after.
        r->position = {openLong->position.bar, SaturatingAdd(openLong->position.tick, offset)};
        openLongEnd = r->position;
        r->chainId = openLong->chainId;
    } else if (opens) {
        // The chain id is the begin's index in rawNotes, capped at INT32_MAX, and the pieces and
        // the end marker copy it.
        r->chainId = static_cast<int32_t>(std::min<size_t>(rawNotes.size(), INT32_MAX));
        openLong = r;
        openLetter = letter;
        longOpen = true;
    }
    rawNotes.push_back(std::move(r));
}

// Events are built only after reading, because their ticks need the complete beat changes.
void ChuniChartRvcParser::CreateBpmEvents(const MeasureTable& measures) {
    for (const auto& record : bpmRecords) {
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->tick = PositionToTick(measures, record.position);
        bpm->bpm = record.value;
        chart->bpmEvents.push_back(std::move(bpm));
    }
}

void ChuniChartRvcParser::CreateTimelineAndSpeedEvents(const MeasureTable& measures) {
    for (const auto& record : timelineRecords) {
        auto event = ChuniChartObject::create<ChuniChartEventTimeline>();
        event->timeline = record.timeline;
        event->tick = PositionToTick(measures, record.position);
        event->speed = record.speed;
        chart->timelineEvents.push_back(std::move(event));
    }
    // A stable sort, so timeline events at the same tick keep their record order.
    std::stable_sort(chart->timelineEvents.begin(), chart->timelineEvents.end(),
                     [](const auto& a, const auto& b) { return a->tick < b->tick; });
    for (const auto& record : speedRecords) {
        auto event = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        event->tick = PositionToTick(measures, record.position);
        event->speed = record.value;
        chart->noteSpeedEvents.push_back(std::move(event));
    }
}

int32_t ChuniChartRvcParser::PositionToTick(const MeasureTable& measures, const RvcPosition& position) const {
    const int32_t resolution = chart->header.ticksPerMeasure;
    // Positions are scaled to 1920 ticks per measure: at 768 per measure, tick 384 becomes 960,
    // while at 1920 ticks stay as read. The product is formed in 64 bits and the sum clamped to
    // int32.
    const int64_t inside = resolution == 1920 ? position.tick : int64_t{position.tick} * 1920 / resolution;
    return ClampToInt32(measures.MeasureStart(position.bar) + inside);
}

void ChuniChartRvcParser::LinkLongNotes(size_t begins) {
    // The factor 10.0 / heightScale is 1.0 for high-precision charts and 10.0 otherwise; attaching
    // and building get the same options.
    LinkRawLongNotes(rawNotes, {true, version, 10.0 / heightScale, begins});
}

void ChuniChartRvcParser::AttachAirNotes() {
    AttachRawAirNotes(rawNotes, {true, version, 10.0 / heightScale});
}

size_t ChuniChartRvcParser::BuildChartNotes() {
    return BuildChartNotesFromRaw(*chart, rawNotes, {true, version, 10.0 / heightScale});
}
