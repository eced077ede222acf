#pragma once

#include "chart/ChuniNote.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The root notes of a chart by the tick span of their whole tree (the note and all its descendants), so
// that drawing and hit testing find the trees that meet a range of ticks without walking the chart.
// Each entry keeps its root note alive; an index built from a list that has changed since only gives
// stale answers, never dangling ones.
//
// `Build` indexes a whole list. `Update` follows an edit of a few notes instead: the trees it touched
// are measured again, roots that left the list are dropped and roots appended to it are added, at a cost
// that follows the edit rather than the chart. Its answers are those of an index built afresh from the
// list; where it cannot be sure of that (the edit touched too many notes, or the list does not read as
// the changes say) it answers false, and the caller builds the index again.
class NoteSpanIndex {
public:
    struct Entry {
        ChuniNotePtr note;
        int64_t order = 0; // sorts as the entries' notes stand in the list
        int32_t low = 0;   // lowest tick in the tree
        int32_t high = 0;  // highest tick in the tree
    };

    // An edit that touches more notes than this (roots and pieces named by its records) is not followed
    // note by note; nor are more changed trees than this kept beside the sorted entries.
    static constexpr size_t kMaxUpdateNotes = 16384;
    static constexpr size_t kMaxLooseEntries = 4096;
    // The most roots put back into the list (not at its end) that one update follows.
    static constexpr size_t kMaxPutBack = 64;

    void Build(const ChuniNoteList& roots);
    // Brings an index built from `roots` (and updated since) up to date with the list as it stands now,
    // given the notes changed since: `changed`, whose trees' spans may differ, and `rootsInOrOut`, which
    // may have been appended to or taken out of the list, or put back into it. Relies on the list changing
    // only that way: new roots appended at its end, roots taken out from anywhere, a few put back anywhere
    // (an undo gives a root it took out its place again), the others keeping their order. False when the
    // index cannot follow; it must then be built again before it is asked.
    bool Update(const ChuniNoteList& roots, std::span<const ChuniNotePtr> changed,
                std::span<const ChuniNotePtr> rootsInOrOut);
    void Clear();
    bool Empty() const { return liveCount_ == 0; }
    size_t Size() const { return liveCount_; }

    // Appends the roots whose tree span meets low..high (inclusive), in list order.
    void Query(int64_t low, int64_t high, std::vector<const Entry*>& out) const;

    // Lowest and highest tick of a note's tree; walks without recursion.
    static void TreeSpan(const ChuniNote& note, int32_t& low, int32_t& high);

private:
    // Where a root's entry lies: index into `sorted_` when at least 0, else -1 - index into `loose_`.
    class Locations {
    public:
        void Reset(size_t expected);
        int32_t* Find(const ChuniNote* note);
        bool Insert(const ChuniNote* note, int32_t location);
        void Erase(const ChuniNote* note);

    private:
        struct Slot {
            const ChuniNote* key = nullptr;
            int32_t value = 0;
        };
        size_t Home(const ChuniNote* note) const;
        std::vector<Slot> slots_;
        size_t count_ = 0;
    };

    void Collect(size_t node, size_t begin, size_t end, size_t limit, int64_t low,
                 std::vector<const Entry*>& out) const;
    void Measure(const ChuniNote& note, int32_t& low, int32_t& high);
    void RemoveEntry(const ChuniNote* note, int32_t location);
    bool AddLoose(const ChuniNotePtr& note, int64_t order);
    // The order key of an indexed root; false for a root the index does not hold.
    bool OrderOf(const ChuniNote* note, int64_t& order);
    // Where the roots taken in or out (`unsure_`) stand in the list before its appended end (`kept`):
    // positions by `unsure_`, none for a root not there. False when they are too many to look for.
    bool FindUnsure(const ChuniNoteList& roots, size_t kept, std::vector<size_t>& at) const;

    std::vector<Entry> sorted_;    // sorted by low; a taken-out entry holds no note
    std::vector<int32_t> maxHigh_; // segment tree of the highest `high` over ranges of sorted_
    std::vector<Entry> loose_;     // entries added or measured again since the last build, in no order
    Locations locations_;
    size_t liveCount_ = 0;
    int64_t nextOrder_ = 0;  // the order key of the next appended root
    bool updatable_ = false; // built from a list that changes can be followed on
    // Scratch of Measure and Update, kept to spare allocations.
    std::vector<const ChuniNote*> walk_;
    std::vector<ChuniNotePtr> candidates_;
    std::vector<ChuniNotePtr> unsure_;
    std::vector<ChuniNotePtr> suffix_;
    std::vector<ChuniNotePtr> suffixSorted_;
};
