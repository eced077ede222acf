#include "editor/NoteChangeJournal.h"

#include <algorithm>

void NoteChangeJournal::Restart(const ChuniChartPtr& chart, uint64_t revision) {
    entries_.clear();
    chart_ = chart;
    from_ = revision;
    last_ = revision;
}

void NoteChangeJournal::Record(const ChuniChartPtr& chart, std::span<const UndoActionPtr> records) {
    if (!chart) {
        return;
    }
    const uint64_t before = chart->EditRevision();
    // Another chart, or a change announced past the journal since its last one: what it kept no longer
    // leads up to this change.
    // Compared by owner: no reference count is touched on this path, which every recorded change takes.
    const bool sameChart = !chart_.owner_before(chart) && !chart.owner_before(chart_);
    if (!sameChart || before != last_) {
        Restart(chart, before);
    }
    chart->MarkEdited();
    last_ = chart->EditRevision();
    if (records.size() > kMaxRecords) {
        // Too many to keep: the journal tells only what comes after this change.
        Restart(chart, last_);
        return;
    }
    for (const UndoActionPtr& record : records) {
        if (!record) {
            continue;
        }
        // The same record again (one note changed over and over in a drag) is kept once, as the latest.
        if (!entries_.empty() && entries_.back().record == record) {
            entries_.back().revision = last_;
            continue;
        }
        entries_.push_back(Entry{last_, record});
    }
    while (entries_.size() > kMaxRecords) {
        from_ = std::max(from_, entries_.front().revision);
        entries_.pop_front();
    }
}

bool NoteChangeJournal::ChangesSince(const ChuniChart& chart, uint64_t revision, NoteChangeList& out) const {
    if (revision == chart.EditRevision()) {
        return true; // nothing announced since
    }
    if (chart_.lock().get() != &chart || chart.EditRevision() != last_ || revision < from_ ||
        revision > last_) {
        return false;
    }
    auto it = std::upper_bound(entries_.begin(), entries_.end(), revision,
                               [](uint64_t value, const Entry& e) { return value < e.revision; });
    for (; it != entries_.end(); ++it) {
        if (!it->record->ListChangedNotes(out)) {
            return false;
        }
    }
    return true;
}
