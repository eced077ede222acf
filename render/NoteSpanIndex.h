#pragma once

#include "chart/ChuniNote.h"

#include <cstdint>
#include <vector>

// The root notes of a chart by the tick span of their whole tree (the note and all its descendants), so
// that drawing and hit testing find the trees that meet a range of ticks without walking the chart.
// Each entry keeps its root note alive; an index built from a list that has changed since only gives
// stale answers, never dangling ones.
class NoteSpanIndex {
public:
    struct Entry {
        ChuniNotePtr note;
        int32_t order = 0; // position in the list the index was built from
        int32_t low = 0;   // lowest tick in the tree
        int32_t high = 0;  // highest tick in the tree
    };

    void Build(const ChuniNoteList& roots);
    void Clear();
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

    // Appends the roots whose tree span meets low..high (inclusive), in list order.
    void Query(int64_t low, int64_t high, std::vector<const Entry*>& out) const;

    // Lowest and highest tick of a note's tree; walks without recursion.
    static void TreeSpan(const ChuniNote& note, int32_t& low, int32_t& high);

private:
    void Collect(size_t node, size_t begin, size_t end, size_t limit, int64_t low,
                 std::vector<const Entry*>& out) const;

    std::vector<Entry> entries_;   // sorted by low
    std::vector<int32_t> maxHigh_; // segment tree of the highest `high` over ranges of entries_
};
