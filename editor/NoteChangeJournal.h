#pragma once

#include "chart/ChuniChart.h"
#include "editor/UndoActionBase.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

// The changes the undo buffer announces to its chart, with the records that made them, for whoever keeps
// data derived from the note trees (the chart view's index of root notes) and wants to bring it up to
// date by the notes that changed instead of from the whole chart. Every announcement moves the chart's
// edit revision on by one; the journal keeps the records of the latest `kMaxRecords` announced changes
// of the last chart it was told about. Whoever is further behind, or asks about another chart, or about
// a chart whose revision was moved on past the journal, hears that the journal cannot tell.
class NoteChangeJournal {
public:
    static constexpr size_t kMaxRecords = 4096;

    // Announces one change of the chart, made by the records (by running them or by the edit they
    // stand for); moves the chart's edit revision on.
    void Record(const ChuniChartPtr& chart, std::span<const UndoActionPtr> records);

    // Appends the notes changed since the chart stood at `revision`. False when the journal cannot tell:
    // the changes since then are not all kept, or a record cannot name its notes.
    bool ChangesSince(const ChuniChart& chart, uint64_t revision, NoteChangeList& out) const;

private:
    struct Entry {
        uint64_t revision = 0; // the chart's revision right after the change
        UndoActionPtr record;
    };
    void Restart(const ChuniChartPtr& chart, uint64_t revision);

    std::weak_ptr<const ChuniChart> chart_;
    // The journal tells every change after `from_`, up to `last_`, the chart's revision after the last
    // change announced here.
    uint64_t from_ = 0;
    uint64_t last_ = 0;
    std::deque<Entry> entries_; // oldest first
};
