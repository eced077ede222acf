#pragma once

// Compact text of a chart's notes and events for the text reader and writer tests: one root note per
// line, children in braces, only the values that differ from a new note's.

#include "base/TextHelpers.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace chart_text_test {

inline const char* KindName(int32_t kind) {
    static const char* const kNames[] = {"?",     "TAP", "ExTAP", "FLICK",  "DAMAGE", "HOLD",
                                         "SLIDE", "AIR", "AHOLD", "ASLIDE", "CRUSH",  "CLICK"};
    return kind >= 0 && kind <= 11 ? kNames[kind] : "?";
}

inline const char* AttributeName(int32_t attribute) {
    static const char* const kNames[] = {"", "BG", "ST", "LC", "CC", "EN", "EX"};
    return attribute >= 0 && attribute <= 6 ? kNames[attribute] : "?";
}

inline const char* DirectionName(int32_t direction) {
    static const char* const kNames[] = {"N",  "A",  "U",  "D",  "C",  "L",  "R", "UL",
                                         "UR", "DL", "DR", "RL", "RR", "IO", "OI"};
    return direction >= 0 && direction <= 14 ? kNames[direction] : "?";
}

// KIND[.ATTR]@tick:x,width then ^height when not 80, <direction, !extra flag, c colour, i interval,
// tl timeline, and the children in braces.
inline void DumpNote(std::ostringstream& out, const ChuniNote& note, int depth = 0) {
    out << KindName(note.kind);
    if (note.longAttribute != 0) {
        out << '.' << AttributeName(note.longAttribute);
    }
    out << '@' << note.tick << ':' << note.x << ',' << note.width;
    if (note.height != 80) {
        out << '^' << note.height;
    }
    if (note.direction != 0) {
        out << '<' << DirectionName(note.direction);
    }
    if (note.extraFlag != 0) {
        out << '!' << note.extraFlag;
    }
    if (note.crushColour != 0) {
        out << " c" << note.crushColour;
    }
    if (note.crushInterval != 0) {
        out << " i" << note.crushInterval;
    }
    if (note.timeline != 0) {
        out << " tl" << note.timeline;
    }
    if (!note.children.empty() && depth < 16) {
        out << " {";
        for (size_t i = 0; i < note.children.size(); ++i) {
            out << (i ? "; " : "");
            DumpNote(out, *note.children[i], depth + 1);
        }
        out << '}';
    }
}

inline std::string DumpNotes(const ChuniChart& chart) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (size_t i = 0; i < chart.notes.size(); ++i) {
        out << (i ? "\n" : "");
        DumpNote(out, *chart.notes[i]);
    }
    return out.str();
}

// Events in list order: "B m n/d", "T tick bpm", "L timeline tick speed", "S tick speed".
inline std::string DumpEvents(const ChuniChart& chart) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (const auto& e : chart.beatEvents) {
        out << "B" << e->measure << ' ' << e->numerator << '/' << e->denominator << '\n';
    }
    for (const auto& e : chart.bpmEvents) {
        out << "T" << e->tick << ' ' << e->bpm << '\n';
    }
    for (const auto& e : chart.timelineEvents) {
        out << "L" << e->timeline << ' ' << e->tick << ' ' << e->speed << '\n';
    }
    for (const auto& e : chart.noteSpeedEvents) {
        out << "S" << e->tick << ' ' << e->speed << '\n';
    }
    return out.str();
}

// The writer's text with the editor's creator line, as UTF-8.
inline std::string WriteRvc(const ChuniChartPtr& chart, bool pretty = false,
                            bool convertStraightAirSlide = false, bool crushPieceTimelines = true);

// Reads `utf8` twice, from the converted text and from the bytes line by line, and expects the same
// chart both ways; returns the first.
template <class Parser>
ChuniChartPtr ReadTextBothWays(std::string_view utf8, bool headerOnly) {
    auto chart = ChuniChart::Create();
    Parser parser(Utf8ToWide(utf8));
    EXPECT_TRUE(parser.Parse(chart, headerOnly));
    auto fromBytes = ChuniChart::Create();
    Parser byteParser(utf8);
    EXPECT_TRUE(byteParser.Parse(fromBytes, headerOnly));
    EXPECT_EQ(DumpNotes(*fromBytes), DumpNotes(*chart)) << "read from the bytes";
    EXPECT_EQ(DumpEvents(*fromBytes), DumpEvents(*chart)) << "read from the bytes";
    EXPECT_EQ(WriteRvc(fromBytes), WriteRvc(chart)) << "read from the bytes";
    return chart;
}

inline ChuniChartPtr ReadRvc(std::string_view utf8, bool headerOnly = false) {
    return ReadTextBothWays<ChuniChartRvcParser>(utf8, headerOnly);
}

inline ChuniChartPtr ReadSus(std::string_view utf8, bool headerOnly = false) {
    return ReadTextBothWays<ChuniChartSusParser>(utf8, headerOnly);
}

inline std::string WriteRvc(const ChuniChartPtr& chart, bool pretty, bool convertStraightAirSlide,
                            bool crushPieceTimelines) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    EXPECT_TRUE(exporter.Export(text, pretty, convertStraightAirSlide,
                                ChuniChartRvcExporter::kEditorCreatorLine, crushPieceTimelines));
    return WideToUtf8(text);
}

// The same text with every LF turned into `lineEnd`.
inline std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out.append(lineEnd);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace chart_text_test
