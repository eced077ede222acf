#pragma once

#include "chart/ChuniNote.h"

#include <vector>

// Visits the note trees of `roots` in list order, each note before its children, descending only into
// notes that are not targets, and calls `visit` for every target. `rootOf` gives the root note (or null)
// of an element of `roots`. Iterative, for trees of any depth.
template <class Roots, class RootOf, class IsTarget, class Visit>
void ForEachTargetNote(const Roots& roots, RootOf rootOf, IsTarget isTarget, Visit visit) {
    std::vector<const ChuniNote*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (const ChuniNote* root = rootOf(*it)) {
            stack.push_back(root);
        }
    }
    while (!stack.empty()) {
        const ChuniNote* note = stack.back();
        stack.pop_back();
        if (isTarget(*note)) {
            visit(*note);
            continue;
        }
        for (auto it = note->children.rbegin(); it != note->children.rend(); ++it) {
            if (*it) {
                stack.push_back(it->get());
            }
        }
    }
}
