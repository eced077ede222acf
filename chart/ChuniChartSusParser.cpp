/*
 * Reads sus chart text into a chart in two phases. While lines are read, header commands fill the
 * header and collect tempo and timeline definitions, and data commands record bar lengths, tempo
 * references and one raw note per non-"00" pair of a note channel; `measureBase` and
 * `currentTimeline` carry over from line to line, so they affect only later lines. After the last
 * line the bar lengths form a measure table, from which tempo events, timeline events and note
 * ticks are derived before the shared post-processing sorts, links and converts the raw notes. Raw
 * notes live in `arena`, which is emptied at the start and end of each `Parse`.
 */
#include "chart/ChuniChartSusParser.h"
#include "chart/TextLines.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChartTextPatterns.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/TextReaderPostProcessing.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

int32_t DecimalValue(std::u16string_view text) {
    int32_t value = 0;
    ParseInt32Prefix(text, value);
    return value;
}

double RealValue(std::u16string_view text) {
    double value = 0.0;
    ParseDoublePrefix(text, value);
    return value;
}

// One double quote at the start and one at the end are removed when present.
std::u16string_view TextValue(std::u16string_view value) {
    // Only the outer quotes go: "\"abc\"" gives abc, and a lone quote gives an empty value.
    if (!value.empty() && value.front() == u'"') {
        value.remove_prefix(1);
    }
    if (!value.empty() && value.back() == u'"') {
        value.remove_suffix(1);
    }
    return value;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    // `substr` clamps to the text, so a text shorter than the prefix just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Note pair codes of the channel types 1 to 5: kind, long attribute and direction by the pair's first
// character '1'..'6'; kind 0 makes no note.
struct NoteCode {
    int32_t kind;
    int32_t longAttribute;
    int32_t direction;
};

NoteCode NoteOfPair(int32_t type, char16_t code) {
    using namespace NoteKind;
    namespace LA = LongAttribute;
    namespace D = NoteDirection;
    // The pair's first character picks the table row: '3' gives index 2, while '0' or any letter
    // falls outside 0..5 and makes no note.
    const int index = code - u'1';
    if (index < 0 || index > 5) {
        return {0, 0, 0};
    }
    static constexpr NoteCode kTap[6] = {{TAP, 0, 0},    {ExTAP, 0, D::U}, {FLICK, 0, 0},
                                         {DAMAGE, 0, 0}, {ExTAP, 0, D::C}, {ExTAP, 0, D::D}};
    // Rows without an initialiser are all zero, so hold code '3' or slide code '6' yields kind 0
    // and is skipped like an unknown code.
    static constexpr NoteCode kHold[6] = {{HOLD, LA::BG, 0}, {HOLD, LA::EN, 0}};
    static constexpr NoteCode kSlide[6] = {
        {SLIDE, LA::BG, 0}, {SLIDE, LA::EN, 0}, {SLIDE, LA::ST, 0}, {SLIDE, LA::CC, 0}, {SLIDE, LA::LC, 0}};
    static constexpr NoteCode kAirHold[6] = {
        {AIRHOLD, LA::BG, 0}, {AIRHOLD, LA::EN, 0}, {AIRHOLD, LA::ST, 0}};
    static constexpr NoteCode kAir[6] = {{AIR, 0, D::U},  {AIR, 0, D::D},  {AIR, 0, D::UL},
                                         {AIR, 0, D::UR}, {AIR, 0, D::DL}, {AIR, 0, D::DR}};
    switch (type) {
    case 1:
        return kTap[index];
    case 2:
        return kHold[index];
    case 3:
        return kSlide[index];
    case 4:
        return kAirHold[index];
    case 5:
        return kAir[index];
    default:
        return {0, 0, 0};
    }
}

} // namespace

ChuniChartSusParser::ChuniChartSusParser(std::u16string text) : text(std::move(text)) {
    // The owned copy loses its byte-order mark, so the first key matches.
    RemoveByteOrderMark(this->text);
}

ChuniChartSusParser::ChuniChartSusParser(std::string_view utf8)
    : utf8(WithoutByteOrderMark(utf8)), readUtf8(true) {}

ChuniChartSusParser::~ChuniChartSusParser() = default;

bool ChuniChartSusParser::Parse(const ChuniChartPtr& target, bool headerOnly) {
    // Losses are reset before the null check, so a failed call reports none.
    losses_ = {};
    if (!target) {
        return false;
    }
    // The raw notes are dropped before the arena memory under them is released; the rest clears
    // what an earlier call collected.
    rawNotes.clear();
    arena.release();
    bpmDefinitions.clear();
    bpmReferences.clear();
    timelineDefinitions.clear();
    currentTimeline = 0;
    measureBase = 0;
    chart = target;
    // Defaults set before any line, so REQUEST lines can override the 768-tick resolution and the
    // click sound.
    chart->header.leadInMeasure = true;
    chart->header.clickSound = true;
    chart->header.ticksPerMeasure = 768;

    // A note takes two characters of a data line.
    rawNotes.reserve(std::min<size_t>((readUtf8 ? utf8.size() : text.size()) / 4, size_t{1} << 20));
    // Header commands are tried first; only keys they do not claim reach the data commands, and
    // with `headerOnly` those keys are dropped. Lines `MatchSusLine` rejects are ignored.
    auto readLine = [&](std::u16string_view line) {
        std::u16string_view key;
        std::u16string_view value;
        if (!MatchSusLine(line, key, value)) {
            return;
        }
        if (!ReadHeaderCommand(key, value) && !headerOnly) {
            ReadDataCommand(key, value);
        }
    };
    if (readUtf8) {
        std::u16string line;
        ForEachUtf8TextLine(utf8, line, readLine);
    } else {
        ForEachTextLine(text, readLine);
    }

    // Bar lengths are only all known after the last line, so tempo, timeline and note ticks cannot
    // be computed while reading.
    EnsureBeatChangeAtMeasureZero(*chart);
    const MeasureTable measures(chart->beatEvents);
    CreateBpmEvents(measures);
    CreateTimelineEvents(measures);
    // Ticks come from the measure table before the raw notes are sorted, linked, given their air
    // notes and converted.
    ComputeRawNoteTicks(measures);
    SortRawNotes(rawNotes);
    LinkLongNotes();
    AttachAirNotes();
    const size_t notConverted = BuildChartNotes();
    // Sorts the event lists too, which the tempo and measure arithmetic of the chart needs.
    losses_ = chart->FinishAfterRead();
    // Notes that conversion could not build are added to the losses `FinishAfterRead` reports.
    losses_.notesLeftOut += notConverted;

    rawNotes.clear();
    arena.release();
    // The parser keeps no reference to the target chart after returning.
    chart.reset();
    return true;
}

bool ChuniChartSusParser::ReadHeaderCommand(std::u16string_view key, std::u16string_view value) {
    ChuniChartHeader& h = chart->header;
    if (key == u"TITLE") {
        h.title = TextValue(value);
    } else if (key == u"ARTIST") {
        h.artist = TextValue(value);
    } else if (key == u"DESIGNER") {
        h.designer = TextValue(value);
    } else if (key == u"PLAYLEVEL") {
        h.playLevel = TextValue(value);
    } else if (key == u"DIFFICULTY") {
        const std::u16string_view difficulty = TextValue(value);
        // A colon marks a WORLDSEND difficulty; when the split yields two fields they become play
        // level and attribute, otherwise only the difficulty changes.
        if (difficulty.find(u':') != std::u16string_view::npos) {
            h.difficulty = Difficulty::WORLDSEND;
            std::vector<std::u16string> fields;
            if (SplitString(fields, difficulty, u':', 2) == 2) {
                h.playLevel = fields[0];
                h.weAttribute = fields[1];
            }
        } else {
            const int32_t n = DecimalValue(difficulty);
            // Clamped to 0..5: 7 gives 5, 3 stays 3, and zero, negatives or non-numbers give 0.
            h.difficulty = n >= 5 ? 5 : (n >= 1 ? n : 0);
        }
    } else if (key == u"SONGID") {
        h.songId = TextValue(value);
    } else if (key == u"WAVE") {
        h.musicFile = TextValue(value);
    } else if (key == u"WAVEOFFSET") {
        h.musicOffset = RealValue(value);
    } else if (key == u"JACKET") {
        h.jacketFile = TextValue(value);
    } else if (key == u"BACKGROUND") {
        h.backgroundFile = TextValue(value);
    } else if (key == u"FIELDBACKGROUND") {
        h.fieldBackgroundFile = TextValue(value);
    } else if (key == u"DIVLINECOLOR") {
        h.fieldColour = TextValue(value);
    } else if (key == u"REQUEST") {
        ReadRequest(TextValue(value));
    } else if (StartsWith(key, u"BPM")) {
        // Two base-36 digits after "BPM" number the definition ("BPM01" is 1); a later line with
        // the same number replaces the earlier value.
        bpmDefinitions[Base36ToInt(key.substr(3, 2))] = RealValue(value);
    } else if (StartsWith(key, u"TIL")) {
        ReadTimelineDefinitions(key, value);
    } else {
        // False hands the key on to the data commands.
        return false;
    }
    return true;
}

void ChuniChartSusParser::ReadRequest(std::u16string_view request) {
    std::vector<std::u16string> fields;
    // A request needs a name and a value; anything shorter is ignored.
    if (SplitString(fields, request, u' ', 2) < 2) {
        return;
    }
    ChuniChartHeader& h = chart->header;
    const std::u16string& name = fields[0];
    if (name == u"ticks_per_beat") {
        // A resolution of 0 or below cannot place anything inside a measure; the default stays.
        const int32_t ticksPerBeat = DecimalValue(fields[1]);
        if (ticksPerBeat > 0) {
            // 480 ticks per beat gives 1920 per measure; the 64-bit product clamps instead of
            // overflowing, and only positive values pass, so the resolution never becomes 0.
            h.ticksPerMeasure = ClampToInt32(int64_t{ticksPerBeat} * 4);
        }
    } else if (name == u"metronome") {
        h.clickSound = ParseBool(ToLowerAscii(fields[1]));
    } else if (name == u"x_rv_tutorial") {
        h.tutorial = ParseBool(ToLowerAscii(fields[1]));
        // A tutorial turns the click off, but a later metronome request can turn it back on, so
        // the order of the lines decides.
        if (h.tutorial && h.clickSound) {
            h.clickSound = false;
        }
    } else if (name == u"preview_range" || name == u"x_rv_preview_range") {
        std::vector<std::u16string> range;
        if (SplitString(range, fields[1], u',', 2) == 2) {
            h.previewStart = RealValue(range[0]);
            h.previewEnd = RealValue(range[1]);
        }
    }
}

void ChuniChartSusParser::ReadTimelineDefinitions(std::u16string_view key, std::u16string_view value) {
    // Entries are comma separated and each yields a measure, tick and speed; entries
    // `FindSusTimelinePart` rejects are skipped, and stepping past the comma ends the loop at a
    // trailing comma.
    const int32_t timeline = Base36ToInt(key.substr(3, 2));
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(u',', start);
        if (end == std::u16string_view::npos) {
            end = value.size();
        }
        std::u16string_view measure;
        std::u16string_view tick;
        std::u16string_view speed;
        if (FindSusTimelinePart(value.substr(start, end - start), measure, tick, speed)) {
            timelineDefinitions.push_back(
                {timeline, DecimalValue(measure), DecimalValue(tick), RealValue(speed)});
        }
        start = end + 1;
    }
}

void ChuniChartSusParser::ReadDataCommand(std::u16string_view key, std::u16string_view value) {
    // HISPEED and MEASUREHS name a timeline definition, whose number is written in base 36 as in the
    // keys of the definitions ("#TIL1a", "#HISPEED 1a").
    if (key == u"HISPEED") {
        // Every later note line takes this timeline until the next HISPEED.
        currentTimeline = Base36ToInt(value);
    } else if (key == u"NOSPEED") {
        // Accepted; nothing to do.
    } else if (key == u"MEASUREBS") {
        // Added to the measure of every later channel line: after MEASUREBS 100, key "00210" lands
        // in measure 102.
        measureBase = DecimalValue(value);
    } else if (key == u"MEASUREHS") {
        chart->header.mainTimeline = Base36ToInt(value);
    } else if (key.size() >= 3 && key[0] >= u'0' && key[0] <= u'9' && key[1] >= u'0' && key[1] <= u'9' &&
               key[2] >= u'0' && key[2] <= u'9') {
        ReadChannelLine(key, value);
    }
}

void ChuniChartSusParser::ReadChannelLine(std::u16string_view key, std::u16string_view value) {
    // mmmTL or mmmTLC; a key without its channel type and lane says nothing.
    if (key.size() < 5) {
        return;
    }
    // Saturating, so a huge base cannot overflow the measure number.
    const int32_t measure = SaturatingAdd(measureBase, DecimalValue(key.substr(0, 3)));
    const int32_t type = Base36ToInt(key[3]);
    const int32_t lane = Base36ToInt(key[4]);
    // The optional sixth character is the chain id; without it the chain is 0.
    const int32_t chain = key.size() >= 6 ? Base36ToInt(key[5]) : 0;
    // A trailing odd character is ignored; a one-character value holds no pair.
    const size_t pairCount = value.size() / 2;

    if (type == 0) {
        // Lane 2 holds bar lengths and lane 8 tempo references; type-0 lines on other lanes do
        // nothing.
        if (lane == 2) {
            ReadBarLength(measure, value);
        } else if (lane == 8) {
            for (size_t i = 0; i < pairCount; ++i) {
                const std::u16string_view pair = value.substr(i * 2, 2);
                if (pair != u"00") {
                    // Only the position within the line is stored: in "0001" the reference is pair
                    // 1 of 2, half a measure in, turned into a tick once measure lengths are
                    // known.
                    bpmReferences.push_back({measure, static_cast<int32_t>(i),
                                             static_cast<int32_t>(pairCount), Base36ToInt(pair)});
                }
            }
        }
        return;
    }
    // Types above 5 carry no notes this reader builds.
    if (type > 5) {
        return;
    }
    for (size_t i = 0; i < pairCount; ++i) {
        const std::u16string_view pair = value.substr(i * 2, 2);
        if (pair == u"00") {
            continue;
        }
        const NoteCode code = NoteOfPair(type, pair[0]);
        if (code.kind == 0) {
            continue;
        }
        auto note = SusRawNote::Create(&arena);
        note->kind = code.kind;
        note->longAttribute = code.longAttribute;
        note->direction = code.direction;
        // The second character is the width, clamped to 1..16: '0' gives 1, 'g' and 'z' give 16.
        note->width = std::clamp(Base36ToInt(pair[1]), 1, 16);
        note->x = lane;
        note->timeline = currentTimeline;
        note->measure = measure;
        note->pairIndex = static_cast<int32_t>(i);
        note->pairCount = static_cast<int32_t>(pairCount);
        // Only hold, slide and air-hold channels keep a chain id.
        if (type >= 2 && type <= 4) {
            note->chainId = chain;
        }
        if (type == 4) {
            note->height = 80;
        }
        // End pieces get 10, air notes 5, all others 0.
        note->priority = code.longAttribute == LongAttribute::EN ? 10 : (code.kind == NoteKind::AIR ? 5 : 0);
        rawNotes.push_back(std::move(note));
    }
}

void ChuniChartSusParser::ReadBarLength(int32_t measure, std::u16string_view value) {
    // A negative bar length or a measure before the first has no sensible place in the chart.
    const double beats = RealValue(value);
    // Beats become 1024ths of a 4/4 measure: 3 beats give 768 and 0.5 beats give 128.
    const int32_t n = TruncateToInt32(std::floor(beats * 0.25 * 1024));
    if (n < 0 || measure < 0) {
        return;
    }
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = measure;
    // A zero-length bar becomes 0/4, a signature the timing code passes over.
    if (n == 0) {
        beat->numerator = 0;
        beat->denominator = 4;
    } else {
        // The denominator is kept at 4 or above: 768 gives gcd 256 and 3/4, 1024 gives 4/4 instead
        // of 1/1, 512 gives 2/4, 128 gives 1/8.
        int32_t g = std::gcd(n, 1024);
        if (1024 / g == 1) {
            g /= 4;
        } else if (1024 / g == 2) {
            g /= 2;
        }
        beat->numerator = n / g;
        beat->denominator = 1024 / g;
    }
    chart->beatEvents.push_back(std::move(beat));
}

void ChuniChartSusParser::CreateBpmEvents(const MeasureTable& measures) {
    for (const auto& ref : bpmReferences) {
        auto found = bpmDefinitions.find(ref.bpmNumber);
        if (found == bpmDefinitions.end()) {
            continue;
        }
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->bpm = found->second;
        // The offset in the measure uses 1920 ticks per 4/4 measure: at signature 0.75, pair 1 of
        // 4 gives 1440 * 1 / 4 = 360; `pairCount` is at least 1, as references exist only inside
        // the pair loop.
        const int64_t inside =
            int64_t{TruncateToInt32(measures.Signature(ref.measure) * 1920)} * ref.pairIndex / ref.pairCount;
        bpm->tick = ClampToInt32(measures.MeasureStart(ref.measure) + inside);
        chart->bpmEvents.push_back(std::move(bpm));
    }
    // Without an event at tick 0, a 120 BPM event (tick left at its default) is added.
    const bool hasStart = std::any_of(chart->bpmEvents.begin(), chart->bpmEvents.end(),
                                      [](const auto& e) { return e->tick == 0; });
    if (!hasStart) {
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->bpm = 120.0;
        chart->bpmEvents.push_back(std::move(bpm));
    }
    // A stable sort keeps file order among equal ticks.
    std::stable_sort(chart->bpmEvents.begin(), chart->bpmEvents.end(),
                     [](const auto& a, const auto& b) { return a->tick < b->tick; });
}

void ChuniChartSusParser::CreateTimelineEvents(const MeasureTable& measures) {
    const int64_t resolution = chart->header.ticksPerMeasure;
    for (const auto& def : timelineDefinitions) {
        auto event = ChuniChartObject::create<ChuniChartEventTimeline>();
        event->timeline = def.timeline;
        event->tick =
            ClampToInt32(measures.MeasureStart(def.measure) + int64_t{def.tick} * 1920 / resolution);
        event->speed = def.speed;
        chart->timelineEvents.push_back(std::move(event));
    }
    std::stable_sort(chart->timelineEvents.begin(), chart->timelineEvents.end(),
                     [](const auto& a, const auto& b) { return a->tick < b->tick; });
}

void ChuniChartSusParser::ComputeRawNoteTicks(const MeasureTable& measures) {
    for (const auto& note : rawNotes) {
        // As for tempo references; each note came from a pair, so `pairCount` is at least 1 and
        // the division is defined.
        const int64_t inside = int64_t{TruncateToInt32(measures.Signature(note->measure) * 1920)} *
                               note->pairIndex / note->pairCount;
        note->tick = ClampToInt32(measures.MeasureStart(note->measure) + inside);
    }
}

void ChuniChartSusParser::LinkLongNotes() {
    LinkRawLongNotes(rawNotes, TextReaderRules{});
}

void ChuniChartSusParser::AttachAirNotes() {
    AttachRawAirNotes(rawNotes, TextReaderRules{});
}

size_t ChuniChartSusParser::BuildChartNotes() {
    return BuildChartNotesFromRaw(*chart, rawNotes, TextReaderRules{});
}
