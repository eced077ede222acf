#include "ChartTreeRules.h"

#include "NoteCodes.h"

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
} // namespace

const char* FindNoteTreeViolation(const ChuniChart& chart) {
    struct Item {
        const ChuniNote* note;
        const ChuniNote* parent;
        int depth;
    };
    std::vector<Item> stack;
    for (const auto& root : chart.notes) {
        stack.push_back({root.get(), nullptr, 1});
    }
    std::vector<int32_t> ids;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const ChuniNote& n = *item.note;
        const bool hasParent = item.parent != nullptr;
        if (n.parent.lock().get() != item.parent) {
            return "parent link does not match the child list";
        }
        if (item.depth > kMaxNoteDepth) {
            return "note tree too deep";
        }
        if (!NoteKind::IsValid(n.kind)) {
            return "unknown note kind";
        }
        if (n.kind >= NoteKind::TAP && n.kind <= NoteKind::DAMAGE && hasParent) {
            return "ground note below another note";
        }
        const bool begin = n.longAttribute == LongAttribute::BG;
        if ((n.kind == NoteKind::HOLD || n.kind == NoteKind::SLIDE || n.kind == NoteKind::AIRCRUSH) &&
            begin && (hasParent || n.children.empty())) {
            return "long note begin below another note or without pieces";
        }
        if ((n.kind == NoteKind::AIRHOLD || n.kind == NoteKind::AIRSLIDE) && begin && n.children.empty()) {
            return "air long note without pieces";
        }
        if (n.noteId == 0) {
            return "note without id";
        }
        ids.push_back(n.noteId);
        for (size_t i = 0; i < n.children.size(); ++i) {
            if (i > 0 && n.children[i]->tick < n.children[i - 1]->tick) {
                return "children out of tick order";
            }
            stack.push_back({n.children[i].get(), &n, item.depth + 1});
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
    return nullptr;
}
