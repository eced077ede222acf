#include "plugin/PluginNoteTree.h"

#include "chart/ChuniChart.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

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
    if (parent == child) {
        return true;
    }
    // Up from the parent along the parent links. A note held in a children list always links to the
    // note that holds it (every edit that puts it there sets the link), so a parent that lies below the
    // child is found this way too, and only the parent's ancestors are walked, never the child's whole
    // tree: hanging a long chain below a new note costs nothing. Links that run in a circle (no edit makes
    // one) count as a loop; they are told apart from a long way up without remembering the notes passed
    // (a marker that jumps ahead at every power of two).
    ChuniNotePtr marker = parent;
    size_t power = 1;
    size_t steps = 0;
    for (ChuniNotePtr up = parent->parent.lock(); up; up = up->parent.lock()) {
        if (up == child || up == marker) {
            return true;
        }
        if (++steps == power) {
            marker = up;
            power *= 2;
            steps = 0;
        }
    }
    return false;
}

bool IsKeptOutOfChart(const CTovalundDoc& doc, const ChuniNotePtr& note, bool withDescendants) {
    const UndoBuffer& undo = *doc.undoBuffer;
    if (!note || undo.IsGroupOpen()) {
        return false;
    }
    // The note, and the notes it hangs below (a parent link counts only while the parent holds the
    // note): a tree the records left out takes its pieces with it.
    for (ChuniNotePtr n = note; n;) {
        if (undo.KeepsOut(n.get())) {
            return true;
        }
        ChuniNotePtr up = n->parent.lock();
        n = up && Holds(up->children, n) ? std::move(up) : nullptr;
    }
    bool kept = false;
    if (withDescendants) {
        ForEachNoteRecursive(
            note->children, [&undo, &kept](const ChuniNotePtr& n) { kept = kept || undo.KeepsOut(n.get()); });
    }
    return kept;
}
