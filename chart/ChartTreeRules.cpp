#include "chart/ChartTreeRules.h"

#include "chart/NoteKinds.h"

#include <algorithm>
#include <vector>

namespace {
template <class List, class Key>
bool SortedBy(const List& list, Key key) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (key(*list[i]) < key(*list[i - 1])) {
            return false;
        }
    }
    return true;
}

const char* BrokenRule(const ChuniNote& n, const ChuniNote* parent, int depth) {
    const bool hasParent = parent != nullptr;
    const bool begin = n.longAttribute == LongAttribute::BG;
    if (n.parent.lock().get() != parent) {
        return "parent link does not match the child list";
    }
    if (depth > kMaxNoteDepth) {
        return "note tree too deep";
    }
    if (IsGroundKind(n.kind) && hasParent) {
        return "ground note below another note";
    }
    if (IsRootLongKind(n.kind) && begin && (hasParent || n.children.empty())) {
        return "long note begin below another note or without pieces";
    }
    if (IsStandingLongKind(n.kind) && begin && n.children.empty()) {
        return "air long note without pieces";
    }
    if (IsLongKind(n.kind) && !begin &&
        (!hasParent || parent->kind != n.kind || parent->longAttribute != LongAttribute::BG)) {
        return "long-note piece not below a begin note of its kind";
    }
    if (n.noteId == 0) {
        return "note without id";
    }
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (!n.children[i]) {
            return "empty child pointer";
        }
        if (i > 0 && n.children[i]->tick < n.children[i - 1]->tick) {
            return "children out of tick order";
        }
    }
    return nullptr;
}
} // namespace

std::string FindNoteTreeViolation(const ChuniChart& chart) {
    struct Item {
        const ChuniNote* note;
        const ChuniNote* parent;
        int depth;
    };
    std::vector<Item> stack;
    for (const auto& root : chart.notes) {
        if (!root) {
            return "empty root pointer";
        }
        stack.push_back({root.get(), nullptr, 1});
    }
    std::vector<int32_t> ids;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const ChuniNote& n = *item.note;
        if (const char* broken = BrokenRule(n, item.parent, item.depth)) {
            return std::string(broken) + " (kind " + std::to_string(n.kind) + ", role " +
                   std::to_string(n.longAttribute) + ", tick " + std::to_string(n.tick) + ", depth " +
                   std::to_string(item.depth) + ")";
        }
        ids.push_back(n.noteId);
        for (const auto& child : n.children) {
            stack.push_back({child.get(), &n, item.depth + 1});
        }
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        return "note id used twice";
    }
    auto tick = [](const auto& e) { return e.tick; };
    if (!SortedBy(chart.bpmEvents, tick) || !SortedBy(chart.timelineEvents, tick) ||
        !SortedBy(chart.noteSpeedEvents, tick) ||
        !SortedBy(chart.beatEvents, [](const auto& e) { return e.measure; })) {
        return "event list not sorted";
    }
    return {};
}
