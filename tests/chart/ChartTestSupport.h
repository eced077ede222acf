/*
 * Builds notes and events with defaults for tests, converts between hexadecimal text and bytes,
 * and renders notes, events and extras as plain text. Charts can then be compared with string
 * equality, and a failure shows a readable diff. ExpectSameChart joins these renderings with the
 * header, cursor tick and export path checks.
 */
#pragma once

#include "base/TextHelpers.h"
#include "chart/ChuniChart.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// Builders and comparisons shared by the chart format tests.

inline ChuniNotePtr Note(int32_t kind, int32_t role, int32_t tick, int32_t x = 0, int32_t width = 4,
                         int32_t height = 80) {
    // Defaults give a note at x 0, width 4 and height 80 unless the caller overrides them.
    return MakeNote(kind, role, tick, x, width, height);
}

// Adds `child` below `parent` and returns the child.
inline ChuniNotePtr Child(const ChuniNotePtr& parent, const ChuniNotePtr& child) {
    parent->AddChild(child);
    return child;
}

template <class T>
std::shared_ptr<T> Event() {
    return ChuniChartObject::create<T>();
}

// Bytes from hexadecimal digits. Spaces and line breaks are ignored, and so is everything from a '|' to
// the end of its line (room for a comment on each line of a fixture).
inline std::string Hex(std::string_view digits) {
    // pending holds the first digit of a pair until its second arrives; -1 means no digit is
    // waiting. An odd digit left over at the end is dropped.
    std::string out;
    int pending = -1;
    bool comment = false;
    for (char c : digits) {
        // A '|' turns skipping on and a line break turns it off. So "0A | note\n1B" gives the two
        // bytes 0x0A and 0x1B.
        if (c == '|' || c == '\n') {
            comment = c == '|';
            continue;
        }
        if (comment) {
            continue;
        }
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        }
        // Non-hex characters, spaces included, are skipped without breaking a pair, so "A B" gives
        // the single byte 0xAB.
        if (v < 0) {
            continue;
        }
        if (pending < 0) {
            pending = v;
        } else {
            // For example "7f" gives 7*16+15 = 127.
            out.push_back(static_cast<char>(pending * 16 + v));
            pending = -1;
        }
    }
    return out;
}

// Writes two lowercase digits per byte, with no separators.
inline std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned keeps b >> 4 within 0..15 for bytes of 0x80 and above, so the
    // index stays inside the digit table.
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// The values of a note and, in order, of its whole subtree, one line per note with its depth.
inline std::string DescribeNotes(const ChuniNoteList& notes) {
    std::string out;
    std::vector<std::pair<const ChuniNote*, int>> stack;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        stack.emplace_back(it->get(), 0);
    }
    while (!stack.empty()) {
        // The pair is copied out before pop_back, because the top element is destroyed by the pop.
        auto [n, depth] = stack.back();
        stack.pop_back();
        out += std::string(static_cast<size_t>(depth), '.');
        // Eleven fields, each followed by a space. Depth is shown as leading dots.
        for (int32_t v : {n->kind, n->longAttribute, n->direction, n->extraFlag, n->crushColour, n->x,
                          n->width, n->height, n->tick, n->timeline, n->crushInterval}) {
            out += std::to_string(v) + ' ';
        }
        out += '\n';
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
            stack.emplace_back(it->get(), depth + 1);
        }
    }
    return out;
}

// Kind, role and tick of every note (and its height, when asked), one line each, with a dot per level
// below the root.
inline std::string NoteOutline(const ChuniNoteList& roots, bool heights = false) {
    // Depth is counted by following parent links up to a root, not taken from the traversal. A
    // note whose parent link is expired prints as depth 0 even inside a subtree.
    std::string out;
    ForEachNoteRecursive(roots, [&out, heights](const ChuniNotePtr& n) {
        int depth = 0;
        for (auto p = n->parent.lock(); p; p = p->parent.lock()) {
            ++depth;
        }
        out += std::string(static_cast<size_t>(depth), '.') + std::to_string(n->kind) + "." +
               std::to_string(n->longAttribute) + "@" + std::to_string(n->tick);
        if (heights) {
            out += " h" + std::to_string(n->height);
        }
        out += "\n";
    });
    return out;
}

// Groups events by type (beat, BPM, timeline, note speed), each in its list's current order, so a
// difference in order shows as a difference in text.
inline std::string DescribeEvents(const ChuniChart& c) {
    std::string out;
    for (const auto& e : c.beatEvents) {
        out += "beat " + std::to_string(e->measure) + ' ' + std::to_string(e->numerator) + '/' +
               std::to_string(e->denominator) + '\n';
    }
    for (const auto& e : c.bpmEvents) {
        out += "bpm " + std::to_string(e->tick) + ' ' + std::to_string(e->bpm) + '\n';
    }
    for (const auto& e : c.timelineEvents) {
        out += "til " + std::to_string(e->timeline) + ' ' + std::to_string(e->tick) + ' ' +
               std::to_string(e->speed) + '\n';
    }
    for (const auto& e : c.noteSpeedEvents) {
        out += "smod " + std::to_string(e->tick) + ' ' + std::to_string(e->speed) + '\n';
    }
    return out;
}

// Renders measure breakers, reference images and bookmarks. Wide strings are converted to UTF-8,
// and the bookmark id is printed as a hex GUID.
inline std::string DescribeExtras(const ChuniChart& c) {
    std::string out;
    for (const auto& e : c.measBreakers) {
        out += "mbkm " + std::to_string(e->measure) + '\n';
    }
    for (const auto& e : c.referenceImages) {
        out += "rimg " + std::to_string(e->tick) + ' ' + std::to_string(e->length) + ' ' +
               WideToUtf8(e->path) + '\n';
    }
    for (const auto& b : c.bookmarks) {
        out += "bmrk " + WideToUtf8(GuidToHexString(b.id)) + ' ' + std::to_string(b.tick) + ' ' +
               WideToUtf8(b.caption) + ' ';
        for (uint8_t v : b.colour) {
            out += std::to_string(v) + ' ';
        }
        out += '\n';
    }
    return out;
}

// Everything the binary file keeps.
inline void ExpectSameChart(const ChuniChart& expected, const ChuniChart& actual) {
    // The header is compared as a whole with ==. Title and comment are then compared again as
    // UTF-8 strings, so a mismatch there prints readable values.
    EXPECT_TRUE(expected.header == actual.header);
    EXPECT_EQ(WideToUtf8(expected.header.title), WideToUtf8(actual.header.title));
    EXPECT_EQ(WideToUtf8(expected.header.comment), WideToUtf8(actual.header.comment));
    EXPECT_EQ(expected.cursorTick, actual.cursorTick);
    EXPECT_EQ(WideToUtf8(expected.exportPath), WideToUtf8(actual.exportPath));
    EXPECT_EQ(DescribeEvents(expected), DescribeEvents(actual));
    EXPECT_EQ(DescribeExtras(expected), DescribeExtras(actual));
    EXPECT_EQ(DescribeNotes(expected.notes), DescribeNotes(actual.notes));
}
