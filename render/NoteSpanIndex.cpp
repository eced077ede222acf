#include "render/NoteSpanIndex.h"

#include <algorithm>
#include <limits>

void NoteSpanIndex::TreeSpan(const ChuniNote& note, int32_t& low, int32_t& high) {
    low = note.tick;
    high = note.tick;
    std::vector<const ChuniNote*> stack{&note};
    while (!stack.empty()) {
        const ChuniNote* n = stack.back();
        stack.pop_back();
        low = std::min(low, n->tick);
        high = std::max(high, n->tick);
        for (const auto& child : n->children) {
            if (child) {
                stack.push_back(child.get());
            }
        }
    }
}

void NoteSpanIndex::Clear() {
    entries_.clear();
    maxHigh_.clear();
}

void NoteSpanIndex::Build(const ChuniNoteList& roots) {
    Clear();
    entries_.reserve(roots.size());
    const size_t count = std::min(roots.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    for (size_t i = 0; i < count; ++i) {
        if (!roots[i]) {
            continue;
        }
        Entry e;
        e.note = roots[i];
        e.order = static_cast<int32_t>(i);
        TreeSpan(*e.note, e.low, e.high);
        entries_.push_back(std::move(e));
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.low != b.low ? a.low < b.low : a.order < b.order;
    });
    // An implicit segment tree: node 1 covers all entries, node k's children are 2k and 2k+1.
    size_t size = 1;
    while (size < entries_.size()) {
        size *= 2;
    }
    maxHigh_.assign(2 * size, std::numeric_limits<int32_t>::min());
    for (size_t i = 0; i < entries_.size(); ++i) {
        maxHigh_[size + i] = entries_[i].high;
    }
    for (size_t k = size - 1; k >= 1; --k) {
        maxHigh_[k] = std::max(maxHigh_[2 * k], maxHigh_[2 * k + 1]);
    }
}

void NoteSpanIndex::Collect(size_t node, size_t begin, size_t end, size_t limit, int64_t low,
                            std::vector<const Entry*>& out) const {
    if (begin >= limit || maxHigh_[node] < low) {
        return;
    }
    if (end - begin == 1) {
        out.push_back(&entries_[begin]);
        return;
    }
    const size_t middle = begin + (end - begin) / 2;
    Collect(2 * node, begin, middle, limit, low, out);
    Collect(2 * node + 1, middle, end, limit, low, out);
}

void NoteSpanIndex::Query(int64_t low, int64_t high, std::vector<const Entry*>& out) const {
    if (entries_.empty() || high < low) {
        return;
    }
    // Entries whose tree starts at or before `high`; among them those that reach `low`.
    const auto limitIt = std::upper_bound(entries_.begin(), entries_.end(), high,
                                          [](int64_t value, const Entry& e) { return value < e.low; });
    const size_t limit = static_cast<size_t>(limitIt - entries_.begin());
    const size_t first = out.size();
    Collect(1, 0, maxHigh_.size() / 2, limit, low, out);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
}
