#pragma once

#include "chart/ChuniChart.h"
#include "chart/RootListLookup.h"
#include "editor/UndoActionBase.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The undo records of notes and events.

// Inserting a note: undo detaches it again (from its parent, else from the root notes), redo puts the
// same note back.
class UndoActionNoteInsert : public UndoActionBase {
public:
    static constexpr size_t kNoPlace = RootListLookup::kNoPlace;

    // Binds the record to the note, to the parent it has now and to its place among that parent's
    // children; call before the note is detached (a deletion) or once it is attached (an insertion).
    void SetNote(const ChuniNotePtr& target);
    // The same for a note held by `holder`, whatever the note's own parent link names.
    void SetNoteIn(const ChuniNotePtr& target, const ChuniNotePtr& holder);
    // For an insertion of a note that had no place but may name a parent all the same (a child taken out
    // goes on naming the parent it left): the link it had just before, which undo gives back. Without it,
    // undo leaves the link as the insertion set it.
    void KeepLinkBefore(const std::weak_ptr<ChuniNote>& link) {
        linkBefore_ = link;
        relinks_ = true;
    }

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    bool ListChangedNotes(NoteChangeList& out) const override;
    bool ChangesEvents() const override { return false; }
    const ChuniChartObject* PlacedObject() const override { return note.get(); }
    bool Try(UndoStepTrial& trial, bool undo) const override;

    ChuniNotePtr note;
    ChuniNotePtr parent;
    // The note's place among the parent's children, as the record last found it there or left it: the note
    // goes back to that place, so that the pieces keep their order, those of equal ticks too. None for a
    // root (the root list keeps its order through `UndoActionRootPlaces`), or when no place is known: the
    // note then joins the children in tick order.
    size_t place = kNoPlace;

protected:
    void Attach(CTovalundDoc& doc);
    void Detach(CTovalundDoc& doc);

private:
    std::weak_ptr<ChuniNote> linkBefore_;
    bool relinks_ = false;
};

// Deleting a note: the insert record with undo and redo exchanged.
class UndoActionNoteDelete : public UndoActionNoteInsert {
public:
    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    bool TakesOut() const override { return true; }
    bool Try(UndoStepTrial& trial, bool undo) const override;
};

// Where the roots that an edit takes out of the chart's root list stood, so that undo puts each back in
// its place rather than at the list's end. Recorded before the records that take the roots out: undo runs
// it after they have put the roots back (at the list's end) and moves them to their places, all in one
// pass over the list; redo runs it before they take them out again and moves them to the list's end, the
// one they take first last, where each is found at once.
class UndoActionRootPlaces : public UndoActionBase {
public:
    // A root the edit takes out, in the order its records take them; answers its entry.
    size_t Add(const ChuniNotePtr& root) {
        roots_.push_back(root);
        places_.push_back(UndoActionNoteInsert::kNoPlace);
        return roots_.size() - 1;
    }
    // The place the root of the entry holds in the list just before it leaves it.
    void SetPlace(size_t entry, size_t place) { places_[entry] = place; }
    // Notes the places the roots hold in the list now, just before they leave it (`RootListLookup`).
    void TakePlaces(const ChuniNoteList& roots);

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    bool ListChangedNotes(NoteChangeList& out) const override;
    bool ChangesEvents() const override { return false; }

private:
    // Whether the records left the roots as undo or redo leave them and the record expects them (the roots
    // at the list's end, last one first; or at their places): then no lookup by note is needed.
    bool AtListEnd(const ChuniNoteList& list) const;
    bool AtTheirPlaces(const ChuniNoteList& list) const;

    ChuniNoteList roots_;
    std::vector<size_t> places_; // by root, as `roots_`
};

// The record of the place of one root that an edit is about to take out of the list.
std::shared_ptr<UndoActionRootPlaces> RootPlaceOf(const ChuniNoteList& roots, const ChuniNotePtr& root);

// The order of a note's children, put back by undo and set by redo: the children the record names take
// the places where such children stand, in the order before (undo) or after (redo); others stay.
class UndoActionChildOrder : public UndoActionBase {
public:
    UndoActionChildOrder(ChuniNotePtr parent, ChuniNoteList before, ChuniNoteList after)
        : parent_(std::move(parent)), before_(std::move(before)), after_(std::move(after)) {}

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    bool ListChangedNotes(NoteChangeList& out) const override;
    bool ChangesEvents() const override { return false; }

private:
    ChuniNotePtr parent_;
    ChuniNoteList before_;
    ChuniNoteList after_;
};

// Puts the notes of `list` that `order` names into its order, in the places they hold: the named notes take
// the places where named notes stand, in the order's order; every other note keeps its place.
void ArrangeNotes(ChuniNoteList& list, const ChuniNoteList& order);

// The order of the chart's root notes, put back by undo or by redo (one of the two, so that a pair of
// these around other records gives the order before them on undo and the order after them on redo): the
// roots the record names take the places where such roots stand then, in the record's order; every other
// root keeps its place, and no root is added or taken out.
class UndoActionRootOrder : public UndoActionBase {
public:
    enum class When { OnUndo, OnRedo };
    UndoActionRootOrder(When when, ChuniNoteList order) : when_(when), order_(std::move(order)) {}

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    // The places of roots change, which data kept by the roots' places cannot follow note by note.
    bool ListChangedNotes(NoteChangeList&) const override { return false; }
    // No tree changes, only the places of roots in the list.
    bool ListChangedTrees(NoteChangeList&) const override { return true; }
    bool ChangesEvents() const override { return false; }

private:
    When when_;
    ChuniNoteList order_;
};

// A record the other way round: its undo is the other record's redo and its redo the other's undo. For
// changes made after a step was undone, which undoing the step again makes again, and redoing it takes
// back first.
class UndoActionReversed : public UndoActionBase {
public:
    explicit UndoActionReversed(UndoActionPtr record) : record_(std::move(record)) {}

    bool Undo(CTovalundDoc& doc) override { return record_->Redo(doc); }
    bool Redo(CTovalundDoc& doc) override { return record_->Undo(doc); }
    bool ListChangedNotes(NoteChangeList& out) const override { return record_->ListChangedNotes(out); }
    bool ListChangedTrees(NoteChangeList& out) const override { return record_->ListChangedTrees(out); }
    bool ChangesEvents() const override { return record_->ChangesEvents(); }
    const ChuniChartObject* PlacedObject() const override { return record_->PlacedObject(); }
    bool TakesOut() const override { return !record_->TakesOut(); }
    bool Try(UndoStepTrial& trial, bool undo) const override { return record_->Try(trial, !undo); }

private:
    UndoActionPtr record_;
};

// The eleven property values of a note that undo restores (never its id, children or parent).
struct NoteSnapshot {
    int32_t kind = 0;
    int32_t longAttribute = 0;
    int32_t direction = 0;
    int32_t extraFlag = 0;
    int32_t crushColour = 0;
    int32_t x = 0;
    int32_t width = 1;
    int32_t height = 80;
    int32_t tick = 0;
    int32_t timeline = 0;
    int32_t crushInterval = 0;

    static NoteSnapshot Of(const ChuniNote& note);
    void ApplyTo(ChuniNote& note) const;
    bool operator==(const NoteSnapshot&) const = default;
};

// A change of a note's values: the state before the first change of the group and after the last.
class UndoActionNoteProperty : public UndoActionBase {
public:
    // Only the first call binds the note and keeps its values.
    void CaptureBefore(const ChuniNotePtr& note);
    // Every call replaces the after-state.
    void CaptureAfter(const ChuniNote& note);

    bool Undo(CTovalundDoc& doc) override;
    bool Redo(CTovalundDoc& doc) override;
    bool ListChangedNotes(NoteChangeList& out) const override;
    bool ChangesEvents() const override { return false; }

    ChuniNotePtr target;
    bool captured = false;
    bool hasAfter = false;
    NoteSnapshot before;
    NoteSnapshot after;
};

// Access to the list of each event kind and its add operation.
template <class T>
struct ChartEventList;

template <>
struct ChartEventList<ChuniChartEventBPMChange> {
    static auto& Of(ChuniChart& chart) { return chart.bpmEvents; }
    static void Add(ChuniChart& chart, const ChuniChartEventBPMChangePtr& e) { chart.AddBPMChange(e); }
};
template <>
struct ChartEventList<ChuniChartEventTimeline> {
    static auto& Of(ChuniChart& chart) { return chart.timelineEvents; }
    static void Add(ChuniChart& chart, const ChuniChartEventTimelinePtr& e) { chart.AddTimelineEvent(e); }
};
template <>
struct ChartEventList<ChuniChartEventNoteSpeedModifier> {
    static auto& Of(ChuniChart& chart) { return chart.noteSpeedEvents; }
    static void Add(ChuniChart& chart, const ChuniChartEventNoteSpeedModifierPtr& e) {
        chart.AddNoteSpeedModifier(e);
    }
};
template <>
struct ChartEventList<ChuniChartEventBeatChange> {
    static auto& Of(ChuniChart& chart) { return chart.beatEvents; }
    static void Add(ChuniChart& chart, const ChuniChartEventBeatChangePtr& e) { chart.AddBeatChange(e); }
};
template <>
struct ChartEventList<ChuniChartEventMeasBreaker> {
    static auto& Of(ChuniChart& chart) { return chart.measBreakers; }
    static void Add(ChuniChart& chart, const ChuniChartEventMeasBreakerPtr& e) { chart.AddMeasBreaker(e); }
};

// Removes the first event of T's list whose object id equals the event's; the rest keep their order.
template <class T>
bool RemoveEventById(ChuniChart& chart, const T& event) {
    auto& list = ChartEventList<T>::Of(chart);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->objectId == event.objectId) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

ChuniChart* ChartOf(CTovalundDoc& doc);

// Inserting an event: undo removes it from its list by object id, redo adds it back (a duplicate
// position is refused by the chart and then skipped).
template <class T>
class UndoActionEventInsert : public UndoActionBase {
public:
    explicit UndoActionEventInsert(std::shared_ptr<T> e = nullptr) : event(std::move(e)) {}

    bool Undo(CTovalundDoc& doc) override {
        Remove(doc);
        return true;
    }
    bool Redo(CTovalundDoc& doc) override {
        Add(doc);
        return true;
    }
    bool ListChangedNotes(NoteChangeList&) const override { return true; }
    const ChuniChartObject* PlacedObject() const override { return event.get(); }

    std::shared_ptr<T> event;

protected:
    void Remove(CTovalundDoc& doc) {
        if (ChuniChart* chart = ChartOf(doc); chart != nullptr && event) {
            RemoveEventById(*chart, *event);
        }
    }
    void Add(CTovalundDoc& doc) {
        if (ChuniChart* chart = ChartOf(doc); chart != nullptr && event) {
            ChartEventList<T>::Add(*chart, event);
        }
    }
};

// Deleting an event: the insert record with undo and redo exchanged.
template <class T>
class UndoActionEventDelete : public UndoActionEventInsert<T> {
public:
    using UndoActionEventInsert<T>::UndoActionEventInsert;
    bool TakesOut() const override { return true; }
    bool Undo(CTovalundDoc& doc) override {
        this->Add(doc);
        return true;
    }
    bool Redo(CTovalundDoc& doc) override {
        this->Remove(doc);
        return true;
    }
};

// A change of an event's values: before the first change of the group and after the last.
template <class T>
class UndoActionEventProperty : public UndoActionBase {
public:
    UndoActionEventProperty() : before(ChuniChartObject::create<T>()), after(ChuniChartObject::create<T>()) {}

    // Only the first call binds the event and keeps its values.
    void CaptureBefore(const std::shared_ptr<T>& e) {
        if (captured || !e) {
            return;
        }
        target = e;
        e->CopyTo(*before);
        captured = true;
    }
    // Every call replaces the after-state.
    void CaptureAfter(const T& e) {
        e.CopyTo(*after);
        hasAfter = true;
    }

    bool Undo(CTovalundDoc&) override {
        if (captured && target) {
            before->CopyTo(*target);
        }
        return true;
    }
    bool Redo(CTovalundDoc&) override {
        if (hasAfter && target) {
            after->CopyTo(*target);
        }
        return true;
    }
    bool ListChangedNotes(NoteChangeList&) const override { return true; }

    std::shared_ptr<T> target;
    bool captured = false;
    bool hasAfter = false;
    std::shared_ptr<T> before;
    std::shared_ptr<T> after;
};

// Per-group maps: one property record per object and group.
using NotePropertyUndoMap = std::unordered_map<int32_t, std::shared_ptr<UndoActionNoteProperty>>;
template <class T>
using EventPropertyUndoMap = std::unordered_map<int32_t, std::shared_ptr<UndoActionEventProperty<T>>>;

// The record stored under the id, or a new empty one stored under it.
std::shared_ptr<UndoActionNoteProperty> FindOrCreateNotePropertyUndo(NotePropertyUndoMap& map,
                                                                     int32_t noteId);

template <class T>
std::shared_ptr<UndoActionEventProperty<T>> FindOrCreateEventPropertyUndo(EventPropertyUndoMap<T>& map,
                                                                          int32_t eventId) {
    auto& slot = map[eventId];
    if (!slot) {
        slot = std::make_shared<UndoActionEventProperty<T>>();
    }
    return slot;
}
