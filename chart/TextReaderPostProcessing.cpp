#include "chart/TextReaderPostProcessing.h"

#include "base/SafeMath.h"
#include "chart/FixedHashMap.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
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
        segments_.push_back({previous, ratio, sum, 0});
        segments_.back().start = StartInSegment(segments_.back(), previous);
    }
}

int64_t MeasureTable::StartInSegment(const Segment& segment, int64_t measure) const {
    // Not held to the int32 range: a measure that starts past the last tick must stay past it, or the
    // last tick would be taken for that measure's first.
    const double start =
        static_cast<double>((measure - segment.measure) * 1920) * segment.ratio + segment.sum;
    return TruncateToInt64(start);
}

int32_t MeasureTable::MeasureStart(int32_t measure) const {
    const int64_t m = std::max<int32_t>(measure, 0);
    auto it = std::upper_bound(segments_.begin(), segments_.end(), m,
                               [](int64_t value, const Segment& s) { return value < s.measure; });
    if (it == segments_.begin()) {
        return TruncateToInt32(static_cast<double>(m * 1920));
    }
    return ClampToInt32(StartInSegment(*(it - 1), m));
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
    auto it = std::upper_bound(segments_.begin(), segments_.end(), int64_t{tick},
                               [](int64_t value, const Segment& s) { return value < s.start; });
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

struct U64Hash {
    size_t operator()(uint64_t key) const { return static_cast<size_t>(MixBits(key)); }
};

template <class Raw>
void SortRawNotesOf(std::vector<std::shared_ptr<Raw>>& notes) {
    // Sorted as keys (tick, then priority descending, then reading order), then moved into place.
    struct Entry {
        int64_t tick;
        int64_t priority;
        size_t index;
    };
    std::vector<Entry> order;
    order.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        order.push_back({notes[i]->tick, notes[i]->priority, i});
    }
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        if (a.tick != b.tick) {
            return a.tick < b.tick;
        }
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        return a.index < b.index;
    });
    std::vector<std::shared_ptr<Raw>> sorted;
    sorted.reserve(notes.size());
    for (const Entry& e : order) {
        sorted.push_back(std::move(notes[e.index]));
    }
    notes = std::move(sorted);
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
    size_t begins = rules.longNoteBegins;
    if (begins == TextReaderRules::kUncounted) {
        begins = 0;
        for (const auto& n : notes) {
            begins += n->longAttribute == LongAttribute::BG;
        }
    }
    // Begin note of the open long note per kind and chain id.
    FixedHashMap<uint64_t, Raw*, U64Hash> open(begins);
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
            open.Insert(key, nullptr) = &note;
            continue;
        }
        Raw** entry = open.Find(key);
        if (entry == nullptr) {
            continue;
        }
        Raw& head = **entry;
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
        if (IsEndAttribute(note.longAttribute)) {
            open.Erase(key);
        }
    }
}

// Items by place, each place a queue in the order pushed. All items are pushed before the first is taken.
template <class Item>
class PlaceQueues {
public:
    explicit PlaceQueues(size_t items) : places_(items) {
        items_.reserve(items);
        next_.reserve(items);
    }

    void Push(const PlaceKey& key, Item item) {
        const int32_t index = static_cast<int32_t>(items_.size());
        items_.push_back(item);
        next_.push_back(-1);
        Queue& queue = places_.Insert(key, Queue{index, index});
        if (queue.tail != index) {
            next_[static_cast<size_t>(queue.tail)] = index;
            queue.tail = index;
        }
    }

    // The first item at the place not taken yet, taken out; false when there is none.
    bool Take(const PlaceKey& key, Item& item) {
        Queue* queue = places_.Find(key);
        if (queue == nullptr || queue->head < 0) {
            return false;
        }
        item = items_[static_cast<size_t>(queue->head)];
        queue->head = next_[static_cast<size_t>(queue->head)];
        return true;
    }

private:
    struct Queue {
        int32_t head = -1;
        int32_t tail = -1;
    };
    FixedHashMap<PlaceKey, Queue, PlaceKeyHash> places_;
    std::vector<Item> items_;
    std::vector<int32_t> next_;
};

// A note that takes part in setting notes onto others: a base (role -1) that can carry one rider, or a
// rider of round `role`.
struct Candidate {
    PlaceKey place;
    int32_t role;
    uint32_t index; // in the raw note list
};

// Sets every rider onto the first free base at its place (reading order), all riders of round 0 first,
// then those of round 1. A base takes at most one rider; a rider without a free base is left alone.
// Base and rider share their tick, so each run of candidates at one tick is done on its own: a few
// candidates directly, a crowd through a table of places.
template <class Raw>
void SetOntoFirstFree(std::vector<Candidate>& candidates, const std::vector<std::shared_ptr<Raw>>& notes,
                      int rounds) {
    // Made in reading order; ordered by tick, reading order kept at one tick.
    const bool sorted =
        std::is_sorted(candidates.begin(), candidates.end(),
                       [](const auto& a, const auto& b) { return a.place.tick < b.place.tick; });
    if (!sorted) {
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.place.tick != b.place.tick ? a.place.tick < b.place.tick : a.index < b.index;
        });
    }
    std::vector<const Candidate*> bases;
    std::vector<char> taken;
    std::vector<const Candidate*> riders;
    for (size_t begin = 0; begin < candidates.size();) {
        size_t end = begin + 1;
        while (end < candidates.size() && candidates[end].place.tick == candidates[begin].place.tick) {
            ++end;
        }
        bases.clear();
        for (size_t i = begin; i < end; ++i) {
            if (candidates[i].role < 0) {
                bases.push_back(&candidates[i]);
            }
        }
        taken.assign(bases.size(), 0);
        for (int round = 0; round < rounds && !bases.empty(); ++round) {
            riders.clear();
            for (size_t i = begin; i < end; ++i) {
                if (candidates[i].role == round) {
                    riders.push_back(&candidates[i]);
                }
            }
            auto set = [&](size_t base, const Candidate* rider) {
                taken[base] = 1;
                notes[bases[base]->index]->pieces.push_back(notes[rider->index]);
            };
            if (bases.size() * riders.size() <= 4096) {
                for (const Candidate* rider : riders) {
                    for (size_t j = 0; j < bases.size(); ++j) {
                        if (!taken[j] && bases[j]->place == rider->place) {
                            set(j, rider);
                            break;
                        }
                    }
                }
                continue;
            }
            PlaceQueues<size_t> free(bases.size());
            for (size_t j = 0; j < bases.size(); ++j) {
                if (!taken[j]) {
                    free.Push(bases[j]->place, j);
                }
            }
            for (const Candidate* rider : riders) {
                size_t j = 0;
                if (free.Take(rider->place, j)) {
                    set(j, rider);
                }
            }
        }
        begin = end;
    }
}

template <class Raw>
void AttachOf(std::vector<std::shared_ptr<Raw>>& notes, const TextReaderRules& rules) {
    // AIR notes onto the notes beneath them (in the simulator's text, only onto the kind recorded), then
    // AIR-HOLD begins onto upward AIR notes, then AIR-SLIDE begins (simulator's text only).
    std::vector<Candidate> airs;
    std::vector<Candidate> airLongs;
    bool anyAir = false;
    bool anyAirLong = false;
    for (size_t i = 0; i < notes.size(); ++i) {
        const Raw& n = *notes[i];
        const auto index = static_cast<uint32_t>(i);
        if (CanCarryAir(n.kind, n.longAttribute)) {
            airs.push_back({{n.tick, n.x, n.width, rules.simulatorText ? n.kind : 0}, -1, index});
        } else if (n.kind == NoteKind::AIR) {
            int32_t kindBeneath = 0;
            if constexpr (std::is_same_v<Raw, RvcRawNote>) {
                kindBeneath = rules.simulatorText ? n.previousKind : 0;
            }
            airs.push_back({{n.tick, n.x, n.width, kindBeneath}, 0, index});
            anyAir = true;
            if (n.direction == NoteDirection::U) {
                airLongs.push_back({{n.tick, n.x, n.width, 0}, -1, index});
            }
        } else if (n.longAttribute == LongAttribute::BG &&
                   (n.kind == NoteKind::AIRHOLD || (rules.simulatorText && n.kind == NoteKind::AIRSLIDE))) {
            airLongs.push_back({{n.tick, n.x, n.width, 0}, n.kind == NoteKind::AIRHOLD ? 0 : 1, index});
            anyAirLong = true;
        }
    }
    if (!anyAir) {
        return;
    }
    SetOntoFirstFree(airs, notes, 1);
    if (anyAirLong) {
        SetOntoFirstFree(airLongs, notes, 2);
    }
}

template <class Raw>
ChuniNotePtr PlainNote(const Raw& raw, const TextReaderRules& rules) {
    auto note = ChuniChartObject::create<ChuniNote>();
    raw.CopyValuesTo(*note);
    if constexpr (std::is_same_v<Raw, RvcRawNote>) {
        if (raw.heightRead) {
            note->height = TruncateToInt32(rules.heightFactor * raw.height);
        }
    }
    return note;
}

template <class Raw>
struct PendingPiece {
    const Raw* raw;
    ChuniNotePtr note;
    int depth;
};

// `stack` is working memory kept from tree to tree; `converted` counts the notes made.
template <class Raw>
ChuniNotePtr ConvertTree(const Raw& root, const TextReaderRules& rules, std::vector<PendingPiece<Raw>>& stack,
                         size_t& converted) {
    ChuniNotePtr top = PlainNote(root, rules);
    ++converted;
    if (root.pieces.empty()) {
        return top;
    }
    stack.clear();
    stack.push_back({&root, top, 1});
    while (!stack.empty()) {
        PendingPiece<Raw> p = std::move(stack.back());
        stack.pop_back();
        if (p.raw->pieces.empty() || p.depth >= kMaxNoteDepth) {
            continue;
        }
        p.note->children.reserve(p.raw->pieces.size());
        converted += p.raw->pieces.size();
        for (const auto& piece : p.raw->pieces) {
            ChuniNotePtr child = PlainNote(*piece, rules);
            child->parent = p.note;
            p.note->children.push_back(child);
            stack.push_back({piece.get(), std::move(child), p.depth + 1});
        }
    }
    return top;
}

template <class Raw>
size_t BuildOf(ChuniChart& chart, const std::vector<std::shared_ptr<Raw>>& notes,
               const TextReaderRules& rules) {
    chart.notes.reserve(chart.notes.size() + notes.size());
    std::vector<PendingPiece<Raw>> stack;
    size_t notesIn = 0;
    size_t converted = 0;
    for (const auto& n : notes) {
        notesIn += n->longAttribute != RvcRawCode::kChainEnd;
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
        if (!root || (needsEnd && (n->pieces.empty() || !IsEndAttribute(n->pieces.back()->longAttribute)))) {
            continue;
        }
        chart.AddNote(ConvertTree(*n, rules, stack, converted));
    }
    // Every raw note is converted once at most: a piece belongs to one long note, a note set onto another
    // to that one.
    return notesIn - std::min(converted, notesIn);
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
size_t BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<SusRawNotePtr>& notes,
                              const TextReaderRules& rules) {
    return BuildOf(chart, notes, rules);
}
size_t BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<RvcRawNotePtr>& notes,
                              const TextReaderRules& rules) {
    return BuildOf(chart, notes, rules);
}
