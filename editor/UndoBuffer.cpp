#include "editor/UndoBuffer.h"

#include "editor/CTovalundDoc.h"
#include "editor/UndoStepTrial.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

bool UndoActionBase::Undo(CTovalundDoc&) {
    return true;
}

bool UndoActionBase::Redo(CTovalundDoc&) {
    return true;
}

void UndoBuffer::BeginGroup() {
    if (depth_ <= 0) {
        if (!pending_.empty()) {
            RecordsChanged();
        }
        pending_.clear();
        levelStarts_.clear();
        depth_ = 0;
    }
    ++depth_;
    levelStarts_.push_back(pending_.size());
    // The new level records its own changes, so that rolling it back takes back all of them: a record of
    // an outer level is not handed out in it.
    ForgetGroupRecords();
}

void UndoBuffer::Register(const UndoActionPtr& action) {
    if (!action) {
        return;
    }
    // The record stands for a change of the chart, also when it is not kept (no group open) or is
    // already kept (the same object changed again).
    AnnounceChartChange(std::span(&action, 1));
    if (depth_ <= 0) {
        metUnrecordedChange_ = true;
        uncertainBelow_ = nextGroupId_;
        return;
    }
    if (action->registered) {
        return;
    }
    action->registered = true;
    pending_.push_back(action);
    RecordsChanged();
    // The chart on screen is not the saved one from now on.
    if (owner_ != nullptr && !owner_->IsModified()) {
        owner_->SetModifiedFlag(true);
    }
}

bool UndoBuffer::CloseUndoGroup() {
    if (depth_ <= 0) {
        return false;
    }
    --depth_;
    if (!levelStarts_.empty()) {
        levelStarts_.pop_back();
    }
    if (depth_ > 0) {
        // The level's records join the level around it, and so may its later changes.
        return false;
    }
    // The group is over, whoever closes it: a later change of the same object is a record of its own.
    ForgetGroupRecords();
    if (pending_.empty()) {
        SettleStepsTakenInGroup();
        UpdateModifiedFlag();
        return true;
    }
    RecordsChanged();
    // History is linear: a new step discards whatever was undone.
    for (uint32_t i = 0; i < undoneCount_ && !groups_.empty(); ++i) {
        groups_.pop_back();
    }
    groups_.push_back(UndoGroup{nextGroupId_, std::move(pending_)});
    pending_.clear();
    if (groups_.size() > kMaxGroups) {
        groups_.pop_front();
    }
    undoneCount_ = 0;
    ++nextGroupId_;
    SettleStepsTakenInGroup();
    if (owner_ != nullptr) {
        owner_->SetModifiedFlag(forceModified_ || groups_.back().id != savedGroupId_);
    }
    return true;
}

void UndoBuffer::SettleStepsTakenInGroup() {
    if (!stepTakenInGroup_) {
        return;
    }
    stepTakenInGroup_ = false;
    // Records taken before the step run next to what the step set: the place the history stands at may
    // not hold its chart any more, nor the steps on either side give back what they gave, as after a
    // change without a record.
    metUnrecordedChange_ = true;
    uncertainBelow_ = nextGroupId_;
    forceModified_ = true;
}

bool UndoBuffer::CancelGroup() {
    if (depth_ <= 0) {
        return false;
    }
    // Taken out first: the records run with an empty pending list.
    const std::vector<UndoActionPtr> actions = std::move(pending_);
    pending_.clear();
    if (owner_ != nullptr) {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            (*it)->Undo(*owner_);
        }
    }
    depth_ = 0;
    levelStarts_.clear();
    ForgetGroupRecords();
    RecordsChanged();
    AnnounceChartChange(actions);
    SettleStepsTakenInGroup();
    UpdateModifiedFlag();
    return true;
}

bool UndoBuffer::RollBackInnermostLevel() {
    if (depth_ <= 0) {
        return false;
    }
    const size_t start = levelStarts_.empty() ? 0 : std::min(levelStarts_.back(), pending_.size());
    // Taken out first: the records run with the pending list as the outer levels left it.
    std::vector<UndoActionPtr> actions(
        std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(start)),
        std::make_move_iterator(pending_.end()));
    pending_.resize(start);
    if (owner_ != nullptr) {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            (*it)->Undo(*owner_);
        }
    }
    ForgetGroupRecords();
    RecordsChanged();
    AnnounceChartChange(actions);
    UpdateModifiedFlag();
    return true;
}

bool UndoBuffer::CancelInnermostGroup() {
    if (!RollBackInnermostLevel()) {
        return false;
    }
    --depth_;
    if (!levelStarts_.empty()) {
        levelStarts_.pop_back();
    }
    if (depth_ <= 0) {
        SettleStepsTakenInGroup();
    }
    UpdateModifiedFlag();
    return true;
}

bool UndoBuffer::AppendToGroup(uint32_t id, std::span<const UndoActionPtr> records) {
    if (id == 0 || depth_ > 0 || undoneCount_ != 0 || groups_.empty() || groups_.back().id != id) {
        return false;
    }
    UndoGroup& group = groups_.back();
    for (const UndoActionPtr& record : records) {
        if (record && !record->registered) {
            record->registered = true;
            group.actions.push_back(record);
        }
    }
    RecordsChanged();
    AnnounceChartChange(records);
    if (group.id == savedGroupId_) {
        // The saved chart is not this one any more.
        ForceModified();
    }
    return true;
}

bool UndoBuffer::JoinHere(std::span<const UndoActionPtr> records) {
    if (depth_ > 0 || undoneCount_ > groups_.size()) {
        return false;
    }
    const size_t done = groups_.size() - undoneCount_;
    if (done == 0 && undoneCount_ == 0) {
        return false;
    }
    if (done > 0) {
        std::vector<UndoActionPtr>& below = groups_[done - 1].actions;
        for (const UndoActionPtr& record : records) {
            if (record) {
                record->registered = true;
                below.push_back(record);
            }
        }
    }
    if (undoneCount_ > 0) {
        // Redoing the next step starts from the chart as it was before these changes: it takes them back
        // first, newest first.
        std::vector<UndoActionPtr>& above = groups_[done].actions;
        std::vector<UndoActionPtr> reversed;
        reversed.reserve(records.size());
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (*it) {
                reversed.push_back(std::make_shared<UndoActionReversed>(*it));
                reversed.back()->registered = true;
            }
        }
        above.insert(above.begin(), reversed.begin(), reversed.end());
    }
    RecordsChanged();
    AnnounceChartChange(records);
    if (CurrentGroupId() == savedGroupId_) {
        // The chart at this place in the history is not the saved one any more.
        ForceModified();
    }
    return true;
}

void UndoBuffer::ShapeStepsFrom(uint32_t firstId) {
    for (auto it = groups_.rbegin(); it != groups_.rend() && it->id >= firstId; ++it) {
        it->shapeAfterStep = true;
    }
}

NoteChangeList* UndoBuffer::WatchChangedNotes(NoteChangeList* notes) {
    return std::exchange(watched_, notes);
}

UndoBuffer::StepTrial UndoBuffer::TryStep(const std::vector<UndoActionPtr>& records, bool undo) const {
    if (owner_ == nullptr || !owner_->chart) {
        return StepTrial::Holds;
    }
    UndoStepTrial trial(*owner_->chart, records.size() + (depth_ > 0 ? pending_.size() : 0));
    auto holds = [&trial](const UndoActionPtr& record, bool back) {
        return !record || record->Try(trial, back);
    };
    if (undo) {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (!holds(*it, true)) {
                return StepTrial::NoLongerHolds;
            }
        }
    } else {
        for (const UndoActionPtr& record : records) {
            if (!holds(record, false)) {
                return StepTrial::NoLongerHolds;
            }
        }
    }
    if (!trial.LinksEndAtATop()) {
        return StepTrial::NoLongerHolds;
    }
    if (depth_ <= 0 || !trial.MovedAny()) {
        return StepTrial::Holds;
    }
    // The open group is rolled back level by level, innermost first (a cancelled gesture inside it), or
    // all at once: after the step, each of those must still hold.
    for (size_t i = pending_.size(); i-- > 0;) {
        if (!holds(pending_[i], true)) {
            return StepTrial::BreaksOpenGroup;
        }
        if (i == 0 || std::find(levelStarts_.begin(), levelStarts_.end(), i) != levelStarts_.end()) {
            if (!trial.LinksEndAtATop()) {
                return StepTrial::BreaksOpenGroup;
            }
        }
    }
    return StepTrial::Holds;
}

void UndoBuffer::DropGroups(size_t first, size_t last) {
    if (first >= last || last > groups_.size()) {
        return;
    }
    const bool wasModified = ComputeModified();
    // The undone steps are the newest ones: those among the dropped leave the count.
    const size_t firstUndone = groups_.size() - undoneCount_;
    // What becomes of the saved place. Steps done, dropped from the oldest on, leave the place after the
    // last of them as the place the history starts from (0), and the places before it are gone; steps
    // undone take the places after them along.
    const bool droppedDone = first == 0 && last <= firstUndone;
    const bool savedStarts = droppedDone && savedGroupId_ == groups_[last - 1].id;
    bool savedGone = droppedDone && savedGroupId_ == 0;
    for (size_t i = first; i < last && !savedStarts; ++i) {
        savedGone = savedGone || groups_[i].id == savedGroupId_;
    }
    if (last > std::max(first, firstUndone)) {
        undoneCount_ -= static_cast<uint32_t>(last - std::max(first, firstUndone));
    }
    groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(first),
                  groups_.begin() + static_cast<std::ptrdiff_t>(last));
    if (!wasModified) {
        // The chart is still the saved one, wherever the history now stands.
        savedGroupId_ = CurrentGroupId();
    } else if (savedStarts) {
        savedGroupId_ = 0;
    } else if (savedGone) {
        // Saved at a place that is gone: no place the history can reach holds the saved chart (also while
        // an open group holds edits, which would not tell it otherwise).
        forceModified_ = true;
    }
    RecordsChanged();
    // The notes the dropped records kept out of the chart are told afresh.
    AnnounceChartChange({});
    UpdateModifiedFlag();
}

bool UndoBuffer::TakeStep(size_t at, bool undo, StepFollowUp* followUp) {
    const bool uncertain = groups_[at].id < uncertainBelow_;
    if (followUp != nullptr) {
        followUp->Before(groups_[at], undo, uncertain);
    }
    undo ? ++undoneCount_ : --undoneCount_;
    RecordsChanged();
    // Hold the group's records while they run: a record may not outlive its own step otherwise.
    const std::vector<UndoActionPtr> actions = groups_[at].actions;
    if (undo) {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            (*it)->Undo(*owner_);
        }
    } else {
        for (const auto& action : actions) {
            action->Redo(*owner_);
        }
    }
    AnnounceChartChange(actions);
    if (followUp != nullptr && !followUp->After(groups_[at], undo, uncertain)) {
        // The chart is as it was before the step: so is the history, but for the steps this one leads to.
        undo ? --undoneCount_ : ++undoneCount_;
        RecordsChanged();
        // Any note may have changed back.
        const UndoActionPtr unknown = std::make_shared<UndoActionBase>();
        AnnounceChartChange(std::span(&unknown, 1));
        return false;
    }
    if (uncertain) {
        // The chart here may not be the one this place gave before, nor the saved one; and the steps on
        // either side may not give back what they gave.
        uncertainBelow_ = nextGroupId_;
        forceModified_ = true;
    }
    if (depth_ > 0 && !pending_.empty()) {
        // The open group's records were taken on the chart of the place this step left (see
        // `SettleStepsTakenInGroup`).
        stepTakenInGroup_ = true;
    }
    UpdateModifiedFlag();
    return true;
}

bool UndoBuffer::UndoStep(StepFollowUp* followUp) {
    if (undoneCount_ >= groups_.size() || owner_ == nullptr) {
        return false;
    }
    const size_t at = groups_.size() - undoneCount_ - 1;
    switch (TryStep(groups_[at].actions, true)) {
    case StepTrial::NoLongerHolds:
        DropGroups(0, at + 1);
        return false;
    case StepTrial::BreaksOpenGroup:
        return false;
    case StepTrial::Holds:
        break;
    }
    if (!TakeStep(at, true, followUp)) {
        DropGroups(0, at + 1);
        return false;
    }
    return true;
}

bool UndoBuffer::RedoStep(StepFollowUp* followUp) {
    if (undoneCount_ == 0 || owner_ == nullptr) {
        return false;
    }
    const size_t at = groups_.size() - undoneCount_;
    switch (TryStep(groups_[at].actions, false)) {
    case StepTrial::NoLongerHolds:
        DropGroups(at, groups_.size());
        return false;
    case StepTrial::BreaksOpenGroup:
        return false;
    case StepTrial::Holds:
        break;
    }
    if (!TakeStep(at, false, followUp)) {
        DropGroups(at, groups_.size());
        return false;
    }
    return true;
}

uint32_t UndoBuffer::CurrentGroupId() const {
    if (undoneCount_ >= groups_.size()) {
        return 0;
    }
    return groups_[groups_.size() - undoneCount_ - 1].id;
}

bool UndoBuffer::ComputeModified() const {
    if (forceModified_ || (depth_ > 0 && !pending_.empty())) {
        return true;
    }
    if (groups_.empty()) {
        return false;
    }
    return CurrentGroupId() != savedGroupId_;
}

void UndoBuffer::UpdateModifiedFlag() {
    if (owner_ == nullptr) {
        return;
    }
    owner_->SetModifiedFlag(ComputeModified());
}

void UndoBuffer::MarkSavedPosition() {
    savedGroupId_ = CurrentGroupId();
    // The file holds the open group's changes, which no step of the history stands for yet.
    forceModified_ = depth_ > 0 && !pending_.empty();
    UpdateModifiedFlag();
}

bool UndoBuffer::KeepsOut(const ChuniChartObject* object) const {
    if (object == nullptr) {
        return false;
    }
    if (!keptOutKnown_) {
        keptOut_.clear();
        const size_t done = groups_.size() - std::min<size_t>(undoneCount_, groups_.size());
        // The steps done and the open group, in order: the last record that placed an object decides.
        auto follow = [this](const std::vector<UndoActionPtr>& records) {
            for (const UndoActionPtr& record : records) {
                if (const ChuniChartObject* placed = record ? record->PlacedObject() : nullptr) {
                    keptOut_[placed] = record->TakesOut();
                }
            }
        };
        for (size_t i = 0; i < done; ++i) {
            follow(groups_[i].actions);
        }
        follow(pending_);
        // The undone steps, in order: an object none of the above placed is where the first of them
        // found it (out when that record put it in).
        for (size_t i = done; i < groups_.size(); ++i) {
            for (const UndoActionPtr& record : groups_[i].actions) {
                if (const ChuniChartObject* placed = record ? record->PlacedObject() : nullptr) {
                    keptOut_.emplace(placed, !record->TakesOut());
                }
            }
        }
        keptOutKnown_ = true;
    }
    const auto it = keptOut_.find(object);
    return it != keptOut_.end() && it->second;
}

void UndoBuffer::ForceModified() {
    forceModified_ = true;
    UpdateModifiedFlag();
}

void UndoBuffer::AnnounceChartChange(std::span<const UndoActionPtr> records) {
    if (owner_ != nullptr && owner_->chart) {
        journal_.Record(owner_->chart, records);
    }
    if (watched_ != nullptr) {
        for (const UndoActionPtr& record : records) {
            if (record) {
                record->ListChangedNotes(*watched_);
            }
        }
    }
}

void UndoBuffer::ForgetGroupRecords() {
    notePropertyUndo_.clear();
    bpmPropertyUndo_.clear();
    timelinePropertyUndo_.clear();
    speedPropertyUndo_.clear();
}

std::shared_ptr<UndoActionNoteProperty> UndoBuffer::NotePropertyRecord(const ChuniNotePtr& note) {
    if (depth_ <= 0 || !note) {
        return std::make_shared<UndoActionNoteProperty>();
    }
    auto& slot = notePropertyUndo_[note->noteId];
    // Two notes that share an id (ids are drawn by the chart, but plug-ins and pastes may bring others)
    // never share a record.
    if (!slot || (slot->captured && slot->target != note)) {
        slot = std::make_shared<UndoActionNoteProperty>();
    }
    return slot;
}

template <class T>
std::shared_ptr<UndoActionEventProperty<T>> UndoBuffer::EventRecord(EventPropertyUndoMap<T>& map,
                                                                    const std::shared_ptr<T>& event) {
    if (depth_ <= 0 || !event) {
        return std::make_shared<UndoActionEventProperty<T>>();
    }
    auto& slot = map[event->objectId];
    if (!slot || (slot->captured && slot->target != event)) {
        slot = std::make_shared<UndoActionEventProperty<T>>();
    }
    return slot;
}

std::shared_ptr<UndoActionEventProperty<ChuniChartEventBPMChange>>
UndoBuffer::EventPropertyRecord(const ChuniChartEventBPMChangePtr& event) {
    return EventRecord(bpmPropertyUndo_, event);
}

std::shared_ptr<UndoActionEventProperty<ChuniChartEventTimeline>>
UndoBuffer::EventPropertyRecord(const ChuniChartEventTimelinePtr& event) {
    return EventRecord(timelinePropertyUndo_, event);
}

std::shared_ptr<UndoActionEventProperty<ChuniChartEventNoteSpeedModifier>>
UndoBuffer::EventPropertyRecord(const ChuniChartEventNoteSpeedModifierPtr& event) {
    return EventRecord(speedPropertyUndo_, event);
}
