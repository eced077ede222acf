#pragma once

// A text picture of a chart's notes and events, for comparing whole charts before and after edits. By
// default root notes are listed by id and the timeline events of one tick by timeline, for the comparisons
// where their order says nothing; children are in their order, which is part of the tree, and the other
// events in their list order, which the timing relies on. `ChartDumpOptions` asks for the lists' own order
// throughout, and for the state the editor keeps beside the values.

#include "chart/ChuniChart.h"
#include "chart/ChuniNoteCurveCache.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

struct ChartDumpOptions {
    // Roots and timeline events in the order their lists hold them.
    bool listOrder = false;
    // Each note's re-sort mark and its curve samples (floats by their bits).
    bool workState = false;
};

// Numbers written as the stream writes them under the classic locale, without a stream: a large chart's
// picture is written note by note many times over.
inline void PutNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

inline void DumpNote(std::string& out, const ChuniNote& note, int depth, bool workState = false) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    const std::pair<const char*, int32_t> fields[] = {
        {"#", note.noteId},     {" k", note.kind},      {" a", note.longAttribute},
        {" d", note.direction}, {" e", note.extraFlag}, {" c", note.crushColour},
        {" x", note.x},         {" w", note.width},     {" h", note.height},
        {" t", note.tick},      {" tl", note.timeline}, {" ci", note.crushInterval}};
    for (const auto& [name, value] : fields) {
        out += name;
        PutNumber(out, value);
    }
    if (workState) {
        out += " m";
        PutNumber(out, note.workFlags & ChuniNote::kWorkFlagResortChildren);
        if (note.curveCache) {
            auto bits = [](float f) {
                uint32_t b = 0;
                std::memcpy(&b, &f, sizeof b);
                return int64_t{b};
            };
            out += " curve";
            for (const CurveSample& s : note.curveCache->samples) {
                const int64_t values[] = {
                    s.tick,           bits(s.left),           bits(s.right),           bits(s.height),
                    s.nextAnchorTick, bits(s.nextAnchorLeft), bits(s.nextAnchorRight), s.anchor ? 1 : 0};
                char separator = ' ';
                for (const int64_t value : values) {
                    out += separator;
                    PutNumber(out, value);
                    separator = '/';
                }
            }
        }
    }
    out += '\n';
    for (const auto& child : note.children) {
        DumpNote(out, *child, depth + 1, workState);
    }
}

// The chart's roots in the picture's order.
inline ChuniNoteList PictureRoots(const ChuniChart& chart, ChartDumpOptions options) {
    ChuniNoteList roots = chart.notes;
    if (!options.listOrder) {
        std::sort(roots.begin(), roots.end(),
                  [](const auto& a, const auto& b) { return a->noteId < b->noteId; });
    }
    return roots;
}

// The events' part of the picture, which follows the notes.
inline std::string DumpEvents(const ChuniChart& chart, ChartDumpOptions options) {
    std::ostringstream out;
    out.imbue(std::locale::classic()); // the same picture under any locale: no digit groups, a decimal point
    for (const auto& e : chart.bpmEvents) {
        out << "bpm #" << e->objectId << " t" << e->tick << " " << e->bpm << "\n";
    }
    for (const auto& e : chart.beatEvents) {
        out << "beat #" << e->objectId << " m" << e->measure << " " << e->numerator << "/" << e->denominator
            << "\n";
    }
    auto lines = chart.timelineEvents;
    if (!options.listOrder) {
        // Events of different timelines on one tick have no order among them.
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return a->tick != b->tick ? a->tick < b->tick : a->timeline < b->timeline;
        });
    }
    for (const auto& e : lines) {
        out << "line #" << e->objectId << " t" << e->tick << " tl" << e->timeline << " " << e->speed << "\n";
    }
    for (const auto& e : chart.noteSpeedEvents) {
        out << "speed #" << e->objectId << " t" << e->tick << " " << e->speed << "\n";
    }
    for (const auto& e : chart.measBreakers) {
        out << "break #" << e->objectId << " m" << e->measure << "\n";
    }
    return out.str();
}

inline std::string DumpChart(const ChuniChart& chart, ChartDumpOptions options = {}) {
    std::string picture;
    for (const auto& note : PictureRoots(chart, options)) {
        DumpNote(picture, *note, 0, options.workState);
    }
    picture += DumpEvents(chart, options);
    return picture;
}

// Whether two charts give the same picture; for large charts, without writing out either whole picture
// while they agree root by root.
inline bool SamePicture(const ChuniChart& a, const ChuniChart& b, ChartDumpOptions options = {}) {
    const ChuniNoteList rootsA = PictureRoots(a, options);
    const ChuniNoteList rootsB = PictureRoots(b, options);
    bool same = rootsA.size() == rootsB.size();
    std::string noteA;
    std::string noteB;
    for (size_t i = 0; same && i < rootsA.size(); ++i) {
        noteA.clear();
        noteB.clear();
        DumpNote(noteA, *rootsA[i], 0, options.workState);
        DumpNote(noteB, *rootsB[i], 0, options.workState);
        same = noteA == noteB;
    }
    if (same) {
        return DumpEvents(a, options) == DumpEvents(b, options);
    }
    // Trees apart may still read alike as a whole.
    return DumpChart(a, options) == DumpChart(b, options);
}

// A chart dump without the "#<id> " marks, for charts whose ids a reader drew anew.
inline std::string WithoutIds(const std::string& dump) {
    std::string out;
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == '#') {
            size_t j = i + 1;
            while (j < dump.size() && dump[j] >= '0' && dump[j] <= '9') {
                ++j;
            }
            if (j > i + 1 && j < dump.size() && dump[j] == ' ') {
                i = j;
                continue;
            }
        }
        out += dump[i];
    }
    return out;
}
