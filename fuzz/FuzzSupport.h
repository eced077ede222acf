#pragma once

// Checks shared by the fuzz targets: a failed check prints what broke and aborts, which libFuzzer
// reports as a finding with the input that caused it.

#include "chart/ChartTreeRules.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline const char* gFuzzTarget = "fuzz";

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", gFuzzTarget, what);
        std::abort();
    }
}

inline void RequireRules(const ChuniChart& chart, const char* when) {
    const std::string broken = FindNoteTreeViolation(chart);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s: tree rule broken %s: %s\n", gFuzzTarget, when, broken.c_str());
        std::abort();
    }
}

inline size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

// Writes the chart as simulator chart text, with writer flags that vary with `variant` so that every
// writer path is taken, and reads it back: the text must read and keep the rules.
inline void RequireRvcRoundTrip(const ChuniChartPtr& chart, size_t variant) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string written;
    Require(exporter.Export(written, variant % 2 == 1, variant % 3 == 0,
                            ChuniChartRvcExporter::kEditorCreatorLine, variant % 5 != 0),
            "export failed");
    auto back = ChuniChart::Create();
    ChuniChartRvcParser again(written);
    Require(again.Parse(back, false), "parse of written text failed");
    RequireRules(*back, "after writing and reading again");
}

// The chart as simulator chart text, for comparing two reads.
inline std::u16string RvcTextOf(const ChuniChartPtr& chart) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    Require(exporter.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine, true),
            "export failed");
    return text;
}

// A text reader fed the converted text and the same reader fed the UTF-8 bytes line by line must read
// the same chart.
template <class Parser>
void RequireSameReadFromBytes(const ChuniChartPtr& fromText, std::string_view bytes, bool headerOnly) {
    auto fromBytes = ChuniChart::Create();
    Parser parser(bytes);
    Require(parser.Parse(fromBytes, headerOnly), "parse of the bytes failed");
    Require(RvcTextOf(fromBytes) == RvcTextOf(fromText) && fromBytes->notes.size() == fromText->notes.size(),
            "the bytes read otherwise than their text");
}
