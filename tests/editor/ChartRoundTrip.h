#pragma once

// The content of a chart whatever ids it carries, and the chart that writing it to the native file and
// reading that back give: what saving and opening it again show the user.

#include "chart/ChuniChart.h"
#include "editor/ChartFileCodec.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The notes root by root in the list's order, each tree in pre-order with the depth of each note; then
// the timed events. Trees of any depth; only for trees without loops (see NoteTreeSoundness.h).
inline std::string ChartContent(const ChuniChart& chart) {
    std::ostringstream out;
    std::vector<std::pair<const ChuniNote*, size_t>> stack;
    for (const ChuniNotePtr& root : chart.notes) {
        stack.emplace_back(root.get(), 0);
        while (!stack.empty()) {
            const auto [n, depth] = stack.back();
            stack.pop_back();
            out << depth << ": k" << n->kind << " a" << n->longAttribute << " d" << n->direction << " e"
                << n->extraFlag << " c" << n->crushColour << " x" << n->x << " w" << n->width << " h"
                << n->height << " t" << n->tick << " tl" << n->timeline << " ci" << n->crushInterval << "\n";
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
                stack.emplace_back(it->get(), depth + 1);
            }
        }
    }
    for (const auto& e : chart.bpmEvents) {
        out << "bpm t" << e->tick << " " << e->bpm << "\n";
    }
    for (const auto& e : chart.beatEvents) {
        out << "beat m" << e->measure << " " << e->numerator << "/" << e->denominator << "\n";
    }
    for (const auto& e : chart.timelineEvents) {
        out << "line t" << e->tick << " tl" << e->timeline << " " << e->speed << "\n";
    }
    for (const auto& e : chart.noteSpeedEvents) {
        out << "speed t" << e->tick << " " << e->speed << "\n";
    }
    return out.str();
}

// The content of the chart written to the native file and read back; "unreadable" when that fails.
inline std::string ContentAfterRoundTrip(const ChuniChartPtr& chart) {
    std::ostringstream bytes;
    if (!WriteNativeChart(chart, bytes)) {
        return "unwritable";
    }
    const ChuniChartPtr back = ChuniChart::Create();
    if (!ReadNativeChart(bytes.str(), back)) {
        return "unreadable";
    }
    return ChartContent(*back);
}
