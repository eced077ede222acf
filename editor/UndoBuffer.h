#pragma once

#include "chart/ChuniChartEvent.h"
#include "chart/ChuniNote.h"
#include "editor/NoteChangeJournal.h"
#include "editor/UndoActionBase.h"
#include "editor/UndoActions.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class CTovalundDoc;

// The undo history of one chart: nested groups, at most `kMaxGroups` closed groups kept, and the position
// of the last save, from which the owner's modified flag follows.
//
// Groups nest: a group opened inside an open group is a level of it, and its records join the same list
// of pending records. Closing a level keeps its records for the levels around it; only closing the
// outermost level turns them into one step. Cancelling rolls back either every level at once (the
// plug-in's Cancel) or only the innermost level (an edit cancelled inside another's open group, such as a
// gesture the user cancels while a plug-in's group is open).
//
// While a group is open the buffer also keeps one property record per changed note and event (the
// per-group maps), so that an object changed many times in one group is recorded once, with its state
// before the first change and after the last. The maps are forgotten when the outermost level closes or
// is cancelled, and also whenever a level opens or is rolled back: a level's changes never go into a
// record that an outer level made, so rolling back a level takes back all of its changes and no other.
// A level that closes leaves its records to the level around it.
//
// The owner counts as modified as soon as an open group holds a change, not only once the group is
// closed: the chart on screen is not the saved one any more, whether the group is later closed or rolled
// back.
//
// Every change the buffer is offered (kept or not), every undo and redo step and every rolled-back group
// is announced to the owner's chart (`ChuniChart::MarkEdited`), so that data derived from the notes is
// brought up to date whoever made the change and whether or not the views were told; the change journal
// keeps the records of each announced change, so that such data can follow the notes they name.
class UndoBuffer {
public:
    static constexpr size_t kMaxGroups = 2047;

    explicit UndoBuffer(CTovalundDoc* owner = nullptr) : owner_(owner) {}
    UndoBuffer(const UndoBuffer&) = delete;
    UndoBuffer& operator=(const UndoBuffer&) = delete;

    // The document whose modified flag the buffer sets and which every record receives; may be none.
    CTovalundDoc* Owner() const { return owner_; }

    // ---- Groups ----
    // Opens a group; nested opens share one list of pending records.
    void BeginGroup();
    // Appends the record to the open group, once. Records made while no group is open are not kept.
    void Register(const UndoActionPtr& action);
    // The same as Register, under the name the plug-in host uses.
    void AddAction(const UndoActionPtr& action) { Register(action); }
    // Leaves one nesting level; true only when this call closed the outermost level. Closing the
    // outermost level turns the pending records into one step (none when there are none).
    bool CloseUndoGroup();
    // Rolls the open group back: every pending record is undone, newest first, and every level is
    // closed at once. Nothing is put back in order here; the document does that. False when no group is
    // open.
    bool CancelGroup();
    // Rolls back the innermost level only: the records made since it was opened are undone, newest
    // first, and that level is closed; the levels around it keep their records. With one level open the
    // same as `CancelGroup`. False when no group is open.
    bool CancelInnermostGroup();
    // The same roll-back, with the level left open (for whoever closes it later): its records are undone
    // and forgotten. False when no group is open.
    bool RollBackInnermostLevel();
    // Adds records to the closed group of that id, after its own, so that they are undone and redone with
    // it: only when no group is open and that group is the newest and the current step. False, keeping
    // nothing, otherwise. The records stand for changes already made; they are announced as such.
    bool AppendToGroup(uint32_t id, std::span<const UndoActionPtr> records);

    // Records of changes just made to the chart where the history stands, with no group open (the host's
    // own work after a step or a command: the file's shape, the order of pieces). They join the steps on
    // either side of this place, so that the place gives the changed chart whichever way it is reached:
    // the step that leads here (the newest one done) takes them after its own records, and the step that
    // leads on from here (the oldest one undone) takes them the other way round before its own (redoing it
    // takes the changes back first). False, keeping nothing, when a group is open or no step leads here or
    // on from here. The records stand for changes already made.
    bool JoinHere(std::span<const UndoActionPtr> records);
    // Marks the closed groups from that id on (`UndoGroup::shapeAfterStep`).
    void ShapeStepsFrom(uint32_t firstId);

    // ---- History ----
    // What the document does around a step of the user's: `Before` the step's records run, `After` they
    // ran (the history then stands past the step). `After` answering false refuses the step, the chart put
    // back as it was before the step. `uncertain`: the step was kept before the chart last changed without
    // a record (see `IsUncertain`).
    class StepFollowUp {
    public:
        virtual ~StepFollowUp() = default;
        virtual void Before(const UndoGroup& /*step*/, bool /*undo*/, bool /*uncertain*/) {}
        virtual bool After(const UndoGroup& step, bool undo, bool uncertain) = 0;
    };

    // One step back or forward; false when there is nothing to undo or redo, or no owner.
    //
    // A step runs only when every one of its records still finds its notes where it left them (see
    // `UndoStepTrial`): a change that kept no record may have moved them since. A step that no longer
    // holds changes nothing and answers false, and it is dropped from the history together with every
    // step beyond it, which could only be reached through it: for an undo the step and all older ones,
    // for a redo the step and all newer ones. With a group open, a step that holds but would leave the
    // open group's own records unable to roll back answers false as well and stays. A step that the
    // follow-up refuses is dropped the same way.
    //
    // Once the chart was changed without a record, a step kept before that change may land on a chart that
    // no place of the history gave (its records give back values and places next to what the change set):
    // taking such a step marks the chart modified until the next save, whatever the place, and every step
    // kept by then counts as such a step from then on. So does a step taken inside an open group that
    // holds records already, once that group ends: its records were taken on the chart of another place.
    bool UndoStep(StepFollowUp* followUp = nullptr);
    bool RedoStep(StepFollowUp* followUp = nullptr);
    // Recomputes the owner's modified flag from the position in the history.
    void UpdateModifiedFlag();
    // Records the current position as the saved one (after a successful save). A save while an open
    // group holds changes wrote those changes too: the chart counts as modified until the next save,
    // whether the group is then closed or rolled back.
    void MarkSavedPosition();
    // A change that keeps no undo record (bookmarks, chart properties): the document counts as modified
    // whatever the position in the history, until the next save.
    void ForceModified();

    // ---- Questions ----
    bool IsGroupOpen() const { return depth_ > 0; }
    // Nesting depth of the open groups; 0 when none is open.
    int32_t GroupDepth() const { return depth_; }
    // The open group holds records (the chart was changed since it was opened).
    bool HasPendingChanges() const { return !pending_.empty(); }
    size_t PendingCount() const { return pending_.size(); }
    bool CanUndo() const { return undoneCount_ < groups_.size(); }
    bool CanRedo() const { return undoneCount_ > 0; }
    // How many of the newest closed groups are undone.
    uint32_t UndoneCount() const { return undoneCount_; }
    // The closed groups, oldest first.
    const std::deque<UndoGroup>& Groups() const { return groups_; }
    // Id of the newest group that is not undone; 0 when there is none.
    uint32_t CurrentGroupId() const;
    // Id of the group that was current at the last save; 0 for the state before any group.
    uint32_t SavedGroupId() const { return savedGroupId_; }
    // Id the next closed group gets.
    uint32_t NextGroupId() const { return nextGroupId_; }
    bool IsForcedModified() const { return forceModified_; }
    // Whether the chart was ever changed while no group was open (a change that left no record): the
    // steps of the history may then land on charts that no edit left.
    bool MetUnrecordedChange() const { return metUnrecordedChange_; }
    // Whether the closed group of that id was kept before the chart last changed without a record (or
    // before such a group was last undone or redone, or before a group ended that held records taken on
    // both sides of a step taken inside it): its records may not give back the chart of its place.
    bool IsUncertain(uint32_t id) const { return id < uncertainBelow_; }
    // Whether the kept records leave the note or event out of the chart, as one that undo or redo can
    // put back: the last record of the steps done (and of the open group) that placed it took it out, or,
    // for one that only undone steps placed, the first of them put it in (redo would). Objects no record
    // placed are not told of.
    bool KeepsOut(const ChuniChartObject* object) const;
    // The changes announced to the owner's chart, with the records that made them.
    const NoteChangeJournal& ChangeJournal() const { return journal_; }
    // While set, the notes named by every record the buffer announces (offered, undone, redone or rolled
    // back) are appended to `notes`; null stops it. Returns the list it replaces.
    NoteChangeList* WatchChangedNotes(NoteChangeList* notes);

    // ---- Per-group records ----
    // The property record of the object in the open group: the same record for every change of the
    // object while the outermost group stays open. Outside a group a fresh record that nothing keeps,
    // so that a later group never takes its before-state from an unrecorded change.
    std::shared_ptr<UndoActionNoteProperty> NotePropertyRecord(const ChuniNotePtr& note);
    std::shared_ptr<UndoActionEventProperty<ChuniChartEventBPMChange>>
    EventPropertyRecord(const ChuniChartEventBPMChangePtr& event);
    std::shared_ptr<UndoActionEventProperty<ChuniChartEventTimeline>>
    EventPropertyRecord(const ChuniChartEventTimelinePtr& event);
    std::shared_ptr<UndoActionEventProperty<ChuniChartEventNoteSpeedModifier>>
    EventPropertyRecord(const ChuniChartEventNoteSpeedModifierPtr& event);

private:
    template <class T>
    std::shared_ptr<UndoActionEventProperty<T>> EventRecord(EventPropertyUndoMap<T>& map,
                                                            const std::shared_ptr<T>& event);
    enum class StepTrial { Holds, NoLongerHolds, BreaksOpenGroup };
    // Whether the records, run as one step (undone newest first, or redone oldest first), hold.
    StepTrial TryStep(const std::vector<UndoActionPtr>& records, bool undo) const;
    // Drops the closed groups [first, last) (a step that no longer holds, and those beyond it); the
    // chart does not change, nor whether it counts as modified, there or at the places of the history
    // left.
    void DropGroups(size_t first, size_t last);
    void ForgetGroupRecords();
    void AnnounceChartChange(std::span<const UndoActionPtr> records);
    // Runs the step at `at` (undone, or redone), with the follow-up; false when it was refused.
    bool TakeStep(size_t at, bool undo, StepFollowUp* followUp);
    // When the outermost group ends (closed, empty or not, or cancelled) after a step was taken inside it
    // while it held records: the history counts as having met a change without a record, every step kept
    // by then as uncertain, and the chart as modified until the next save.
    void SettleStepsTakenInGroup();
    bool ComputeModified() const;
    // The kept records, or the steps done, changed: the objects they leave out are gathered again when
    // next asked for.
    void RecordsChanged() { keptOutKnown_ = false; }

    CTovalundDoc* owner_ = nullptr;
    int32_t depth_ = 0;
    uint32_t undoneCount_ = 0;
    uint32_t savedGroupId_ = 0;
    bool forceModified_ = false;
    bool metUnrecordedChange_ = false;
    // The groups of lower ids are uncertain (`IsUncertain`).
    uint32_t uncertainBelow_ = 0;
    // A step was taken while the open group held records (`SettleStepsTakenInGroup`).
    bool stepTakenInGroup_ = false;
    uint32_t nextGroupId_ = 1;
    std::vector<UndoActionPtr> pending_;
    // For each open level, outermost first: how many pending records there were when it opened.
    std::vector<size_t> levelStarts_;
    // Oldest first. A deque, so that dropping the oldest group costs nothing.
    std::deque<UndoGroup> groups_;
    // The per-group maps, by note id and event object id.
    NotePropertyUndoMap notePropertyUndo_;
    EventPropertyUndoMap<ChuniChartEventBPMChange> bpmPropertyUndo_;
    EventPropertyUndoMap<ChuniChartEventTimeline> timelinePropertyUndo_;
    EventPropertyUndoMap<ChuniChartEventNoteSpeedModifier> speedPropertyUndo_;
    NoteChangeJournal journal_;
    NoteChangeList* watched_ = nullptr;
    // Every object a kept record places, and whether the records leave it out; gathered when asked for
    // after the records changed.
    mutable std::unordered_map<const ChuniChartObject*, bool> keptOut_;
    mutable bool keptOutKnown_ = false;
};
