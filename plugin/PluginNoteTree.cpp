#include "plugin/PluginNoteTree.h"

#include "chart/ChuniChart.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Whether `candidate` is `note` or lies below it.
bool IsInTree(const ChuniNotePtr& note, const ChuniNotePtr& candidate) {
    if (note == candidate) {
        return true;
    }
    bool found = false;
    ForEachNoteRecursive(note->children, [&](const ChuniNotePtr& n) { found = found || n == candidate; });
    return found;
}

bool Holds(const ChuniNoteList& list, const ChuniNotePtr& note) {
    return std::find(list.begin(), list.end(), note) != list.end();
}

} // namespace

bool HasPlace(const ChuniChart& chart, const ChuniNotePtr& note) {
    if (const ChuniNotePtr parent = note->parent.lock(); parent && Holds(parent->children, note)) {
        return true;
    }
    return Holds(chart.notes, note);
}

bool WouldMakeLoop(const ChuniNotePtr& parent, const ChuniNotePtr& child) {
    if (IsInTree(child, parent)) {
        return true;
    }
    std::unordered_set<const ChuniNote*> seen;
    for (ChuniNotePtr up = parent->parent.lock(); up; up = up->parent.lock()) {
        if (up == child || !seen.insert(up.get()).second) {
            return true;
        }
    }
    return false;
}
