// Property, event and bookmark edits of the document. Notes and events are recorded in the open undo
// group; bookmarks are not undoable and keep the document modified until the next save.

#include "editor/CTovalundDoc.h"

#include "base/SafeMath.h"
#include "chart/ChartValueRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <class T>
void RecordEventChange(UndoBuffer& buffer, const std::shared_ptr<UndoActionEventProperty<T>>& record,
                       const std::shared_ptr<T>& event) {
    record->CaptureAfter(*event);
    buffer.Register(record);
}

// A beat change whose numerator or denominator is zero or negative is passed over when the
// signature in force is looked for.
bool UsableBeat(const ChuniChartEventBeatChange& e) {
    return e.numerator > 0 && e.denominator > 0;
}

} // namespace

// Single-field note setters.

template <class Setter>
void CTovalundDoc::SetNoteField(const ChuniNotePtr& note, Setter set) {
    // A null note is ignored, and nothing is recorded for it.
    if (!note) {
        return;
    }
    // The before state is taken before the setter runs and the after state right after it, so undo
    // restores exactly the one field the setter changed.
    auto record = NotePropertyRecord(note);
    record->CaptureBefore(note);
    set(*note);
    record->CaptureAfter(*note);
    undoBuffer->Register(record);
}

void CTovalundDoc::SetNoteKind(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.kind = value; });
}

void CTovalundDoc::SetNoteDirection(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.direction = value; });
}

void CTovalundDoc::SetNoteLongAttribute(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.longAttribute = value; });
    // Only a note with a parent gets a curve update, and it is called with the parent; a root
    // whose attribute changes gets none here.
    if (note) {
        if (auto parent = note->parent.lock()) {
            ChuniChart::UpdateCurveCache(ChuniNoteList{parent});
        }
    }
}

void CTovalundDoc::SetNoteExtra(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.extraFlag = value; });
}

void CTovalundDoc::SetNoteInterval(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.crushInterval = value; });
}

void CTovalundDoc::SetNoteColor(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.crushColour = value; });
}

void CTovalundDoc::SetNoteTimeline(const ChuniNotePtr& note, int32_t value) {
    SetNoteField(note, [value](ChuniNote& n) { n.timeline = value; });
}

// Events.

bool CTovalundDoc::SetBpmChange(int32_t tick, double bpm) {
    // An event already at this tick is edited instead of a second one being added, so
    // ModifyBpmChange's rule applies there: 0.5 is kept as it is, while -20 or 0 is refused.
    for (const auto& e : chart->bpmEvents) {
        if (e->tick == tick) {
            return ModifyBpmChange(e, tick, bpm);
        }
    }
    // A tempo that is no number never enters the chart; below 1 BPM a new event gets 1.
    if (std::isnan(bpm) || std::isinf(bpm)) {
        return false;
    }
    auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
    e->tick = tick;
    // New events are raised to at least 1 BPM: 0.5 and -20 both become 1.0, 120 stays 120.
    e->bpm = bpm > 1.0 ? bpm : 1.0;
    e->objectId = chart->DrawId();
    chart->AddBPMChange(e);
    undoBuffer->Register(std::make_shared<UndoActionEventInsert<ChuniChartEventBPMChange>>(e));
    return true;
}

// Any finite speed is taken, zero and negative ones too; an event at the same tick is modified
// rather than duplicated.
bool CTovalundDoc::SetNoteSpeedModifier(int32_t tick, double speed) {
    for (const auto& e : chart->noteSpeedEvents) {
        if (e->tick == tick) {
            return ModifyNoteSpeedModifier(e, tick, speed);
        }
    }
    if (!std::isfinite(speed)) {
        return false;
    }
    auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    e->tick = tick;
    e->speed = speed;
    e->objectId = chart->DrawId();
    chart->AddNoteSpeedModifier(e);
    undoBuffer->Register(std::make_shared<UndoActionEventInsert<ChuniChartEventNoteSpeedModifier>>(e));
    return true;
}

// Events are told apart by tick and timeline together: the same tick on another timeline makes a
// new event.
bool CTovalundDoc::SetTimelineSpeed(int32_t tick, double speed, int32_t timeline) {
    for (const auto& e : chart->timelineEvents) {
        if (e->tick == tick && e->timeline == timeline) {
            return ModifyTimelineSpeed(e, tick, speed, timeline);
        }
    }
    if (!std::isfinite(speed)) {
        return false;
    }
    auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
    e->tick = tick;
    e->speed = speed;
    e->timeline = timeline;
    e->objectId = chart->DrawId();
    chart->AddTimelineEvent(e);
    undoBuffer->Register(std::make_shared<UndoActionEventInsert<ChuniChartEventTimeline>>(e));
    return true;
}

bool CTovalundDoc::ModifyBpmChange(const ChuniChartEventBPMChangePtr& event, int32_t tick, double bpm) {
    // A tempo must be a positive number: anything else has no meaning for timing.
    if (!event || !std::isfinite(bpm) || !(bpm > 0.0)) {
        return false;
    }
    // The duplicate check runs only when the tick changes, and it leaves out the event itself, so
    // re-setting the tempo at the same tick always passes.
    if (tick != event->tick && std::any_of(chart->bpmEvents.begin(), chart->bpmEvents.end(),
                                           [&](const auto& e) { return e != event && e->tick == tick; })) {
        return false;
    }
    // The record must capture the old values before any field is written; RecordEventChange then
    // adds the new values and registers it.
    auto record = undoBuffer->EventPropertyRecord(event);
    record->CaptureBefore(event);
    event->tick = tick;
    event->bpm = bpm;
    RecordEventChange(*undoBuffer, record, event);
    return true;
}

bool CTovalundDoc::ModifyNoteSpeedModifier(const ChuniChartEventNoteSpeedModifierPtr& event, int32_t tick,
                                           double speed) {
    if (!event || !std::isfinite(speed)) {
        return false;
    }
    if (tick != event->tick && std::any_of(chart->noteSpeedEvents.begin(), chart->noteSpeedEvents.end(),
                                           [&](const auto& e) { return e != event && e->tick == tick; })) {
        return false;
    }
    auto record = undoBuffer->EventPropertyRecord(event);
    record->CaptureBefore(event);
    event->tick = tick;
    event->speed = speed;
    RecordEventChange(*undoBuffer, record, event);
    return true;
}

bool CTovalundDoc::ModifyTimelineSpeed(const ChuniChartEventTimelinePtr& event, int32_t tick, double speed,
                                       int32_t timeline) {
    if (!event || !std::isfinite(speed)) {
        return false;
    }
    // One event per timeline and tick: moving to another tick, or to another timeline, is refused where
    // that timeline already has an event.
    const bool keyChanges = tick != event->tick || timeline != event->timeline;
    if (keyChanges &&
        std::any_of(chart->timelineEvents.begin(), chart->timelineEvents.end(), [&](const auto& e) {
            return e != event && e->tick == tick && e->timeline == timeline;
        })) {
        return false;
    }
    auto record = undoBuffer->EventPropertyRecord(event);
    record->CaptureBefore(event);
    event->tick = tick;
    event->speed = speed;
    event->timeline = timeline;
    RecordEventChange(*undoBuffer, record, event);
    return true;
}

bool CTovalundDoc::SetBeatChange(int32_t measure, int32_t numerator, int32_t denominator) {
    // A signature of no beats, or of beats of no length, would make measures of no length.
    if (numerator <= 0 || denominator <= 0) {
        return false;
    }
    // Ratio of the new signature, for example 3/4 gives 0.75.
    const double ratio = static_cast<double>(numerator) / denominator;
    // The signature in force at the measure (4/4 before the first one), and the next change after it.
    const ChuniChartEventBeatChange* inForce = nullptr;
    const ChuniChartEventBeatChange* next = nullptr;
    ChuniChartEventBeatChangePtr existing;
    for (const auto& e : chart->beatEvents) {
        if (e->measure == measure) {
            existing = e;
        }
        // The latest usable change at or before the measure wins, and that includes an existing
        // change at this very measure, so its old signature is what the shift below compares
        // against.
        if (UsableBeat(*e) && e->measure <= measure &&
            (inForce == nullptr || e->measure >= inForce->measure)) {
            inForce = e.get();
        }
        if (e->measure > measure && (next == nullptr || e->measure < next->measure)) {
            next = e.get();
        }
    }
    const double ratioInForce =
        inForce != nullptr ? static_cast<double>(inForce->numerator) / inForce->denominator : 1.0;
    // Measures up to the next change; 0 when there is none, and then nothing after is shifted.
    const int64_t gap = next != nullptr ? static_cast<int64_t>(next->measure) - measure : 0;

    if (existing) {
        // The existing event's old values are captured here, before numerator and denominator are
        // overwritten below.
        auto record = std::make_shared<UndoActionEventProperty<ChuniChartEventBeatChange>>();
        record->CaptureBefore(existing);
        existing->numerator = numerator;
        existing->denominator = denominator;
        RecordEventChange(*undoBuffer, record, existing);
    } else {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = measure;
        e->numerator = numerator;
        e->denominator = denominator;
        e->objectId = chart->DrawId();
        chart->AddBeatChange(e);
        undoBuffer->Register(std::make_shared<UndoActionEventInsert<ChuniChartEventBeatChange>>(e));
    }

    if (gap > 0) {
        // Later changes move to the first whole measure of the new signature at or after their old time.
        const double g = static_cast<double>(gap);
        // Worked case: gap 4, old 4/4 (ratio 1), new 3/4 (0.75): 4 / 0.75 = 5.33, ceiling 6, minus
        // 4 gives a shift of 2. A new 8/4 (ratio 2) gives ceil(4 / 2) - 4 = -2, so later changes
        // move earlier.
        const int32_t shift = TruncateToInt32(std::ceil(g / (ratio / ratioInForce)) - g);
        // Every change after the measure moves by the same shift, so the gaps between the later
        // changes are kept.
        for (const auto& e : chart->beatEvents) {
            if (e->measure <= measure) {
                continue;
            }
            auto record = std::make_shared<UndoActionEventProperty<ChuniChartEventBeatChange>>();
            record->CaptureBefore(e);
            e->measure = SaturatingAdd(e->measure, shift);
            RecordEventChange(*undoBuffer, record, e);
        }
    }
    return true;
}

// Lists are handled in the order timeline, BPM, beat, then note speed. Null entries and events
// that are no longer in the chart are skipped without a record, and the result is true whatever
// happens.
bool CTovalundDoc::DeleteEvent(const EventsByKind& events) {
    auto remove = [this](const auto& list) {
        for (const auto& event : list) {
            using T = typename std::decay_t<decltype(*event)>;
            if (event && RemoveEventById(*chart, *event)) {
                undoBuffer->Register(std::make_shared<UndoActionEventDelete<T>>(event));
            }
        }
    };
    remove(events.timelineEvents);
    remove(events.bpmEvents);
    remove(events.beatEvents);
    remove(events.noteSpeedEvents);
    return true;
}

// Only the first breaker at the measure is removed. When there is none, a new one is made with a
// fresh id from the chart.
void CTovalundDoc::ToggleMeasureBreaker(int32_t measure) {
    for (const auto& e : chart->measBreakers) {
        if (e->measure == measure) {
            const auto breaker = e;
            // The delete is registered before the breaker leaves the chart, so the record still
            // holds a breaker that is in place.
            undoBuffer->Register(
                std::make_shared<UndoActionEventDelete<ChuniChartEventMeasBreaker>>(breaker));
            chart->RemoveMeasBreaker(breaker);
            return;
        }
    }
    auto e = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
    e->measure = measure;
    e->objectId = chart->DrawId();
    chart->AddMeasBreaker(e);
    undoBuffer->Register(std::make_shared<UndoActionEventInsert<ChuniChartEventMeasBreaker>>(e));
}

// Notes and bookmarks.

void CTovalundDoc::MirrorNote(const ChuniNotePtr& note) {
    if (!note) {
        return;
    }
    // Each note gets its own property record, and the children are mirrored the same way through
    // the recursive walk, so one undo group restores the whole tree.
    auto mirror = [this](const ChuniNotePtr& n) {
        auto record = NotePropertyRecord(n);
        record->CaptureBefore(n);
        // The field check runs after mirroring, so it tests the mirrored values and not the
        // original ones.
        n->Mirror(false);
        // A note that a file placed outside the field has no mirror image in it: where the image would
        // lie outside what the chart file keeps, the note is brought into the field, as a plug-in's is.
        if (!HasStorableValues(*n)) {
            KeepNoteInField(*n);
        }
        record->CaptureAfter(*n);
        undoBuffer->Register(record);
    };
    mirror(note);
    ForEachNoteRecursive(note->children, mirror);
}

bool CTovalundDoc::SetBookmark(ChuniChartBookmark bookmark) {
    auto& list = chart->bookmarks;
    // Bookmarks are matched by id alone; a new id is appended and the list is sorted.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.id == bookmark.id; });
    // The result tells the caller whether the order may have changed: always for a new bookmark,
    // and for an existing one only when its tick differs.
    bool resorted = true;
    if (it == list.end()) {
        list.push_back(std::move(bookmark));
        list.Sort();
    } else {
        resorted = it->tick != bookmark.tick;
        *it = std::move(bookmark);
        if (resorted) {
            list.Sort();
        }
    }
    undoBuffer->ForceModified();
    return resorted;
}

void CTovalundDoc::RemoveBookmark(ChuniChartBookmark bookmark) {
    // Removes every bookmark with the id, and the document is marked modified even when none
    // matched.
    std::erase_if(chart->bookmarks, [&](const auto& b) { return b.id == bookmark.id; });
    undoBuffer->ForceModified();
}
