#include "chart/ChuniChart.h"

#include "base/SafeMath.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChartValueRules.h"
#include "chart/RootListLookup.h"

#include <algorithm>
#include <limits>
#include <utility>

ChuniChart::~ChuniChart() = default;

ChuniChartPtr ChuniChart::Create() {
    return std::make_shared<ChuniChart>(CreateKey{});
}

int32_t ChuniChart::DrawId() {
    // The counter never goes back; should it ever reach the top of its range it starts again at 1
    // rather than overflow.
    nextId = (nextId >= std::numeric_limits<int32_t>::max() || nextId < 0) ? 1 : nextId + 1;
    return nextId;
}

bool ChuniChart::AddNote(const ChuniNotePtr& note) {
    note->parent.reset();
    notes.push_back(note);
    return true;
}

ChuniNotePtr ChuniChart::DetachNote(const ChuniNotePtr& note) {
    // Undoing an insert of many notes (newest first) finds each at once at the list's end.
    const size_t place = RootListLookup::PlaceFromEnd(notes, note.get());
    if (place == RootListLookup::kNoPlace) {
        return nullptr;
    }
    const auto it = notes.begin() + static_cast<std::ptrdiff_t>(place);
    ChuniNotePtr removed = std::move(*it);
    notes.erase(it);
    return removed;
}

bool ChuniChart::RemoveNote(const ChuniNotePtr& note) {
    return DetachNote(note) != nullptr;
}

namespace {
template <class List, class Same>
bool AppendUnlessDuplicate(List& list, const typename List::value_type& event, Same same) {
    for (const auto& existing : list) {
        if (same(*existing)) {
            return false;
        }
    }
    list.push_back(event);
    return true;
}
} // namespace

void ChuniChart::AddTimelineEvent(const ChuniChartEventTimelinePtr& event) {
    AppendUnlessDuplicate(timelineEvents, event, [&](const ChuniChartEventTimeline& e) {
        return e.timeline == event->timeline && e.tick == event->tick;
    });
}

void ChuniChart::AddBPMChange(const ChuniChartEventBPMChangePtr& event) {
    AppendUnlessDuplicate(bpmEvents, event,
                          [&](const ChuniChartEventBPMChange& e) { return e.tick == event->tick; });
}

void ChuniChart::AddBeatChange(const ChuniChartEventBeatChangePtr& event) {
    AppendUnlessDuplicate(beatEvents, event,
                          [&](const ChuniChartEventBeatChange& e) { return e.measure == event->measure; });
}

void ChuniChart::AddNoteSpeedModifier(const ChuniChartEventNoteSpeedModifierPtr& event) {
    AppendUnlessDuplicate(noteSpeedEvents, event,
                          [&](const ChuniChartEventNoteSpeedModifier& e) { return e.tick == event->tick; });
}

void ChuniChart::AddMeasBreaker(const ChuniChartEventMeasBreakerPtr& event) {
    if (AppendUnlessDuplicate(measBreakers, event, [&](const ChuniChartEventMeasBreaker& e) {
            return e.measure == event->measure;
        })) {
        std::stable_sort(measBreakers.begin(), measBreakers.end(),
                         [](const auto& a, const auto& b) { return a->measure < b->measure; });
    }
}

void ChuniChart::RemoveMeasBreaker(const ChuniChartEventMeasBreakerPtr& event) {
    auto it = std::find_if(measBreakers.begin(), measBreakers.end(),
                           [&](const auto& e) { return e->objectId == event->objectId; });
    if (it != measBreakers.end()) {
        measBreakers.erase(it);
    }
}

void ChuniChart::ShiftAllTicks(int32_t delta) {
    ForEachNoteRecursive(notes,
                         [delta](const ChuniNotePtr& note) { note->tick = WrapAdd(note->tick, delta); });
    for (auto& e : bpmEvents) {
        e->tick = WrapAdd(e->tick, delta);
    }
    for (auto& e : noteSpeedEvents) {
        e->tick = WrapAdd(e->tick, delta);
    }
    for (auto& e : timelineEvents) {
        e->tick = WrapAdd(e->tick, delta);
    }
}

void ChuniChart::RenumberIds() {
    RenumberChildIds(nullptr);
    for (auto& e : bpmEvents) {
        e->objectId = DrawId();
    }
    for (auto& e : beatEvents) {
        e->objectId = DrawId();
    }
    for (auto& e : timelineEvents) {
        e->objectId = DrawId();
    }
    for (auto& e : noteSpeedEvents) {
        e->objectId = DrawId();
    }
    for (auto& e : measBreakers) {
        e->objectId = DrawId();
    }
    for (auto& e : referenceImages) {
        e->objectId = DrawId();
    }
}

void ChuniChart::RenumberChildIds(const ChuniNotePtr& note) {
    const ChuniNoteList& list = note ? note->children : notes;
    ForEachNoteRecursive(list, [this](const ChuniNotePtr& n) { n->noteId = DrawId(); });
}

void ChuniChart::UpdateLastTick() {
    int32_t last = 0;
    ForEachNoteRecursive(notes, [&last](const ChuniNotePtr& n) { last = std::max(last, n->tick); });
    lastTick = last;
}

void ChuniChart::SortEvents() {
    auto byTick = [](const auto& a, const auto& b) { return a->tick < b->tick; };
    std::stable_sort(timelineEvents.begin(), timelineEvents.end(), byTick);
    std::stable_sort(bpmEvents.begin(), bpmEvents.end(), byTick);
    std::stable_sort(beatEvents.begin(), beatEvents.end(),
                     [](const auto& a, const auto& b) { return a->measure < b->measure; });
    std::stable_sort(noteSpeedEvents.begin(), noteSpeedEvents.end(), byTick);
}

void ChuniChart::RemoveInvalidNotes(ChuniNoteList& list) {
    // Children are cleaned before their note is judged, so that a begin note whose every piece was
    // removed goes too and the tree rules hold afterwards (the rules: chart/ChartTreeRules.h). Iterative,
    // for trees of any depth; each list is compacted in one pass, so removing many of its notes costs no
    // more than keeping them.
    struct Frame {
        ChuniNoteList* list;
        size_t read;
        size_t write;
        bool childrenDone;
    };
    std::vector<Frame> stack{{&list, 0, 0, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        ChuniNoteList& current = *frame.list;
        if (frame.read >= current.size()) {
            current.erase(current.begin() + static_cast<std::ptrdiff_t>(frame.write), current.end());
            stack.pop_back();
            continue;
        }
        ChuniNote& note = *current[frame.read];
        if (!frame.childrenDone) {
            frame.childrenDone = true;
            stack.push_back({&note.children, 0, 0, false}); // `frame` is not used after this
            continue;
        }
        frame.childrenDone = false;
        const bool invalid =
            IsInvalidPlacement(note.kind, note.longAttribute, !note.parent.expired(), !note.children.empty());
        if (!invalid) {
            if (frame.write != frame.read) {
                current[frame.write] = std::move(current[frame.read]);
            }
            ++frame.write;
        }
        ++frame.read;
    }
}

namespace {
// Removes the events the test refuses, keeping the order of the rest; how many were removed.
template <class List, class Keep>
size_t LeaveOutEvents(List& list, Keep keep) {
    const auto end = std::stable_partition(list.begin(), list.end(), [&](const auto& e) { return keep(*e); });
    const auto removed = static_cast<size_t>(list.end() - end);
    list.erase(end, list.end());
    return removed;
}
} // namespace

ChartReadLosses ChuniChart::FinishAfterRead(bool removeInvalidNotes, bool judgeNoteValues) {
    ChartReadLosses losses;
    losses.eventsLeftOut =
        LeaveOutEvents(bpmEvents, [](const ChuniChartEventBPMChange& e) { return IsAcceptableBpm(e.bpm); }) +
        LeaveOutEvents(timelineEvents,
                       [](const ChuniChartEventTimeline& e) { return IsAcceptableSpeed(e.speed); }) +
        LeaveOutEvents(noteSpeedEvents,
                       [](const ChuniChartEventNoteSpeedModifier& e) { return IsAcceptableSpeed(e.speed); }) +
        LeaveOutEvents(beatEvents, [](const ChuniChartEventBeatChange& e) {
            return IsAcceptableBeat(e.measure, e.numerator, e.denominator);
        });
    SortEvents();
    // Every note that does not come out of these steps is counted, whichever step left it out.
    size_t read = 0;
    ForEachNoteRecursive(notes, [&read](const ChuniNotePtr&) { ++read; });
    if (removeInvalidNotes) {
        RemoveInvalidNotes(notes);
        BringIntoFileShape(notes);
    }
    // The values are judged on the trees in the shape the file gives them, so that what stands on a note
    // left out is what stands on it in the file.
    if (judgeNoteValues) {
        const NoteValueJudgement judged = JudgeNoteValues(notes);
        losses.valuesHeld = judged.valuesHeld;
        if (judged.notesLeftOut != 0 && removeInvalidNotes) {
            BringIntoFileShape(notes);
        }
    }
    size_t kept = 0;
    ForEachNoteRecursive(notes, [&kept](const ChuniNotePtr&) { ++kept; });
    losses.notesLeftOut = read - kept;
    for (auto text : kHeaderTexts) {
        KeepTextStorable(header.*text);
    }
    KeepTextStorable(exportPath);
    UpdateLastTick();
    RenumberIds();
    bookmarks.Sort();
    return losses;
}
