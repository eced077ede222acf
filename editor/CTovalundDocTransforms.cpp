// Transforms of whole groups of notes: flip in time, join and split SLIDEs and AIR-CRUSH lines, turn
// SLIDEs into AIR-SLIDEs and back, scale in time. Each works inside the caller's open undo group and
// records every change; none fails on data: notes that do not meet a rule are passed over.

#include "editor/CTovalundDoc.h"

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

bool HasLiveParent(const ChuniNote& note) {
    return !note.parent.expired();
}

bool IsAncestorOf(const ChuniNote& maybeAncestor, const ChuniNote& note) {
    for (auto up = note.parent.lock(); up; up = up->parent.lock()) {
        if (up.get() == &maybeAncestor) {
            return true;
        }
    }
    return false;
}

// Where a line ends or begins: tick, lane, width, timeline and, for AIR-CRUSH lines, height.
using JointKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

struct JointKeyHash {
    size_t operator()(const JointKey& k) const {
        size_t h = 0;
        auto mix = [&h](int32_t v) { h = h * 1000003u ^ std::hash<int32_t>{}(v); };
        std::apply([&](auto... v) { (mix(v), ...); }, k);
        return h;
    }
};

JointKey KeyOf(const ChuniNote& n, bool withHeight) {
    return {n.tick, n.x, n.width, n.timeline, withHeight ? n.height : 0};
}

// The listed notes that are begin notes of `kind` with pieces, standing in the chart's roots, each once,
// in list order.
ChuniNoteList LongNoteCandidates(const ChuniChart& chart, const ChuniNoteList& notes, int32_t kind) {
    std::unordered_set<const ChuniNote*> roots;
    roots.reserve(chart.notes.size());
    for (const auto& n : chart.notes) {
        roots.insert(n.get());
    }
    std::unordered_set<const ChuniNote*> seen;
    ChuniNoteList out;
    for (const auto& n : notes) {
        if (n && !HasLiveParent(*n) && IsBeginWithPieces(*n, kind) && roots.count(n.get()) != 0 &&
            seen.insert(n.get()).second) {
            out.push_back(n);
        }
    }
    return out;
}

} // namespace

// Flip in time.

bool CTovalundDoc::FlipNotesInTime(const ChuniNoteList& notes, int32_t low, int32_t high) {
    if (low == high) {
        return false;
    }
    // A note is bound when its AIR starts an air line, or when it is a long note carrying an AIR: the
    // air line or the long note would have to turn round its carrier.
    auto bound = [](const ChuniNote& note) {
        const ChuniNotePtr air = AirOf(note);
        return air && (HasStandingBeginChild(*air) || IsLongOrRawCrushKind(note.kind));
    };
    for (const auto& note : notes) {
        if (!note || HasLiveParent(*note) || bound(*note)) {
            continue;
        }
        const ChuniNotePtr end = IsLongOrRawCrushKind(note->kind) ? LastPieceOf(*note) : nullptr;
        if (end && bound(*end)) {
            continue;
        }
        FlipNoteInTime(note, low, high);
    }
    ChuniChart::UpdateCurveCache(notes);
    return true;
}

void CTovalundDoc::FlipNoteInTime(const ChuniNotePtr& note, int32_t low, int32_t high) {
    if (!note) {
        return;
    }
    const int64_t mirrorSum = int64_t{low} + high;
    // Post-order without recursion: each note's tick is flipped on the way down, and its end swapped with
    // it and its children re-sorted on the way up, once every descendant is flipped.
    struct Frame {
        ChuniNotePtr note;
        size_t next;
    };
    auto enter = [&](const ChuniNotePtr& n) {
        auto record = NotePropertyRecord(n);
        record->CaptureBefore(n);
        n->tick = ClampToInt32(mirrorSum - n->tick);
    };
    enter(note);
    std::vector<Frame> stack{{note, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.note->children.size()) {
            ChuniNotePtr child = frame.note->children[frame.next++];
            enter(child);
            stack.push_back({std::move(child), 0});
            continue;
        }
        const ChuniNotePtr n = frame.note;
        stack.pop_back();
        const ChuniNotePtr end = IsLongOrRawCrushKind(n->kind) && n->longAttribute == LongAttribute::BG
                                     ? LastPieceOf(*n)
                                     : nullptr;
        if (end) {
            // The begin stays the begin, at the earliest tick: it trades its place with the end.
            auto endRecord = NotePropertyRecord(end);
            endRecord->CaptureBefore(end);
            std::swap(n->tick, end->tick);
            std::swap(n->x, end->x);
            std::swap(n->width, end->width);
            std::swap(n->height, end->height);
            std::swap(n->timeline, end->timeline);
            endRecord->CaptureAfter(*end);
            undoBuffer->Register(endRecord);
        }
        auto record = NotePropertyRecord(n);
        record->CaptureAfter(*n);
        undoBuffer->Register(record);
        n->SortChildren();
    }
}

// Joins.

namespace {

// The passes shared by the two joins: a candidate A whose end E lies where another candidate B begins
// takes B's pieces; E becomes a relay or control point and B's begin note leaves the chart.
template <class SetAttribute, class Record>
void JoinLines(ChuniChart& chart, const ChuniNoteList& candidates, bool airCrush, int32_t jointAttribute,
               SetAttribute setAttribute, Record record) {
    std::vector<bool> present(candidates.size(), true);
    std::unordered_map<JointKey, std::vector<size_t>, JointKeyHash> byBegin;
    for (size_t i = 0; i < candidates.size(); ++i) {
        byBegin[KeyOf(*candidates[i], airCrush)].push_back(i);
    }
    for (;;) {
        size_t joins = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (!present[i]) {
                continue;
            }
            const ChuniNotePtr& a = candidates[i];
            const ChuniNotePtr end = LastPieceOf(*a);
            if (!end) {
                continue;
            }
            // Something riding on the end of a SLIDE keeps it from being continued.
            if (!airCrush && !end->children.empty()) {
                continue;
            }
            auto it = byBegin.find(KeyOf(*end, airCrush));
            if (it == byBegin.end()) {
                continue;
            }
            size_t match = candidates.size();
            for (size_t j : it->second) {
                if (j != i && present[j]) {
                    match = j;
                    break;
                }
            }
            if (match == candidates.size()) {
                continue;
            }
            const ChuniNotePtr b = candidates[match];
            record(RootPlaceOf(chart.notes, b));
            auto removed = std::make_shared<UndoActionNoteDelete>();
            removed->SetNote(b);
            record(removed);
            chart.RemoveNote(b);
            setAttribute(end, jointAttribute);
            const ChuniNoteList pieces = b->children;
            for (const auto& piece : pieces) {
                auto leaving = std::make_shared<UndoActionNoteDelete>();
                leaving->SetNote(piece);
                record(leaving);
                b->RemoveChild(piece);
                a->AddChild(piece);
                auto arriving = std::make_shared<UndoActionNoteInsert>();
                arriving->SetNote(piece);
                record(arriving);
            }
            present[match] = false;
            ++joins;
        }
        if (joins == 0) {
            break;
        }
    }
}

ChuniNoteList Remaining(const ChuniChart& chart, const ChuniNoteList& candidates) {
    ChuniNoteList out;
    for (const auto& n : candidates) {
        if (std::find(chart.notes.begin(), chart.notes.end(), n) != chart.notes.end()) {
            out.push_back(n);
        }
    }
    return out;
}

} // namespace

bool CTovalundDoc::JoinSlides(const ChuniNoteList& notes, bool controlPoint) {
    const ChuniNoteList candidates = LongNoteCandidates(*chart, notes, NoteKind::SLIDE);
    JoinLines(
        *chart, candidates, false, controlPoint ? LongAttribute::LC : LongAttribute::ST,
        [this](const ChuniNotePtr& n, int32_t a) { SetNoteLongAttribute(n, a); },
        [this](const UndoActionPtr& r) { undoBuffer->Register(r); });
    UpdateAllViews(nullptr, UPDATE_HINT_CLEAR_SELECTION);
    ChuniChart::UpdateCurveCache(Remaining(*chart, candidates));
    return true;
}

bool CTovalundDoc::JoinAirCrushes(const ChuniNoteList& notes) {
    const ChuniNoteList candidates = LongNoteCandidates(*chart, notes, NoteKind::AIRCRUSH);
    JoinLines(
        *chart, candidates, true, LongAttribute::LC,
        [this](const ChuniNotePtr& n, int32_t a) { SetNoteLongAttribute(n, a); },
        [this](const UndoActionPtr& r) { undoBuffer->Register(r); });
    UpdateAllViews(nullptr, UPDATE_HINT_CLEAR_SELECTION);
    ChuniChart::UpdateCurveCache(Remaining(*chart, candidates));
    return true;
}

// Splits.

void CTovalundDoc::SplitLines(int32_t kind, int32_t tick) {
    ChuniNoteList result;
    // The roots as they are now: the lines made here are not split again.
    const ChuniNoteList roots = chart->notes;
    for (const auto& line : roots) {
        if (!IsBeginWithPieces(*line, kind)) {
            continue;
        }
        // The cut is a piece of the line, not its end; notes standing on the begin stay with it.
        auto& pieces = line->children;
        const ChuniNotePtr end = LastPieceOf(*line);
        auto at = std::find_if(pieces.begin(), pieces.end(), [&](const ChuniNotePtr& c) {
            return c->tick == tick && c != end && IsPieceOf(*line, *c);
        });
        if (at == pieces.end()) {
            continue;
        }
        const ChuniNotePtr cut = *at;
        auto begin = ChuniChartObject::create<ChuniNote>();
        begin->kind = kind;
        begin->longAttribute = LongAttribute::BG;
        begin->tick = cut->tick;
        begin->x = cut->x;
        begin->width = cut->width;
        begin->height = cut->height;
        begin->timeline = cut->timeline;
        if (kind == NoteKind::AIRCRUSH) {
            begin->crushInterval = line->crushInterval;
            begin->crushColour = line->crushColour;
        }
        begin->noteId = chart->DrawId();
        chart->AddNote(begin);
        auto inserted = std::make_shared<UndoActionNoteInsert>();
        inserted->SetNote(begin);
        undoBuffer->Register(inserted);

        SetNoteLongAttribute(cut, LongAttribute::EN);

        const size_t first = static_cast<size_t>(at - pieces.begin()) + 1;
        const ChuniNoteList moving(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end());
        for (const auto& piece : moving) {
            auto leaving = std::make_shared<UndoActionNoteDelete>();
            leaving->SetNote(piece);
            undoBuffer->Register(leaving);
        }
        begin->AddChildren(moving);
        for (const auto& piece : moving) {
            auto arriving = std::make_shared<UndoActionNoteInsert>();
            arriving->SetNote(piece);
            undoBuffer->Register(arriving);
        }
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end());
        result.push_back(line);
        result.push_back(begin);
    }
    ChuniChart::UpdateCurveCache(result);
}

bool CTovalundDoc::SplitSlides(int32_t tick) {
    SplitLines(NoteKind::SLIDE, tick);
    return true;
}

bool CTovalundDoc::SplitAirCrushes(int32_t tick) {
    SplitLines(NoteKind::AIRCRUSH, tick);
    return true;
}

// SLIDE and AIR-SLIDE.

bool CTovalundDoc::ConvertSlidesToAirSlides(const ChuniNoteList& notes) {
    ChuniNoteList candidates = LongNoteCandidates(*chart, notes, NoteKind::SLIDE);
    ChuniNoteList converted;
    for (const auto& d : notes) {
        if (!d || (IsLongOrRawCrushKind(d->kind) && d->children.empty())) {
            continue;
        }
        ChuniNotePtr air;
        if (IsGroundKind(d->kind) || d->kind == NoteKind::AIR) {
            air = AirOf(*d);
        } else if (IsGroundLongKind(d->kind)) {
            const ChuniNotePtr end = LastPieceOf(*d);
            air = end ? AirOf(*end) : nullptr;
        }
        if (!air || HasStandingBeginChild(*air)) {
            continue;
        }
        auto found = std::find_if(candidates.begin(), candidates.end(), [&](const ChuniNotePtr& s) {
            // A SLIDE whose begin carries a note is not taken: that note would become a piece of it.
            return s != d && s->tick == air->tick && s->x == air->x && s->width == air->width &&
                   s->timeline == air->timeline && HoldsOnlyPieces(*s) && !AirOf(*s->children.back()) &&
                   !IsAncestorOf(*s, *air);
        });
        if (found == candidates.end()) {
            continue;
        }
        const ChuniNotePtr slide = *found;
        candidates.erase(found);

        undoBuffer->Register(RootPlaceOf(chart->notes, slide));
        auto leaving = std::make_shared<UndoActionNoteDelete>();
        leaving->SetNote(slide);
        undoBuffer->Register(leaving);
        chart->DetachNote(slide);
        air->AddChild(slide);
        auto arriving = std::make_shared<UndoActionNoteInsert>();
        arriving->SetNote(slide);
        undoBuffer->Register(arriving);

        if (air->direction != NoteDirection::U) {
            SetNoteDirection(air, NoteDirection::U);
        }
        SetNoteKind(slide, NoteKind::AIRSLIDE);
        for (const auto& piece : slide->children) {
            auto record = NotePropertyRecord(piece);
            record->CaptureBefore(piece);
            piece->kind = NoteKind::AIRSLIDE;
            if (piece->longAttribute == LongAttribute::CC) {
                piece->longAttribute = LongAttribute::LC;
            }
            record->CaptureAfter(*piece);
            undoBuffer->Register(record);
        }
        converted.push_back(slide);
    }
    UpdateAllViews(nullptr, UPDATE_HINT_CLEAR_SELECTION);
    ChuniChart::UpdateCurveCache(converted);
    return true;
}

void CTovalundDoc::ConvertAirSlidesToSlides(int32_t tick) {
    ChuniNoteList converted;
    const ChuniNoteList roots = chart->notes;
    for (const auto& root : roots) {
        ChuniNotePtr carrier;
        if (IsGroundLongKind(root->kind)) {
            carrier = LastPieceOf(*root);
        } else if (IsGroundKind(root->kind)) {
            carrier = root;
        }
        const ChuniNotePtr air = carrier ? AirOf(*carrier) : nullptr;
        if (!air) {
            continue;
        }
        auto it = std::find_if(air->children.begin(), air->children.end(),
                               [](const ChuniNotePtr& c) { return IsBeginOf(*c, NoteKind::AIRSLIDE); });
        if (it == air->children.end() || (*it)->tick != tick || !HoldsOnlyPieces(**it)) {
            continue;
        }
        const ChuniNotePtr slide = *it;
        auto leaving = std::make_shared<UndoActionNoteDelete>();
        leaving->SetNote(slide);
        undoBuffer->Register(leaving);
        air->RemoveChild(slide);
        chart->AddNote(slide);
        auto arriving = std::make_shared<UndoActionNoteInsert>();
        arriving->SetNote(slide);
        undoBuffer->Register(arriving);

        SetNoteKind(slide, NoteKind::SLIDE);
        for (const auto& piece : slide->children) {
            auto record = NotePropertyRecord(piece);
            record->CaptureBefore(piece);
            piece->kind = NoteKind::SLIDE;
            piece->extraFlag = NoteExtraFlag::N;
            record->CaptureAfter(*piece);
            undoBuffer->Register(record);
        }
        converted.push_back(slide);
    }
    UpdateAllViews(nullptr, UPDATE_HINT_CLEAR_SELECTION);
    ChuniChart::UpdateCurveCache(converted);
}

// Scale in time.

NoteTimeScaler::NoteTimeScaler(CTovalundDoc& doc, float factor, int32_t pivot, int32_t target)
    : doc_(doc), factor_(factor), pivot_(pivot), target_(target) {}

float NoteTimeScaler::ScaledValue(int32_t tick, float factor, int32_t pivot, int32_t target) {
    // Single precision, as the factor is.
    const float distance = static_cast<float>(int64_t{tick} - pivot);
    return distance * factor + static_cast<float>(target);
}

int32_t NoteTimeScaler::Scale(int32_t tick) const {
    return TruncateToInt32(static_cast<double>(ScaledValue(tick, factor_, pivot_, target_)));
}

namespace {

// The earliest and the latest tick of some notes and all their descendants.
struct TickSpan {
    bool any = false;
    int32_t low = 0;
    int32_t high = 0;
};

TickSpan SpanOf(const ChuniNoteList& notes) {
    TickSpan span;
    ForEachNoteRecursive(notes, [&](const ChuniNotePtr& note) {
        if (!note) {
            return;
        }
        span.low = span.any ? std::min(span.low, note->tick) : note->tick;
        span.high = span.any ? std::max(span.high, note->tick) : note->tick;
        span.any = true;
    });
    return span;
}

// How scaling by a factor places the ends of a span. `inside`: truncated, no tick lies past the last
// tick (where it would be held at the end, on top of the others) nor before the start or, for notes
// that already lie before it, before the earliest of them. `tooFar`: a tick left the range on the side
// away from the target, as every larger factor would make it. Scaling is monotonic in the tick, so the
// two ends of the span decide.
struct ScaledSpan {
    bool inside = true;
    bool tooFar = false;
};

ScaledSpan Place(const TickSpan& span, float factor, int32_t pivot, int32_t target) {
    ScaledSpan result;
    if (!span.any) {
        return result;
    }
    const double lowest = std::min(0, span.low);
    for (const int32_t tick : {span.low, span.high}) {
        const double scaled = NoteTimeScaler::ScaledValue(tick, factor, pivot, target);
        const bool tooHigh = !(scaled < 2147483648.0);
        const bool tooLow = !(scaled > lowest - 1.0);
        if (tooHigh || tooLow) {
            result.inside = false;
            result.tooFar = result.tooFar || (tooHigh && tick > pivot) || (tooLow && tick < pivot);
        }
    }
    return result;
}

} // namespace

void NoteTimeScaler::ScaleNotes(const ChuniNoteList& notes) {
    // Each list is one pass: its notes are scaled, each followed by a pass over its children, and the
    // pass ends by putting the pieces of the long notes it touched back in order. The passes nest as the
    // trees do; an explicit stack stands for the nesting.
    struct Pass {
        const ChuniNoteList* list;
        size_t next;
        std::vector<ChuniNotePtr> roots;
    };
    std::vector<Pass> stack{{&notes, 0, {}}};
    while (!stack.empty()) {
        Pass& pass = stack.back();
        if (pass.next < pass.list->size()) {
            const ChuniNotePtr note = (*pass.list)[pass.next++];
            if (!note) {
                continue;
            }
            auto record = doc_.NotePropertyRecord(note);
            record->CaptureBefore(note);
            note->tick = Scale(note->tick);
            record->CaptureAfter(*note);
            doc_.undoBuffer->Register(record);
            const ChuniNotePtr root = note->GetRoot();
            if (std::find(pass.roots.begin(), pass.roots.end(), root) == pass.roots.end()) {
                pass.roots.push_back(root);
            }
            stack.push_back({&note->children, 0, {}});
            continue;
        }
        NormalizeLongNoteChildTicks(doc_, pass.roots);
        ChuniChart::UpdateCurveCache(*pass.list);
        stack.pop_back();
    }
}

bool CTovalundDoc::ScaleNotesInTime(const ChuniNoteList& notes, float factor, int32_t pivot, int32_t target) {
    // A factor that is no number would send every note to one end of the chart.
    if (!std::isfinite(factor)) {
        return false;
    }
    const int32_t to = target == NOTE_VALUE_UNCHANGED ? pivot : target;
    if (!Place(SpanOf(notes), factor, pivot, to).inside) {
        return false;
    }
    NoteTimeScaler scaler(*this, factor, pivot, to);
    scaler.ScaleNotes(notes);
    return true;
}

float CTovalundDoc::LargestTimeScaleFactor(const ChuniNoteList& notes, int32_t pivot, int32_t target) {
    const int32_t to = target == NOTE_VALUE_UNCHANGED ? pivot : target;
    const TickSpan span = SpanOf(notes);
    // Above some factor every larger one carries a note too far from the target, and the order of
    // non-negative floats is that of their bit patterns: a binary search over the patterns finds the
    // largest factor that does not, exactly. It is the answer when it places the notes inside.
    uint32_t good = 0;
    uint32_t bad = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
    if (Place(span, 0.0f, pivot, to).tooFar) {
        return -1.0f;
    }
    while (bad - good > 1) {
        const uint32_t middle = good + (bad - good) / 2;
        if (Place(span, std::bit_cast<float>(middle), pivot, to).tooFar) {
            bad = middle;
        } else {
            good = middle;
        }
    }
    const float largest = std::bit_cast<float>(good);
    return Place(span, largest, pivot, to).inside ? largest : -1.0f;
}
