#pragma once

// Whether the chart's notes stand each in one place and no parent links run in a circle, told without a
// walk that a broken tree could send round for ever: every note is visited once, and a note met again
// ends the look.

#include "chart/ChuniChart.h"

#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The first fault found, or an empty string: a note reached twice from the roots (in two places, or below
// itself), a child whose parent link names another note, a root with a parent link, or a note among
// `alsoHeld` (notes a plug-in holds, in the chart or not) whose parent links lead round in a circle.
inline std::string FindTreeFault(const ChuniChart& chart, const std::vector<ChuniNotePtr>& alsoHeld = {}) {
    std::ostringstream fault;
    std::unordered_map<const ChuniNote*, const ChuniNote*> holderOf; // null for a root
    std::vector<const ChuniNote*> stack;
    for (const ChuniNotePtr& root : chart.notes) {
        if (!holderOf.emplace(root.get(), nullptr).second) {
            fault << "note #" << root->noteId << " is a root twice, or a root and a child";
            return fault.str();
        }
        if (root->parent.lock()) {
            fault << "root #" << root->noteId << " has a parent link";
            return fault.str();
        }
        stack.push_back(root.get());
    }
    while (!stack.empty()) {
        const ChuniNote* note = stack.back();
        stack.pop_back();
        for (const ChuniNotePtr& child : note->children) {
            if (!holderOf.emplace(child.get(), note).second) {
                fault << "note #" << child->noteId << " is reached a second time, below #" << note->noteId;
                return fault.str();
            }
            if (child->parent.lock().get() != note) {
                fault << "note #" << child->noteId << " below #" << note->noteId
                      << " links to another parent";
                return fault.str();
            }
            stack.push_back(child.get());
        }
    }
    // Up from every held note; a note whose way up is known to end is not walked again.
    std::unordered_set<const ChuniNote*> endsAtATop;
    for (const ChuniNotePtr& held : alsoHeld) {
        std::unordered_set<const ChuniNote*> passed;
        for (const ChuniNote* n = held.get(); n != nullptr && endsAtATop.count(n) == 0;) {
            if (!passed.insert(n).second) {
                fault << "the parent links above #" << held->noteId << " run in a circle";
                return fault.str();
            }
            n = n->parent.lock().get();
        }
        endsAtATop.insert(passed.begin(), passed.end());
    }
    return {};
}
