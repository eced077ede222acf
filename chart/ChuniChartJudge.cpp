// Judgement points: the combo count of a chart under the older and the newer rules.

#include "chart/ChuniChart.h"
#include "chart/JudgePoint.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double kDefaultBpm = 120.0;

// Step between repeat points for a tempo: a slower tempo gets a shorter step, so that repeats keep a
// roughly even spacing in time. A tempo that is no number gets the longest step.
int64_t StepFor(double bpm) {
    if (bpm < 60.0) {
        return 60;
    }
    if (bpm < 120.0) {
        return 120;
    }
    if (bpm < 240.0) {
        return 240;
    }
    if (bpm < 480.0) {
        return 480;
    }
    if (bpm < 960.0) {
        return 960;
    }
    return 1920;
}

// A value in force at a tick: walking a list from its start, the value of the event before the first
// event beyond the tick. The running maximum of the ticks finds that first event by binary search, so
// that a list in any order gives the answer of the walk.
class StepTable {
public:
    void Add(int32_t tick, double value) {
        runningMax_.push_back(runningMax_.empty() ? tick : std::max(runningMax_.back(), tick));
        values_.push_back(value);
    }
    double At(int64_t tick, double fallback) const {
        const auto firstBeyond = std::upper_bound(runningMax_.begin(), runningMax_.end(), tick,
                                                  [](int64_t t, int32_t m) { return t < m; });
        if (firstBeyond == runningMax_.begin()) {
            return fallback;
        }
        return values_[static_cast<size_t>(firstBeyond - runningMax_.begin()) - 1];
    }

private:
    std::vector<int32_t> runningMax_;
    std::vector<double> values_;
};

class JudgeCollector {
public:
    JudgeCollector(const ChuniChart& chart, bool newer, std::vector<JudgePoint>& out)
        : chart_(chart), newer_(newer), out_(out), start_(out.size()) {
        for (const auto& e : chart.bpmEvents) {
            tempo_.Add(e->tick, e->bpm);
        }
    }

    // False when collection stopped at `kMaxJudgePoints` with points left out.
    bool Run(const ChuniNoteList& notes) {
        // Pre-order over the trees with an explicit stack: each note's points, then its children's.
        struct Frame {
            const ChuniNoteList* list;
            size_t index = 0;
            ExTapJoins joins;
        };
        std::vector<Frame> stack;
        stack.push_back(Frame{&notes, 0, {}});
        while (!stack.empty() && !stopped_) {
            Frame& frame = stack.back();
            if (frame.index >= frame.list->size()) {
                stack.pop_back();
                continue;
            }
            const ChuniNote& note = *(*frame.list)[frame.index++];
            NotePoints(note, *frame.list, frame.joins);
            if (!note.children.empty()) {
                stack.push_back(Frame{&note.children, 0, {}});
            }
        }
        return !stopped_;
    }

private:
    // The HOLD and SLIDE begin notes of one list by place, and those an ExTAP has already taken.
    struct ExTapJoins {
        bool indexed = false;
        std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<const ChuniNote*>> begins;
        std::unordered_set<const ChuniNote*> joined;
    };

    // Whether a point can be collected besides `held` ones collected but not yet appended; when not,
    // collection has stopped with that point left out.
    bool Room(size_t held) {
        if (out_.size() - start_ + held < kMaxJudgePoints) {
            return true;
        }
        stopped_ = true;
        return false;
    }

    void Add(int64_t tick, int32_t kind, int32_t attribute, int32_t repeat) {
        if (Room(0)) {
            out_.push_back(JudgePoint{static_cast<int32_t>(tick), kind, attribute, repeat});
        }
    }

    double TempoAt(int64_t tick) const { return tempo_.At(tick, kDefaultBpm); }
    int64_t StepAt(int64_t tick) const { return StepFor(TempoAt(tick)); }

    double TimelineSpeedAt(int32_t timeline, int64_t tick) {
        auto it = timelineSpeeds_.find(timeline);
        if (it == timelineSpeeds_.end()) {
            StepTable table;
            for (const auto& e : chart_.timelineEvents) {
                if (e->timeline == timeline) {
                    table.Add(e->tick, e->speed);
                }
            }
            it = timelineSpeeds_.emplace(timeline, std::move(table)).first;
        }
        return it->second.At(tick, 1.0);
    }

    void NotePoints(const ChuniNote& note, const ChuniNoteList& list, ExTapJoins& joins) {
        switch (note.kind) {
        case NoteKind::TAP:
        case NoteKind::FLICK:
        case NoteKind::DAMAGE:
        case NoteKind::AIR:
            Add(note.tick, note.kind, note.longAttribute, 0);
            break;
        case NoteKind::ExTAP:
            if (!JoinsLongNotes(note, list, joins)) {
                Add(note.tick, note.kind, note.longAttribute, 0);
            }
            break;
        case NoteKind::HOLD:
        case NoteKind::SLIDE:
            if (IsBeginWithPieces(note, note.kind)) {
                GroundLong(note);
            }
            break;
        case NoteKind::AIRHOLD:
        case NoteKind::AIRSLIDE:
            if (IsBeginWithPieces(note, note.kind)) {
                AirLong(note);
            }
            break;
        case NoteKind::AIRCRUSH:
            if (IsBeginWithPieces(note, note.kind)) {
                AirCrush(note);
            }
            break;
        default:
            // CLICK notes and unknown kinds give no point; pieces of long notes are counted by their begin.
            break;
        }
    }

    // With the chart's ExTAP-join rules an ExTAP lying exactly on HOLD or SLIDE begin notes of its list
    // takes every one of them not yet taken, and then has no point of its own.
    bool JoinsLongNotes(const ChuniNote& extap, const ChuniNoteList& list, ExTapJoins& joins) {
        const ChuniChartHeader& header = chart_.header;
        if (!header.exLong && header.exVersion <= 0) {
            return false;
        }
        if (newer_ && HasAirChild(extap)) {
            return false;
        }
        if (!joins.indexed) {
            joins.indexed = true;
            for (const auto& n : list) {
                if (IsGroundLongKind(n->kind) && n->longAttribute == LongAttribute::BG) {
                    joins.begins[{n->tick, n->x, n->width}].push_back(n.get());
                }
            }
        }
        auto it = joins.begins.find({extap.tick, extap.x, extap.width});
        if (it == joins.begins.end()) {
            return false;
        }
        bool joined = false;
        for (const ChuniNote* begin : it->second) {
            if (joins.joined.insert(begin).second) {
                joined = true;
            }
        }
        return joined;
    }

    // HOLD and SLIDE: the begin, every step and end with a note, repeat points along the body.
    void GroundLong(const ChuniNote& begin) {
        Add(begin.tick, begin.kind, begin.longAttribute, 0);
        const ChuniNote& end = *begin.children.back();
        // An AIR on the end cuts the body: the end's own point gives way to the AIR's.
        const bool hasCut = HasAirChild(end);
        int64_t cut = end.tick;
        if (hasCut) {
            if (newer_) {
                cut = int64_t{end.tick} - StepAt(int64_t{end.tick} - 480);
            } else {
                const size_t n = begin.children.size();
                const ChuniNote& beforeEnd = n >= 2 ? *begin.children[n - 2] : begin;
                cut = int64_t{end.tick} - StepAt(beforeEnd.tick);
            }
        }
        // Tutorial charts whose end carries an AIR get no repeats.
        const bool withRepeats = !(chart_.header.tutorial && hasCut);
        std::vector<int64_t> repeats;
        int64_t segmentStart = begin.tick;
        for (const auto& childPtr : begin.children) {
            const ChuniNote& child = *childPtr;
            if (IsControlPoint(child)) {
                continue;
            }
            if (!hasCut || child.tick <= cut) {
                Add(child.tick, child.kind, child.longAttribute, 0);
            }
            if (withRepeats && newer_) {
                // Stepping by the tempo at each repeat, so that a tempo change inside the segment
                // changes the step. Nothing beyond the cut is collected, so stepping stops there.
                int64_t r = segmentStart;
                while (r < child.tick) {
                    r += StepAt(r);
                    if (r > cut) {
                        break;
                    }
                    if (r < child.tick) {
                        if (!Room(repeats.size())) {
                            break;
                        }
                        repeats.push_back(r);
                    }
                }
            } else if (withRepeats) {
                const int64_t step = StepAt(segmentStart);
                const int64_t count = (int64_t{child.tick} - segmentStart) / step;
                for (int64_t k = 1; k < count && Room(repeats.size()); ++k) {
                    repeats.push_back(segmentStart + k * step);
                }
            }
            segmentStart = child.tick;
        }
        for (int64_t tick : repeats) {
            Add(tick, begin.kind, 0, 1);
        }
    }

    // AIR-HOLD and AIR-SLIDE: no point for the begin (it stands on a note that has one), a point for
    // every step and end with a note, repeat points along the body from the second step on.
    void AirLong(const ChuniNote& begin) {
        const ChuniNote& last = *begin.children.back();
        int64_t cut = last.tick;
        if (newer_ && last.longAttribute == LongAttribute::EX) {
            cut = int64_t{last.tick} - StepAt(int64_t{last.tick} - 480);
        }
        // In tutorial charts no repeat falls where the note's timeline stands still.
        const bool tutorial = chart_.header.tutorial;
        auto keep = [&](int64_t tick) { return !tutorial || TimelineSpeedAt(begin.timeline, tick) != 0.0; };
        std::vector<int64_t> repeats;
        int64_t segmentStart = begin.tick;
        for (const auto& childPtr : begin.children) {
            const ChuniNote& child = *childPtr;
            if (IsControlPoint(child)) {
                continue;
            }
            if (newer_) {
                int64_t w = segmentStart + StepAt(segmentStart);
                while (w < child.tick) {
                    w += StepAt(w);
                    if (w > cut) {
                        break;
                    }
                    if (w < child.tick && keep(w)) {
                        if (!Room(repeats.size())) {
                            break;
                        }
                        repeats.push_back(w);
                    }
                }
            } else {
                const int64_t step = StepAt(segmentStart);
                const int64_t lastK = (int64_t{child.tick} - segmentStart) / step - 1;
                for (int64_t k = 2; k <= lastK; ++k) {
                    const int64_t tick = segmentStart + k * step;
                    if (keep(tick)) {
                        if (!Room(repeats.size())) {
                            break;
                        }
                        repeats.push_back(tick);
                    }
                }
            }
            if (child.longAttribute == LongAttribute::ST || child.longAttribute == LongAttribute::EN) {
                Add(child.tick, child.kind, child.longAttribute, 0);
            }
            segmentStart = child.tick;
        }
        for (int64_t tick : repeats) {
            Add(tick, begin.kind, 0, 1);
        }
    }

    // AIR-CRUSH: points at the head only, none, or every interval from the head up to the last piece.
    void AirCrush(const ChuniNote& begin) {
        const int32_t interval = begin.crushInterval;
        if (interval == kCrushIntervalHeadOnly) {
            Add(begin.tick, NoteKind::AIRCRUSH, LongAttribute::ST, 0);
            return;
        }
        if (interval == 0) {
            return;
        }
        const int64_t lastTick = begin.children.back()->tick;
        if (interval < 0) {
            // A negative interval never steps towards the last piece: the head is its one point.
            if (begin.tick <= lastTick) {
                Add(begin.tick, NoteKind::AIRCRUSH, LongAttribute::ST, 0);
            }
            return;
        }
        for (int64_t t = begin.tick; t <= lastTick && Room(0); t += interval) {
            Add(t, NoteKind::AIRCRUSH, LongAttribute::ST, 0);
        }
    }

    const ChuniChart& chart_;
    const bool newer_;
    std::vector<JudgePoint>& out_;
    const size_t start_;
    bool stopped_ = false;
    StepTable tempo_;
    std::unordered_map<int32_t, StepTable> timelineSpeeds_;
};

} // namespace

bool ChuniChart::CollectJudgePoints(const ChuniNoteList& notes, std::vector<JudgePoint>& out) const {
    return JudgeCollector(*this, false, out).Run(notes);
}

bool ChuniChart::CollectJudgePointsNew(const ChuniNoteList& notes, std::vector<JudgePoint>& out) const {
    return JudgeCollector(*this, true, out).Run(notes);
}

std::vector<JudgePoint> CollectSortedJudgePoints(const ChuniChart& chart, bool forceFixedJudgment,
                                                 bool* complete) {
    std::vector<JudgePoint> points;
    const bool all = forceFixedJudgment || chart.header.exVersion > 0
                         ? chart.CollectJudgePointsNew(chart.notes, points)
                         : chart.CollectJudgePoints(chart.notes, points);
    if (complete != nullptr) {
        *complete = all;
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const JudgePoint& a, const JudgePoint& b) { return a.tick < b.tick; });
    return points;
}
