#pragma once

#include "chart/ChuniChartBookmark.h"
#include "chart/ChuniChartEvent.h"
#include "chart/ChuniChartHeader.h"
#include "chart/ChuniNote.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct JudgePoint;
class ChuniChart;
using ChuniChartPtr = std::shared_ptr<ChuniChart>;

// Measure index and tick offset inside that measure.
struct MeasurePosition {
    int32_t measure = 0;
    int32_t offset = 0;
    bool operator==(const MeasurePosition&) const = default;
};

// What a walk over note trees does after visiting a note.
enum class NoteWalk { Descend, SkipChildren, Stop };

// Visits each note of the list and, right after it, its descendants (pre-order). Iterative, so trees of
// any depth are safe. The visitor may change notes and their children but must not add or remove
// notes of a list that is being walked above the visited note.
//
// `WalkNotes` keeps a state for each list being walked: `visit(note, state, childState)` gets the state
// of the note's list, which it may change for the notes after it, and sets the state its children's list
// starts with (a copy of `state` unless it sets another). It answers whether to go down to the note's
// children, pass over them, or stop; the walk says whether it went through.
template <class State, class Visit>
bool WalkNotes(const ChuniNoteList& notes, State top, Visit&& visit) {
    struct Frame {
        const ChuniNoteList* list;
        size_t index;
        State state;
    };
    std::vector<Frame> stack{{&notes, 0, std::move(top)}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.index >= frame.list->size()) {
            stack.pop_back();
            continue;
        }
        const ChuniNotePtr& note = (*frame.list)[frame.index++];
        State childState = frame.state;
        const NoteWalk next = visit(note, frame.state, childState);
        if (next == NoteWalk::Stop) {
            return false;
        }
        if (next == NoteWalk::Descend && note && !note->children.empty()) {
            stack.push_back({&note->children, 0, std::move(childState)}); // `frame` is not used after this
        }
    }
    return true;
}

// `ForEachNoteWhile` stops the walk as soon as the visitor returns false, and says whether it went through.
template <class Visitor>
bool ForEachNoteWhile(const ChuniNoteList& notes, Visitor&& visitor) {
    return WalkNotes(notes, 0, [&visitor](const ChuniNotePtr& note, int&, int&) {
        return visitor(note) ? NoteWalk::Descend : NoteWalk::Stop;
    });
}

template <class Visitor>
void ForEachNoteRecursive(const ChuniNoteList& notes, Visitor&& visitor) {
    ForEachNoteWhile(notes, [&visitor](const ChuniNotePtr& note) {
        visitor(note);
        return true;
    });
}

// What a reader left out of the chart and what it changed (chart/ChartValueRules.h): every note it left out,
// whatever the cause (a value no chart file keeps, a place no chart file keeps, a record with no note to
// stand on); every event whose value means nothing; every height held at the nearest value a chart file
// keeps.
struct ChartReadLosses {
    size_t notesLeftOut = 0;
    size_t eventsLeftOut = 0;
    size_t valuesHeld = 0;
    // How many bytes a native file is shorter than its outer chunk says: what followed may be missing.
    size_t bytesMissing = 0;
    bool operator==(const ChartReadLosses&) const = default;
};

// One whole chart in memory. Always held by shared pointer: make it with `ChuniChart::Create`.
class ChuniChart {
    struct CreateKey {
        explicit CreateKey() = default;
    };

public:
    explicit ChuniChart(CreateKey) {}
    ~ChuniChart();
    ChuniChart(const ChuniChart&) = delete;
    ChuniChart& operator=(const ChuniChart&) = delete;

    static ChuniChartPtr Create();

    ChuniChartHeader header;
    int32_t lastTick = 0;
    ChuniNoteList notes;
    std::vector<ChuniChartEventTimelinePtr> timelineEvents;
    std::vector<ChuniChartEventBPMChangePtr> bpmEvents;
    std::vector<ChuniChartEventBeatChangePtr> beatEvents;
    std::vector<ChuniChartEventNoteSpeedModifierPtr> noteSpeedEvents;
    std::vector<ChuniChartEventMeasBreakerPtr> measBreakers;
    std::vector<ChuniChartEventReferenceImagePtr> referenceImages;
    ChuniChartBookmarkList bookmarks;
    std::u16string exportPath;
    int32_t cursorTick = 0;
    int32_t nextId = 0;

    // Draws the next id from the counter (first id 1; never 0).
    int32_t DrawId();

    // Counts the changes announced for this chart. The editor's undo buffer announces every change it is
    // offered, every undo and redo step and every rolled-back group, so that what is derived from the
    // notes and kept between frames (the chart view's note index) sees that it is out of date.
    uint64_t EditRevision() const { return editRevision_; }
    void MarkEdited() { ++editRevision_; }

    // Notes.
    bool AddNote(const ChuniNotePtr& note);
    bool RemoveNote(const ChuniNotePtr& note);
    ChuniNotePtr DetachNote(const ChuniNotePtr& note);

    // Events: each appends unless an equal-keyed event is already in its list.
    void AddTimelineEvent(const ChuniChartEventTimelinePtr& event);
    void AddBPMChange(const ChuniChartEventBPMChangePtr& event);
    void AddBeatChange(const ChuniChartEventBeatChangePtr& event);
    void AddNoteSpeedModifier(const ChuniChartEventNoteSpeedModifierPtr& event);
    void AddMeasBreaker(const ChuniChartEventMeasBreakerPtr& event);
    void RemoveMeasBreaker(const ChuniChartEventMeasBreakerPtr& event);

    // Whole-chart operations.
    void ShiftAllTicks(int32_t delta);
    void RenumberIds();
    void RenumberChildIds(const ChuniNotePtr& note);
    void UpdateLastTick();
    void SortEvents();
    void RemoveInvalidNotes(ChuniNoteList& list);
    // The steps every reader ends with. Events whose value means nothing are left out; with
    // `removeInvalidNotes`, the note clean-up and then the shape that writing the notes to the binary file
    // and reading them back gives (`BringIntoFileShape`); with `judgeNoteValues`, the values judged as
    // outside input (`JudgeNoteValues`: heights held, notes whose codes, lanes or widths the binary file
    // does not keep left out); header texts it does not keep whole are cut as it cuts them
    // (chart/ChartValueRules.h). Returns what was left out and held: every note that these steps took out
    // of the trees, whatever the step.
    ChartReadLosses FinishAfterRead(bool removeInvalidNotes = true, bool judgeNoteValues = true);

    // Timing. The tempo and beat lists must be sorted.
    double TickToSeconds(int32_t tick) const;
    int32_t SecondsToTick(double seconds) const;
    int32_t MeasureToTick(int32_t measure) const;
    int32_t TickToMeasure(int32_t tick) const;
    MeasurePosition TickToMeasurePosition(int32_t tick) const;
    int32_t GetObjectTick(const std::shared_ptr<ChuniChartObject>& object) const;

    // Curve samples of slides and air shapes: built again for every note of the trees that keeps a cache.
    static void UpdateCurveCache(const ChuniNoteList& notes);
    // Whether the note keeps a curve cache of its own (the begin note of a long note, every note of a
    // SLIDE, AIR-SLIDE or AIR-CRUSH).
    static bool KeepsCurveCache(const ChuniNote& note);

    // Judgement points under the older and the newer rules. False when collection stopped at
    // `kMaxJudgePoints` points with more left (the count is then not the chart's).
    bool CollectJudgePoints(const ChuniNoteList& notes, std::vector<JudgePoint>& out) const;
    bool CollectJudgePointsNew(const ChuniNoteList& notes, std::vector<JudgePoint>& out) const;

private:
    uint64_t editRevision_ = 0;
};
