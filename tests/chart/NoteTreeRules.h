#pragma once

#include "ChuniChart.h"
#include "NoteCodes.h"

#include <string>
#include <vector>

// Checks the rules every chart must satisfy after a reader has filled it; returns a description of the
// first broken rule, or an empty string. Written independently of the readers: tests and fuzz targets
// use it to judge them.
//  - a child's parent link points to the note that holds it; roots have none;
//  - children are sorted by tick; no tree is deeper than kMaxNoteDepth;
//  - TAP, ExTAP, FLICK and DAMAGE have no parent;
//  - HOLD, SLIDE and AIR-CRUSH begin notes have no parent and at least one child;
//  - AIR-HOLD and AIR-SLIDE begin notes have at least one child;
//  - a later piece of a long note (a long-note kind, role other than BG) stands below a begin note of
//    its own kind.
inline std::string CheckNoteTreeRules(const ChuniChart& chart) {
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
    const auto isLongKind = [](int32_t k) {
        return k == NoteKind::HOLD || k == NoteKind::SLIDE || k == NoteKind::AIRHOLD ||
               k == NoteKind::AIRSLIDE || k == NoteKind::AIRCRUSH;
    };
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const ChuniNote& n = *item.note;
        const std::string where = " (kind " + std::to_string(n.kind) + ", role " +
                                  std::to_string(n.longAttribute) + ", tick " + std::to_string(n.tick) +
                                  ", depth " + std::to_string(item.depth) + ")";
        if (item.depth > kMaxNoteDepth) {
            return "tree deeper than the limit" + where;
        }
        const auto linked = n.parent.lock();
        if (linked.get() != item.parent) {
            return "parent link does not match the holder" + where;
        }
        const bool hasParent = item.parent != nullptr;
        const bool isBegin = n.longAttribute == LongAttribute::BG;
        switch (n.kind) {
        case NoteKind::TAP:
        case NoteKind::ExTAP:
        case NoteKind::FLICK:
        case NoteKind::DAMAGE:
            if (hasParent) {
                return "tap-like note with a parent" + where;
            }
            break;
        case NoteKind::HOLD:
        case NoteKind::SLIDE:
        case NoteKind::AIRCRUSH:
            if (isBegin && (hasParent || n.children.empty())) {
                return "ground or crush begin note with a parent or without pieces" + where;
            }
            break;
        case NoteKind::AIRHOLD:
        case NoteKind::AIRSLIDE:
            if (isBegin && n.children.empty()) {
                return "air begin note without pieces" + where;
            }
            break;
        default:
            break;
        }
        if (isLongKind(n.kind) && !isBegin) {
            if (!hasParent || item.parent->kind != n.kind ||
                item.parent->longAttribute != LongAttribute::BG) {
                return "long-note piece not below a begin note of its kind" + where;
            }
        }
        for (size_t i = 0; i < n.children.size(); ++i) {
            if (!n.children[i]) {
                return "empty child pointer" + where;
            }
            if (i > 0 && n.children[i]->tick < n.children[i - 1]->tick) {
                return "children out of tick order" + where;
            }
            stack.push_back({n.children[i].get(), &n, item.depth + 1});
        }
    }
    return {};
}

// Number of notes at every depth.
inline size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}
