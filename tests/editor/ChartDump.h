#pragma once

// A text picture of a chart's notes and events, for comparing whole charts before and after edits. By
// default root notes are listed by id and the timeline events of one tick by timeline, for the comparisons
// where their order says nothing; children are in their order, which is part of the tree, and the other
// events in their list order, which the timing relies on. `ChartDumpOptions` asks for the lists' own order
// throughout, and for the state the editor keeps beside the values.

#include "chart/ChuniChart.h"
#include "chart/ChuniNoteCurveCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

struct ChartDumpOptions {
    // Roots and timeline events in the order their lists hold them.
    bool listOrder = false;
    // Each note's re-sort mark and its curve samples (floats by their bits).
    bool workState = false;
};

inline void DumpNote(std::ostringstream& out, const ChuniNote& note, int depth, bool workState = false) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "#" << note.noteId << " k" << note.kind << " a"
        << note.longAttribute << " d" << note.direction << " e" << note.extraFlag << " c" << note.crushColour
        << " x" << note.x << " w" << note.width << " h" << note.height << " t" << note.tick << " tl"
        << note.timeline << " ci" << note.crushInterval;
    if (workState) {
        out << " m" << (note.workFlags & ChuniNote::kWorkFlagResortChildren);
        if (note.curveCache) {
            auto bits = [](float f) {
                uint32_t b = 0;
                std::memcpy(&b, &f, sizeof b);
                return b;
            };
            out << " curve";
            for (const CurveSample& s : note.curveCache->samples) {
                out << " " << s.tick << "/" << bits(s.left) << "/" << bits(s.right) << "/" << bits(s.height)
                    << "/" << s.nextAnchorTick << "/" << bits(s.nextAnchorLeft) << "/"
                    << bits(s.nextAnchorRight) << "/" << s.anchor;
            }
        }
    }
    out << "\n";
    for (const auto& child : note.children) {
        DumpNote(out, *child, depth + 1, workState);
    }
}

inline std::string DumpChart(const ChuniChart& chart, ChartDumpOptions options = {}) {
    std::ostringstream out;
    out.imbue(std::locale::classic()); // the same picture under any locale: no digit groups, a decimal point
    ChuniNoteList roots = chart.notes;
    if (!options.listOrder) {
        std::sort(roots.begin(), roots.end(),
                  [](const auto& a, const auto& b) { return a->noteId < b->noteId; });
    }
    for (const auto& note : roots) {
        DumpNote(out, *note, 0, options.workState);
    }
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
