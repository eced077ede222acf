/*
 * Sorts each note's children by tick in every tree under the given roots, walking depth-first with
 * one explicit stack instead of recursion, so deep trees cost no stack frames.
 */
#include "chart/ChuniChartTvxcReadSupport.h"

#include <algorithm>
#include <vector>

void SortAllChildrenByTick(const ChuniNoteList& roots) {
    std::vector<ChuniNote*> stack;
    stack.reserve(64);
    for (const auto& root : roots) {
        stack.push_back(root.get());
        while (!stack.empty()) {
            ChuniNote* note = stack.back();
            stack.pop_back();
            auto& children = note->children;
            if (children.empty()) {
                continue;
            }
            const auto byTick = [](const ChuniNotePtr& a, const ChuniNotePtr& b) {
                return a->tick < b->tick;
            };
            // Lists already in order, such as ticks 0, 480, 480, are left untouched; the stable
            // sort keeps equal ticks in appended order.
            if (!std::is_sorted(children.begin(), children.end(), byTick)) {
                std::stable_sort(children.begin(), children.end(), byTick);
            }
            for (const auto& child : children) {
                stack.push_back(child.get());
            }
        }
    }
}
