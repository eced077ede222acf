#pragma once

// Odd chart text: random note trees of any shape, as TVCF text, with values a chart file does not keep here
// and there (lanes, widths and colours outside 0..255, heights outside 0..65535 tenths or no number), fields
// that do not begin with a number (read as 0), and note lines of which no note is built (a kind without a
// letter, a letter that names no kind, too few fields for the text's version). Every note line names a note
// of its own, whose timeline is its number in the text, so that a test can tell which notes a reader kept.
// Beside each text stands its twin: the same lines with every lane, width, colour and height a chart file
// keeps, so that the twin's reading shows which notes have a place in a chart file and where.

#include "chart/ChartTreeRules.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChart.h"
#include "chart/NoteKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Lane and width fields and what the chart text gives for them: the digits at its start, after blanks, and
// 0 when there are none.
inline const std::pair<const char*, int32_t> kLaneFieldsAsRead[] = {
    {"4", 4}, {" 4", 4}, {"4 ", 4}, {"4abc", 4}, {"0x4", 0}, {"", 0}, {"x", 0},
};

struct OddNoteLine {
    int depth = 0;
    char letter = 't';
    const char* role = "N";
    int32_t tick = 0;
    std::string lane = "0";
    std::string width = "4";
    std::string height = "8.0";
    int32_t colour = 0;
    // The fields the line has (at most eleven): too few for the text's version, and no note is built.
    int fields = 11;
    // A line of the header section stands before this one, inside the notes section, where it names nothing.
    bool strayBefore = false;
    // The lane and the width as read, for whether a chart file keeps them (lanes judged unmirrored).
    int64_t laneValue = 0;
    int64_t widthValue = 4;
    // The tenths the height gives, NaN for no number.
    double tenths = 80.0;
};

struct OddChartText {
    int version = 3;
    std::vector<OddNoteLine> lines; // the note with timeline i + 1 is lines[i]

    // Whether the note's lane (mirrored when asked), width or colour (read from version 2 on) is one a chart
    // file does not keep.
    bool HasUnkeptValues(size_t index, bool mirrored = false) const {
        const OddNoteLine& l = lines[index];
        if ((version >= 2 && (l.colour < 0 || l.colour > kMaxStoredCode)) || l.widthValue < 0 ||
            l.widthValue > kMaxStoredLaneOrWidth) {
            return true;
        }
        // A lane is an int32; a mirrored lane is 16 - width - lane in wrapping arithmetic.
        const auto lane32 = static_cast<int32_t>(l.laneValue);
        const int32_t lane =
            mirrored ? static_cast<int32_t>(static_cast<uint32_t>(16) - static_cast<uint32_t>(l.widthValue) -
                                            static_cast<uint32_t>(lane32))
                     : lane32;
        return lane < 0 || lane > kMaxStoredLaneOrWidth;
    }
    // Whether the height read is one a chart file does not keep (held when the note stays).
    bool HeightIsHeld(size_t index) const {
        const double t = lines[index].tenths;
        return std::isnan(t) || std::trunc(t) < 0.0 || std::trunc(t) > kMaxStoredHeight;
    }
    // The height the note takes, held where it is held.
    int32_t HeightRead(size_t index) const {
        const double t = lines[index].tenths;
        if (std::isnan(t)) {
            return 80;
        }
        return std::trunc(t) < 0.0                ? 0
               : std::trunc(t) > kMaxStoredHeight ? kMaxStoredHeight
                                                  : static_cast<int32_t>(t);
    }

    // Whether the line is one of which a reader builds no note whatever stands around it.
    bool IsUnread(size_t index) const {
        const OddNoteLine& l = lines[index];
        return std::string("tefdhsaHSCc").find(l.letter) == std::string::npos ||
               l.fields < (version >= 2 ? 10 : 9);
    }

    // The height the note takes, as text that gives it without holding it.
    std::string TwinHeight(size_t index) const {
        const int32_t h = HeightRead(index);
        return std::to_string(h / 10) + "." + std::to_string(h % 10);
    }

    // The text; the twin's keeps every lane (mirrored, when the text is to be pasted mirrored), width and
    // colour a chart file keeps and has 0, 1 and 0 for the others, and every height as the note takes it, so
    // that an AIR-HOLD begin of another height than 80 is an AIR-SLIDE in both.
    std::string Text(bool twin = false, bool mirrored = false) const {
        std::string text = "TVCF0\nVERSION\t" + std::to_string(version) +
                           "\nFMTVER\t1\nBEGIN\tHEADER\nBPM\t0\t150.0\nBEGIN\tNOTES\n";
        for (size_t i = 0; i < lines.size(); ++i) {
            const OddNoteLine& l = lines[i];
            const bool fix = twin && HasUnkeptValues(i, mirrored);
            if (l.strayBefore) {
                text += "SPDMOD\t0\t2.0\n";
            }
            const std::string fields[] = {std::string(static_cast<size_t>(l.depth), '.') + l.letter,
                                          l.role,
                                          "U",
                                          "N",
                                          std::to_string(l.tick),
                                          fix ? "0" : l.lane,
                                          fix ? "1" : l.width,
                                          twin ? TwinHeight(i) : l.height,
                                          std::to_string(i + 1),
                                          std::to_string(fix ? 0 : l.colour),
                                          "0"};
            for (int f = 0; f < l.fields; ++f) {
                text += (f == 0 ? "" : "\t") + fields[f];
            }
            text += "\n";
        }
        return text;
    }
};

// A random odd chart text: trees of the shapes the editor makes and trees of any kind below any kind,
// lines now and then deeper than their place, and odd values.
inline OddChartText RandomOddChartText(std::mt19937& random) {
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    OddChartText chart;
    chart.version = 1 + pick(3);
    auto add = [&](int depth, char letter, const char* role, int32_t tick) {
        OddNoteLine l;
        l.depth = depth;
        l.letter = letter;
        l.role = role;
        l.tick = tick;
        // Lanes and widths: mostly in the field, some a chart file keeps beyond it, some it does not keep,
        // some fields that do not begin with a number or do not end with it.
        auto value = [&](std::string& text, int64_t& number, int64_t usual) {
            switch (pick(40)) {
            case 0:
                number = -1 - pick(300);
                break;
            case 1:
                number = 256 + pick(2000);
                break;
            case 2:
                number = 2147483647;
                break;
            case 3: {
                const auto& [field, read] = kLaneFieldsAsRead[pick(std::size(kLaneFieldsAsRead))];
                text = field;
                number = read;
                return;
            }
            case 4:
            case 5:
                number = 16 + pick(240);
                break;
            default:
                number = usual;
                break;
            }
            text = std::to_string(number);
        };
        value(l.lane, l.laneValue, pick(16));
        value(l.width, l.widthValue, 1 + pick(4));
        l.colour = pick(30) == 0 ? (pick(2) == 0 ? 300 : -1) : pick(3);
        const double inf = std::numeric_limits<double>::infinity();
        switch (pick(13)) {
        case 0: {
            const int units = 6553 + pick(2000);
            l.height = std::to_string(units) + ".5";
            l.tenths = units * 10.0 + 5.0;
            break;
        }
        case 1: {
            const int units = pick(20);
            l.height = "-" + std::to_string(units) + ".5";
            l.tenths = -(units * 10.0 + 5.0);
            break;
        }
        case 2:
            l.height = pick(2) == 0 ? "nan" : "-nan";
            l.tenths = std::nan("");
            break;
        case 3:
            l.height = pick(2) == 0 ? "inf" : "1e999";
            l.tenths = inf;
            break;
        case 4:
            l.height = pick(2) == 0 ? "-inf" : "-1e999";
            l.tenths = -inf;
            break;
        case 5: {
            const int units = pick(6554);
            l.height = std::to_string(units) + ".0";
            l.tenths = units * 10.0;
            break;
        }
        case 6:
            // No number at the start: 0.
            l.height = pick(2) == 0 ? "abc" : "";
            l.tenths = 0.0;
            break;
        default:
            break;
        }
        // Now and then a line of which no note is built, a line of nine or ten fields (a note where the
        // version asks for no more) or a line of the header section before the line.
        switch (pick(40)) {
        case 0:
            l.letter = "?xQ"[pick(3)];
            break;
        case 1:
            l.fields = 3 + pick(7);
            break;
        case 2:
            l.fields = 9 + pick(2);
            break;
        case 3:
            l.strayBefore = true;
            break;
        default:
            break;
        }
        chart.lines.push_back(l);
    };
    static const char kAnyKind[] = {'t', 'e', 'f', 'd', 'h', 's', 'a', 'a', 'H', 'S', 'C', 'c'};
    static const char* const kAnyRole[] = {"N", "BG", "BG", "ST", "LC", "CC", "EN", "EX"};
    const int trees = 1 + pick(10);
    for (int t = 0; t < trees; ++t) {
        const int32_t tick = pick(6) * 120;
        if (pick(4) == 0) {
            // Any kind below any kind.
            for (int i = 0, n = 1 + pick(6); i < n; ++i) {
                const int depth = i == 0 ? 0 : 1 + pick(std::min(i, 3));
                add(depth, kAnyKind[pick(std::size(kAnyKind))], kAnyRole[pick(std::size(kAnyRole))],
                    tick + pick(4) * 120);
            }
            continue;
        }
        // The editor's shapes: a ground note or a long note, an AIR on it, an air long note on the AIR.
        static const char kRoots[] = {'t', 'e', 'f', 'd', 'c', 'h', 's', 'h', 's', 'C'};
        const char root = kRoots[pick(std::size(kRoots))];
        int airDepth = 1;
        if (root == 'h' || root == 's' || root == 'C') {
            add(0, root, "BG", tick);
            for (int p = 1, n = 1 + pick(3); p <= n; ++p) {
                add(1, root, p == n ? "EN" : "ST", tick + p * 120);
            }
            airDepth = 2; // on the end
            if (root == 'C') {
                continue;
            }
        } else {
            add(0, root, "N", tick);
            if (root == 'c') {
                continue;
            }
        }
        if (pick(2) == 0) {
            continue;
        }
        add(airDepth, 'a', "N", chart.lines.back().tick);
        if (pick(2) == 0) {
            const char air = pick(2) == 0 ? 'H' : 'S';
            const int32_t at = chart.lines.back().tick;
            add(airDepth + 1, air, "BG", at);
            for (int p = 1, n = 1 + pick(2); p <= n; ++p) {
                add(airDepth + 2, air, p == n ? "EN" : "ST", at + p * 120);
            }
        }
    }
    // Now and then a line deeper than its place: it and what stands on it have no note to stand on.
    for (OddNoteLine& l : chart.lines) {
        if (l.depth > 0 && pick(25) == 0) {
            l.depth += 1 + pick(2);
        }
    }
    return chart;
}

// The numbers (timelines) of the notes a chart holds.
inline std::set<int32_t> KeptNumbers(const ChuniChart& chart) {
    std::set<int32_t> kept;
    ForEachNoteRecursive(chart.notes, [&kept](const ChuniNotePtr& n) { kept.insert(n->timeline); });
    return kept;
}

// The notes that must go with the notes of unkept values, given the twin's trees (where every note that has
// a place in a chart file stands): a note of unkept values, what stands on such a note, and a begin note
// whose every note below it goes for a cause of its own (a long note the file cannot keep without them).
inline std::set<int32_t> NotesThatMustGo(const ChuniChart& twin, const std::function<bool(int32_t)>& unkept) {
    std::set<int32_t> mustGo;
    // Cause of its own, children before the notes they stand on.
    std::map<const ChuniNote*, bool> cause;
    std::vector<std::pair<const ChuniNote*, bool>> order; // (note, children done)
    for (const auto& root : twin.notes) {
        order.emplace_back(root.get(), false);
    }
    while (!order.empty()) {
        auto [n, done] = order.back();
        order.pop_back();
        if (!done) {
            order.emplace_back(n, true);
            for (const auto& c : n->children) {
                order.emplace_back(c.get(), false);
            }
            continue;
        }
        const bool hasParent = !n->parent.expired();
        bool allChildrenGo = !n->children.empty();
        for (const auto& c : n->children) {
            allChildrenGo = allChildrenGo && cause[c.get()];
        }
        const bool needsANoteBelow = IsInvalidPlacement(n->kind, n->longAttribute, hasParent, false) &&
                                     !IsInvalidPlacement(n->kind, n->longAttribute, hasParent, true);
        cause[n] = unkept(n->timeline) || (needsANoteBelow && allChildrenGo);
    }
    // What stands on a note that goes goes with it.
    WalkNotes(twin.notes, false, [&](const ChuniNotePtr& n, bool& parentGoes, bool& goes) {
        goes = parentGoes || cause[n.get()];
        if (goes) {
            mustGo.insert(n->timeline);
        }
        return NoteWalk::Descend;
    });
    return mustGo;
}
