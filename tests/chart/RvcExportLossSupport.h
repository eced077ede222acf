#pragma once

// Writing a chart as simulator chart text for the tests of what the text cannot carry.

#include "tests/chart/ChartTextDump.h"

#include <gtest/gtest.h>

#include <string>

namespace rvc_loss_test {

inline size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

struct Written {
    std::string text;
    size_t leftOut = 0;
    size_t changed = 0;
};

inline Written Write(const ChuniChartPtr& chart, bool pretty = false, bool convertStraightAirSlide = false,
                     bool crushPieceTimelines = true) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    EXPECT_TRUE(exporter.Export(text, pretty, convertStraightAirSlide,
                                ChuniChartRvcExporter::kEditorCreatorLine, crushPieceTimelines));
    return {WideToUtf8(text), exporter.NotesLeftOut(), exporter.NotesWithChangedValues()};
}

} // namespace rvc_loss_test
