#include "render/NoteSpanIndex.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {
constexpr int32_t kNoHigh = std::numeric_limits<int32_t>::min();
// Order keys of neighbouring roots lie this far apart, so that roots put back between them find keys.
constexpr int64_t kOrderGap = int64_t{1} << 20;
constexpr size_t kNotInList = std::numeric_limits<size_t>::max();
// Parent links followed from a changed note up to its root; deeper means a broken tree.
constexpr size_t kMaxDepth = 4096;

bool Before(const ChuniNotePtr& a, const ChuniNotePtr& b) {
    return std::less<const ChuniNote*>()(a.get(), b.get());
}

void SpanOf(const ChuniNote& note, int32_t& low, int32_t& high, std::vector<const ChuniNote*>& walk) {
    low = note.tick;
    high = note.tick;
    walk.clear();
    walk.push_back(&note);
    while (!walk.empty()) {
        const ChuniNote* n = walk.back();
        walk.pop_back();
        low = std::min(low, n->tick);
        high = std::max(high, n->tick);
        for (const auto& child : n->children) {
            if (child) {
                walk.push_back(child.get());
            }
        }
    }
}

bool Holds(const std::vector<ChuniNotePtr>& sorted, const ChuniNote* note) {
    const auto it =
        std::lower_bound(sorted.begin(), sorted.end(), note, [](const ChuniNotePtr& a, const ChuniNote* b) {
            return std::less<const ChuniNote*>()(a.get(), b);
        });
    return it != sorted.end() && it->get() == note;
}
} // namespace

// ---- Locations: an open-addressing table from root note to entry, linear probing ----

void NoteSpanIndex::Locations::Reset(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) {
        capacity *= 2;
    }
    slots_.assign(capacity, Slot{});
    count_ = 0;
}

size_t NoteSpanIndex::Locations::Home(const ChuniNote* note) const {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(note) >> 4) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (slots_.size() - 1);
}

int32_t* NoteSpanIndex::Locations::Find(const ChuniNote* note) {
    if (slots_.empty() || note == nullptr) {
        return nullptr;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(note);; i = (i + 1) & mask) {
        if (slots_[i].key == note) {
            return &slots_[i].value;
        }
        if (slots_[i].key == nullptr) {
            return nullptr;
        }
    }
}

bool NoteSpanIndex::Locations::Insert(const ChuniNote* note, int32_t location) {
    if (note == nullptr) {
        return false;
    }
    if (slots_.empty() || (count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        Reset(count_ + 1);
        for (const Slot& slot : old) {
            if (slot.key != nullptr) {
                Insert(slot.key, slot.value);
            }
        }
    }
    const size_t mask = slots_.size() - 1;
    size_t i = Home(note);
    for (; slots_[i].key != nullptr; i = (i + 1) & mask) {
        if (slots_[i].key == note) {
            return false;
        }
    }
    slots_[i] = Slot{note, location};
    ++count_;
    return true;
}

void NoteSpanIndex::Locations::Erase(const ChuniNote* note) {
    if (slots_.empty() || note == nullptr) {
        return;
    }
    const size_t mask = slots_.size() - 1;
    size_t hole = Home(note);
    while (slots_[hole].key != note) {
        if (slots_[hole].key == nullptr) {
            return;
        }
        hole = (hole + 1) & mask;
    }
    // Backward shift: each later key of the run that may live in the hole moves into it.
    for (size_t next = (hole + 1) & mask; slots_[next].key != nullptr; next = (next + 1) & mask) {
        const size_t home = Home(slots_[next].key);
        const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!staysPut) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --count_;
}

// ---- Index ----

void NoteSpanIndex::TreeSpan(const ChuniNote& note, int32_t& low, int32_t& high) {
    std::vector<const ChuniNote*> walk;
    SpanOf(note, low, high, walk);
}

void NoteSpanIndex::Measure(const ChuniNote& note, int32_t& low, int32_t& high) {
    SpanOf(note, low, high, walk_);
}

void NoteSpanIndex::Clear() {
    sorted_.clear();
    maxHigh_.clear();
    loose_.clear();
    locations_.Reset(0);
    liveCount_ = 0;
    nextOrder_ = 0;
    updatable_ = false;
}

void NoteSpanIndex::Build(const ChuniNoteList& roots) {
    Clear();
    const size_t count = std::min(roots.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    updatable_ = count == roots.size();
    sorted_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!roots[i]) {
            updatable_ = false; // the list cannot be told from the changes alone
            continue;
        }
        Entry e;
        e.note = roots[i];
        e.order = static_cast<int64_t>(i) * kOrderGap;
        Measure(*e.note, e.low, e.high);
        sorted_.push_back(std::move(e));
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
        return a.low != b.low ? a.low < b.low : a.order < b.order;
    });
    // An implicit segment tree: node 1 covers all entries, node k's children are 2k and 2k+1.
    size_t size = 1;
    while (size < sorted_.size()) {
        size *= 2;
    }
    maxHigh_.assign(2 * size, kNoHigh);
    for (size_t i = 0; i < sorted_.size(); ++i) {
        maxHigh_[size + i] = sorted_[i].high;
    }
    for (size_t k = size - 1; k >= 1; --k) {
        maxHigh_[k] = std::max(maxHigh_[2 * k], maxHigh_[2 * k + 1]);
    }
    locations_.Reset(sorted_.size() + kMaxLooseEntries);
    for (size_t i = 0; i < sorted_.size(); ++i) {
        // A root listed twice cannot be followed by its changes.
        updatable_ = locations_.Insert(sorted_[i].note.get(), static_cast<int32_t>(i)) && updatable_;
    }
    liveCount_ = sorted_.size();
    nextOrder_ = static_cast<int64_t>(count) * kOrderGap;
}

void NoteSpanIndex::RemoveEntry(const ChuniNote* note, int32_t location) {
    if (location >= 0) {
        const auto at = static_cast<size_t>(location);
        sorted_[at].note.reset();
        size_t node = maxHigh_.size() / 2 + at;
        maxHigh_[node] = kNoHigh;
        for (node /= 2; node >= 1; node /= 2) {
            maxHigh_[node] = std::max(maxHigh_[2 * node], maxHigh_[2 * node + 1]);
        }
    } else {
        const auto at = static_cast<size_t>(-1 - static_cast<int64_t>(location));
        if (at + 1 != loose_.size()) {
            loose_[at] = std::move(loose_.back());
            *locations_.Find(loose_[at].note.get()) = static_cast<int32_t>(-1 - static_cast<int64_t>(at));
        }
        loose_.pop_back();
    }
    locations_.Erase(note);
    --liveCount_;
}

bool NoteSpanIndex::AddLoose(const ChuniNotePtr& note, int64_t order) {
    Entry e;
    e.note = note;
    e.order = order;
    Measure(*note, e.low, e.high);
    loose_.push_back(std::move(e));
    ++liveCount_;
    return locations_.Insert(note.get(), static_cast<int32_t>(-static_cast<int64_t>(loose_.size())));
}

bool NoteSpanIndex::Update(const ChuniNoteList& roots, std::span<const ChuniNotePtr> changed,
                           std::span<const ChuniNotePtr> rootsInOrOut) {
    if (!updatable_ || maxHigh_.empty() || changed.size() + rootsInOrOut.size() > kMaxUpdateNotes) {
        return false;
    }
    // The notes whose entries may be out of date: every indexed root above a changed note (a root is
    // normally the top of its tree, but a list may hold a note that is also a piece) and the top of its
    // tree, which may be a root the index does not hold yet.
    candidates_.clear();
    unsure_.clear();
    for (const ChuniNotePtr& note : rootsInOrOut) {
        if (!note || !note->parent.expired()) {
            return false; // taken in or out of the list, yet a piece of a tree now
        }
        unsure_.push_back(note);
        candidates_.push_back(note);
    }
    for (const ChuniNotePtr& note : changed) {
        ChuniNotePtr current = note;
        for (size_t depth = 0; current; ++depth) {
            ChuniNotePtr up = current->parent.lock();
            if (!up || locations_.Find(current.get()) != nullptr) {
                candidates_.push_back(current);
            }
            if (depth > kMaxDepth) {
                return false;
            }
            current = std::move(up);
        }
    }
    std::sort(candidates_.begin(), candidates_.end(), Before);
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    std::sort(unsure_.begin(), unsure_.end(), Before);
    if (loose_.size() + candidates_.size() > kMaxLooseEntries) {
        return false;
    }

    // Roots appended since: the list ends in notes of the changes (new roots go to its end; those already
    // there that the changes name may share that end, and keep their order when they move to new keys).
    suffix_.clear();
    size_t kept = roots.size();
    for (; kept > 0 && roots[kept - 1] && Holds(candidates_, roots[kept - 1].get()); --kept) {
        suffix_.push_back(roots[kept - 1]);
        if (suffix_.size() > candidates_.size()) {
            return false; // a note listed twice
        }
    }
    // Before them stands a root the index holds, or one taken in or out (put back into its place);
    // anything else came into the list untold.
    if (kept > 0 && (!roots[kept - 1] || (locations_.Find(roots[kept - 1].get()) == nullptr &&
                                          !Holds(unsure_, roots[kept - 1].get())))) {
        return false;
    }
    std::vector<ChuniNotePtr>& suffixSorted = suffixSorted_;
    suffixSorted.assign(suffix_.begin(), suffix_.end());
    std::sort(suffixSorted.begin(), suffixSorted.end(), Before);
    if (std::adjacent_find(suffixSorted.begin(), suffixSorted.end()) != suffixSorted.end()) {
        return false;
    }
    if (suffix_.size() >
        static_cast<size_t>((std::numeric_limits<int64_t>::max() - nextOrder_) / kOrderGap)) {
        return false;
    }

    // Roots taken in or out that the index holds and that are not at the list's end are either still in
    // their place or gone; the length of the list tells which, when they all share one fate. When it does
    // not (some went and some stayed, or roots were put back into places inside the list), one pass over
    // the list finds where each of them stands.
    size_t leaving = 0;
    size_t unsureHeld = 0;
    // Roots taken in or out that the index does not hold, not at the list's end: gone again, or put back.
    size_t unsureNew = 0;
    for (const ChuniNotePtr& c : candidates_) {
        if (locations_.Find(c.get()) == nullptr) {
            unsureNew += Holds(unsure_, c.get()) && !Holds(suffixSorted, c.get()) ? 1 : 0;
            continue;
        }
        const bool atEnd = Holds(suffixSorted, c.get());
        const bool unsure = Holds(unsure_, c.get());
        leaving += atEnd || unsure ? 1 : 0;
        unsureHeld += unsure && !atEnd ? 1 : 0;
    }
    const int64_t stayed = static_cast<int64_t>(roots.size()) - static_cast<int64_t>(liveCount_ - leaving) -
                           static_cast<int64_t>(suffix_.size());
    const bool toldByLength = unsureNew == 0 && (stayed == 0 || stayed == static_cast<int64_t>(unsureHeld));
    std::vector<size_t> at;
    if (!toldByLength && !FindUnsure(roots, kept, at)) {
        return false;
    }
    auto stays = [&](const ChuniNote* note) {
        if (toldByLength) {
            return stayed != 0;
        }
        const auto it = std::lower_bound(unsure_.begin(), unsure_.end(), note,
                                         [](const ChuniNotePtr& a, const ChuniNote* b) {
                                             return std::less<const ChuniNote*>()(a.get(), b);
                                         });
        return at[static_cast<size_t>(it - unsure_.begin())] != kNotInList;
    };

    for (const ChuniNotePtr& c : candidates_) {
        int32_t* found = locations_.Find(c.get());
        if (found == nullptr) {
            continue; // not a root the index holds; an appended or put-back one comes below
        }
        const int32_t location = *found;
        const bool atEnd = Holds(suffixSorted, c.get());
        if (atEnd || (Holds(unsure_, c.get()) && !stays(c.get()))) {
            RemoveEntry(c.get(), location);
            continue;
        }
        // Still in its place in the list: measured again, keeping its order.
        if (location < 0) {
            Entry& e = loose_[static_cast<size_t>(-1 - static_cast<int64_t>(location))];
            Measure(*c, e.low, e.high);
            continue;
        }
        int32_t low = 0;
        int32_t high = 0;
        Measure(*c, low, high);
        const Entry& e = sorted_[static_cast<size_t>(location)];
        if (e.low != low || e.high != high) {
            const int64_t order = e.order;
            RemoveEntry(c.get(), location);
            if (!AddLoose(c, order)) {
                return false;
            }
        }
    }
    // Put back into places inside the list, first to last: each takes an order between those of the
    // roots around it (the ones after it that are put back too are passed over).
    if (!toldByLength) {
        std::vector<std::pair<size_t, ChuniNotePtr>> putBack;
        for (size_t i = 0; i < unsure_.size(); ++i) {
            if (at[i] != kNotInList && locations_.Find(unsure_[i].get()) == nullptr) {
                putBack.emplace_back(at[i], unsure_[i]);
            }
        }
        std::sort(putBack.begin(), putBack.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [place, note] : putBack) {
            int64_t before = std::numeric_limits<int64_t>::min() / 2;
            for (size_t q = place; q-- > 0;) {
                if (roots[q] && OrderOf(roots[q].get(), before)) {
                    break;
                }
            }
            int64_t after = nextOrder_;
            for (size_t q = place + 1; q < kept; ++q) {
                if (roots[q] && OrderOf(roots[q].get(), after)) {
                    break;
                }
            }
            if (after - before < 2 || !AddLoose(note, before + (after - before) / 2)) {
                return false;
            }
        }
    }
    for (auto it = suffix_.rbegin(); it != suffix_.rend(); ++it) {
        if (!AddLoose(*it, nextOrder_)) {
            return false;
        }
        nextOrder_ += kOrderGap;
    }
    return liveCount_ == roots.size();
}

bool NoteSpanIndex::OrderOf(const ChuniNote* note, int64_t& order) {
    const int32_t* found = locations_.Find(note);
    if (found == nullptr) {
        return false;
    }
    order = *found >= 0 ? sorted_[static_cast<size_t>(*found)].order
                        : loose_[static_cast<size_t>(-1 - static_cast<int64_t>(*found))].order;
    return true;
}

bool NoteSpanIndex::FindUnsure(const ChuniNoteList& roots, size_t kept, std::vector<size_t>& at) const {
    if (unsure_.size() > kMaxPutBack) {
        return false;
    }
    at.assign(unsure_.size(), kNotInList);
    size_t left = unsure_.size();
    for (size_t i = 0; i < kept && left > 0; ++i) {
        const ChuniNote* note = roots[i].get();
        const auto it = std::lower_bound(unsure_.begin(), unsure_.end(), note,
                                         [](const ChuniNotePtr& a, const ChuniNote* b) {
                                             return std::less<const ChuniNote*>()(a.get(), b);
                                         });
        if (it != unsure_.end() && it->get() == note) {
            size_t& place = at[static_cast<size_t>(it - unsure_.begin())];
            if (place != kNotInList) {
                return false; // listed twice
            }
            place = i;
            --left;
        }
    }
    return true;
}

void NoteSpanIndex::Collect(size_t node, size_t begin, size_t end, size_t limit, int64_t low,
                            std::vector<const Entry*>& out) const {
    if (begin >= limit || maxHigh_[node] < low) {
        return;
    }
    if (end - begin == 1) {
        if (sorted_[begin].note) {
            out.push_back(&sorted_[begin]);
        }
        return;
    }
    const size_t middle = begin + (end - begin) / 2;
    Collect(2 * node, begin, middle, limit, low, out);
    Collect(2 * node + 1, middle, end, limit, low, out);
}

void NoteSpanIndex::Query(int64_t low, int64_t high, std::vector<const Entry*>& out) const {
    if (liveCount_ == 0 || high < low) {
        return;
    }
    const size_t first = out.size();
    // Entries whose tree starts at or before `high`; among them those that reach `low`.
    const auto limitIt = std::upper_bound(sorted_.begin(), sorted_.end(), high,
                                          [](int64_t value, const Entry& e) { return value < e.low; });
    const size_t limit = static_cast<size_t>(limitIt - sorted_.begin());
    if (!maxHigh_.empty()) {
        Collect(1, 0, maxHigh_.size() / 2, limit, low, out);
    }
    for (const Entry& e : loose_) {
        if (e.low <= high && e.high >= low) {
            out.push_back(&e);
        }
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
}
