#include "TextReaderPostProcessing.h"

#include "NoteCodes.h"
#include "SafeMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

// ---------------------------------------------------------------------------------------------------
// Measure arithmetic

MeasureTable::MeasureTable(const std::vector<ChuniChartEventBeatChangePtr>& beats) {
    std::vector<const ChuniChartEventBeatChange*> usable;
    usable.reserve(beats.size());
    for (const auto& beat : beats) {
        if (beat && beat->measure >= 0 && beat->numerator > 0 && beat->denominator > 0) {
            usable.push_back(beat.get());
        }
    }
    std::stable_sort(usable.begin(), usable.end(),
                     [](const auto* a, const auto* b) { return a->measure < b->measure; });
    // The same running sums as the chart's MeasureToTick, so both give the same ticks.
    int64_t previous = 0;
    double ratio = 1.0;
    double sum = 0.0;
    segments_.reserve(usable.size());
    for (const auto* beat : usable) {
        sum += static_cast<double>((beat->measure - previous) * 1920) * ratio;
        previous = beat->measure;
        ratio = static_cast<double>(beat->numerator) / static_cast<double>(beat->denominator);
        segments_.push_back({previous, ratio, sum, TruncateToInt32(sum)});
    }
}

int64_t MeasureTable::StartInSegment(const Segment& segment, int64_t measure) const {
    return TruncateToInt32(static_cast<double>((measure - segment.measure) * 1920) * segment.ratio +
                           segment.sum);
}

int32_t MeasureTable::MeasureStart(int32_t measure) const {
    const int64_t m = std::max<int32_t>(measure, 0);
    auto it = std::upper_bound(segments_.begin(), segments_.end(), m,
                               [](int64_t value, const Segment& s) { return value < s.measure; });
    if (it == segments_.begin()) {
        return TruncateToInt32(static_cast<double>(m * 1920));
    }
    return static_cast<int32_t>(StartInSegment(*(it - 1), m));
}

double MeasureTable::Signature(int32_t measure) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), static_cast<int64_t>(measure),
                               [](int64_t value, const Segment& s) { return value < s.measure; });
    return it == segments_.begin() ? 1.0 : (it - 1)->ratio;
}

MeasurePosition MeasureTable::PositionOfTick(int32_t tick) const {
    if (tick <= 0) {
        return {0, tick};
    }
    // The segment whose first measure starts at or before the tick (starts never decrease).
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](int32_t value, const Segment& s) { return value < s.start; });
    const Segment segment = it == segments_.begin() ? Segment{0, 1.0, 0.0, 0} : *(it - 1);
    const int64_t limit =
        it == segments_.end() ? int64_t{std::numeric_limits<int32_t>::max()} + 1 : it->measure;
    const int64_t lowest = segment.measure;
    const int64_t highest = std::max(lowest, limit - 1);

    // The last measure m with start(m) <= tick, that is (m - q) * length + sum < tick + 1.
    const double length = 1920.0 * segment.ratio;
    const double estimate = static_cast<double>(lowest) +
                            std::ceil((static_cast<double>(tick) + 1.0 - segment.sum) / length) - 1.0;
    int64_t m = lowest;
    if (estimate >= static_cast<double>(highest)) {
        m = highest;
    } else if (estimate > static_cast<double>(lowest)) {
        m = static_cast<int64_t>(estimate);
    }
    auto fits = [&](int64_t measure) { return StartInSegment(segment, measure) <= tick; };
    // Rounding can put the estimate a step off; beyond a few steps fall back to bisection.
    for (int step = 0; step < 4 && m > lowest && !fits(m); ++step) {
        --m;
    }
    for (int step = 0; step < 4 && m < highest && fits(m + 1); ++step) {
        ++m;
    }
    if (!fits(m) || (m < highest && fits(m + 1))) {
        int64_t lo = lowest;
        int64_t hi = highest;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo + 1) / 2;
            if (fits(mid)) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        m = lo;
    }
    return {static_cast<int32_t>(m), static_cast<int32_t>(tick - StartInSegment(segment, m))};
}

// ---------------------------------------------------------------------------------------------------
// Shared steps

void EnsureBeatChangeAtMeasureZero(ChuniChart& chart) {
    const bool hasZero = std::any_of(chart.beatEvents.begin(), chart.beatEvents.end(),
                                     [](const auto& beat) { return beat->measure == 0; });
    if (!hasZero) {
        auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
        beat->measure = 0;
        beat->numerator = 4;
        beat->denominator = 4;
        chart.beatEvents.push_back(beat);
    }
    std::stable_sort(chart.beatEvents.begin(), chart.beatEvents.end(),
                     [](const auto& a, const auto& b) { return a->measure < b->measure; });
}

namespace {

template <class Raw>
void SortRawNotesOf(std::vector<std::shared_ptr<Raw>>& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
        if (a->tick != b->tick) {
            return a->tick < b->tick;
        }
        return a->priority > b->priority;
    });
}

bool HasLongNoteTable(int32_t kind, bool simulatorText) {
    switch (kind) {
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
    case NoteKind::AIRHOLD:
        return true;
    case NoteKind::AIRSLIDE:
    case NoteKind::AIRCRUSH:
    case RvcRawCode::kCrushWithoutAt:
        return simulatorText;
    default:
        return false;
    }
}

bool IsEnd(int32_t longAttribute) {
    return longAttribute == LongAttribute::EN || longAttribute == LongAttribute::EX;
}

// The chain-end marker of the simulator chart text: the last piece becomes the end of its long note.
template <class Raw>
void FinishLastPiece(Raw& head, int32_t version) {
    Raw& last = *head.pieces.back();
    switch (head.kind) {
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
        last.longAttribute = LongAttribute::EN;
        break;
    case NoteKind::AIRHOLD:
        last.longAttribute = last.longAttribute == LongAttribute::LC ? LongAttribute::EX : LongAttribute::EN;
        for (size_t i = 0; i + 1 < head.pieces.size(); ++i) {
            head.pieces[i]->longAttribute = LongAttribute::ST;
        }
        break;
    case NoteKind::AIRSLIDE:
        last.longAttribute = last.longAttribute == LongAttribute::LC ? LongAttribute::EX : LongAttribute::EN;
        break;
    case NoteKind::AIRCRUSH:
        if (version < 8 && last.longAttribute == LongAttribute::ST) {
            last.extraFlag = NoteExtraFlag::AT;
        }
        last.longAttribute = LongAttribute::EN;
        break;
    default:
        break;
    }
}

template <class Raw>
void LinkOf(std::vector<std::shared_ptr<Raw>>& notes, const TextReaderRules& rules) {
    std::unordered_map<uint64_t, Raw*> open;
    for (const auto& ptr : notes) {
        Raw& note = *ptr;
        const int32_t kind = note.kind;
        if (!HasLongNoteTable(kind, rules.simulatorText)) {
            continue;
        }
        const uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32) | static_cast<uint32_t>(note.chainId);
        if (note.longAttribute == LongAttribute::BG) {
            if (kind == RvcRawCode::kCrushWithoutAt) {
                note.kind = NoteKind::AIRCRUSH;
            }
            open[key] = &note;
            continue;
        }
        auto it = open.find(key);
        if (it == open.end()) {
            continue;
        }
        Raw& head = *it->second;
        if (rules.simulatorText && note.longAttribute == RvcRawCode::kChainEnd) {
            if (!head.pieces.empty()) {
                FinishLastPiece(head, rules.version);
            }
            continue;
        }
        // A piece that does not come after the previous one is left out, so that every long note's
        // pieces run forward in time and its last piece is its end.
        if (head.pieces.empty() || note.tick > head.pieces.back()->tick) {
            if (kind == RvcRawCode::kCrushWithoutAt) {
                note.kind = NoteKind::AIRCRUSH;
            }
            head.pieces.push_back(ptr);
        }
        if (head.kind == NoteKind::HOLD || head.kind == NoteKind::AIRHOLD) {
            note.x = head.x;
            note.width = head.width;
        }
        if (IsEnd(note.longAttribute)) {
            open.erase(it);
        }
    }
}

struct PlaceKey {
    int32_t tick;
    int32_t x;
    int32_t width;
    int32_t kind;
    bool operator==(const PlaceKey&) const = default;
};

struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const {
        uint64_t h = static_cast<uint32_t>(k.tick);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.width);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.kind);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Notes at one place in reading order; those before `next` already carry what is being set.
template <class Raw>
struct PlaceBucket {
    std::vector<Raw*> notes;
    size_t next = 0;
};

template <class Raw>
using PlaceIndex = std::unordered_map<PlaceKey, PlaceBucket<Raw>, PlaceKeyHash>;

bool CarriesAir(const ChuniNote& note) {
    switch (note.kind) {
    case NoteKind::TAP:
    case NoteKind::ExTAP:
    case NoteKind::FLICK:
    case NoteKind::DAMAGE:
        return true;
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
        return IsEnd(note.longAttribute);
    default:
        return false;
    }
}

// Appends `note` to the pieces of the first note at `key` that is still free.
template <class Raw>
void SetOnto(PlaceIndex<Raw>& index, const PlaceKey& key, const std::shared_ptr<Raw>& note) {
    auto it = index.find(key);
    if (it == index.end() || it->second.next >= it->second.notes.size()) {
        return;
    }
    it->second.notes[it->second.next++]->pieces.push_back(note);
}

template <class Raw>
void AttachOf(std::vector<std::shared_ptr<Raw>>& notes, const TextReaderRules& rules) {
    // Every note that can carry an AIR gets at most one, and every AIR at most one AIR-HOLD or AIR-SLIDE
    // begin, so the first free note at a place is the first one the search from the front would find.
    const bool anyAir =
        std::any_of(notes.begin(), notes.end(), [](const auto& n) { return n->kind == NoteKind::AIR; });
    if (anyAir) {
        PlaceIndex<Raw> beneath;
        for (const auto& n : notes) {
            if (CarriesAir(*n)) {
                beneath[{n->tick, n->x, n->width, rules.simulatorText ? n->kind : 0}].notes.push_back(
                    n.get());
            }
        }
        for (const auto& n : notes) {
            if (n->kind != NoteKind::AIR) {
                continue;
            }
            int32_t kindBeneath = 0;
            if constexpr (std::is_same_v<Raw, RvcRawNote>) {
                kindBeneath = rules.simulatorText ? n->previousKind : 0;
            }
            SetOnto(beneath, {n->tick, n->x, n->width, kindBeneath}, n);
        }
    }

    auto isAirLongBegin = [&](const Raw& n) {
        return n.longAttribute == LongAttribute::BG &&
               (n.kind == NoteKind::AIRHOLD || (rules.simulatorText && n.kind == NoteKind::AIRSLIDE));
    };
    if (!anyAir ||
        std::none_of(notes.begin(), notes.end(), [&](const auto& n) { return isAirLongBegin(*n); })) {
        return;
    }
    PlaceIndex<Raw> airs;
    for (const auto& n : notes) {
        if (n->kind == NoteKind::AIR && n->direction == NoteDirection::U) {
            airs[{n->tick, n->x, n->width, 0}].notes.push_back(n.get());
        }
    }
    for (const int32_t kind : {NoteKind::AIRHOLD, NoteKind::AIRSLIDE}) {
        for (const auto& n : notes) {
            if (n->kind == kind && isAirLongBegin(*n)) {
                SetOnto(airs, {n->tick, n->x, n->width, 0}, n);
            }
        }
    }
}

template <class Raw>
ChuniNotePtr PlainNote(const Raw& raw, const TextReaderRules& rules) {
    auto note = ChuniChartObject::create<ChuniNote>();
    note->CopyValuesFrom(raw);
    if constexpr (std::is_same_v<Raw, RvcRawNote>) {
        if (raw.heightRead) {
            note->height = TruncateToInt32(rules.heightFactor * raw.height);
        }
    }
    return note;
}

template <class Raw>
ChuniNotePtr ConvertTree(const Raw& root, const TextReaderRules& rules) {
    ChuniNotePtr top = PlainNote(root, rules);
    struct Pending {
        const Raw* raw;
        ChuniNote* note;
        int depth;
    };
    std::vector<Pending> stack{{&root, top.get(), 1}};
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (p.depth >= kMaxNoteDepth) {
            continue;
        }
        ChuniNotePtr self = p.note->SharedSelf();
        p.note->children.reserve(p.raw->pieces.size());
        for (const auto& piece : p.raw->pieces) {
            ChuniNotePtr child = PlainNote(*piece, rules);
            child->parent = self;
            p.note->children.push_back(child);
            stack.push_back({piece.get(), child.get(), p.depth + 1});
        }
    }
    return top;
}

template <class Raw>
void BuildOf(ChuniChart& chart, const std::vector<std::shared_ptr<Raw>>& notes,
             const TextReaderRules& rules) {
    for (const auto& n : notes) {
        bool root = false;
        bool needsEnd = false;
        switch (n->kind) {
        case NoteKind::TAP:
        case NoteKind::ExTAP:
        case NoteKind::FLICK:
        case NoteKind::DAMAGE:
            root = true;
            break;
        case NoteKind::HOLD:
        case NoteKind::SLIDE:
        case NoteKind::AIRCRUSH:
            root = needsEnd = n->longAttribute == LongAttribute::BG;
            break;
        case NoteKind::CLICK:
            root = rules.simulatorText;
            break;
        default:
            break;
        }
        if (!root || (needsEnd && (n->pieces.empty() || !IsEnd(n->pieces.back()->longAttribute)))) {
            continue;
        }
        chart.AddNote(ConvertTree(*n, rules));
    }
}

} // namespace

void SortRawNotes(std::vector<SusRawNotePtr>& notes) {
    SortRawNotesOf(notes);
}
void SortRawNotes(std::vector<RvcRawNotePtr>& notes) {
    SortRawNotesOf(notes);
}
void LinkRawLongNotes(std::vector<SusRawNotePtr>& notes, const TextReaderRules& rules) {
    LinkOf(notes, rules);
}
void LinkRawLongNotes(std::vector<RvcRawNotePtr>& notes, const TextReaderRules& rules) {
    LinkOf(notes, rules);
}
void AttachRawAirNotes(std::vector<SusRawNotePtr>& notes, const TextReaderRules& rules) {
    AttachOf(notes, rules);
}
void AttachRawAirNotes(std::vector<RvcRawNotePtr>& notes, const TextReaderRules& rules) {
    AttachOf(notes, rules);
}
void BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<SusRawNotePtr>& notes,
                            const TextReaderRules& rules) {
    BuildOf(chart, notes, rules);
}
void BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<RvcRawNotePtr>& notes,
                            const TextReaderRules& rules) {
    BuildOf(chart, notes, rules);
}
