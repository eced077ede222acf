#pragma once

// What a chart that the editor holds after opening or importing a file becomes when it is saved to the
// native file and opened again: the same chart, whichever reader gave it.

#include "chart/ChartFileTypes.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartTvxc.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

// The chart the editor holds after it read the bytes as a file of that type: the reader's chart, with the
// obsolete encodings of older charts converted. Null when the bytes are no chart.
inline ChuniChartPtr OpenedAs(ChartFileType type, std::string_view bytes) {
    auto chart = ChuniChart::Create();
    if (!FindChartFileType(type)->read(bytes, chart, nullptr)) {
        return nullptr;
    }
    ProofreadFindingList findings;
    ChuniChartLegacyFixer::FixIfNeeded(chart, findings);
    return chart;
}

// The chart saved to the native file and opened again.
inline ChuniChartPtr SavedAndReopened(const ChuniChartPtr& chart) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 writer(chart);
    EXPECT_TRUE(writer.Export(out));
    const std::string bytes = out.str();
    return OpenedAs(ChartFileType::Tvxc, bytes);
}

// Everything of a chart that the native file keeps and a user sees: every note with its values and its
// place in its tree, the events, bookmarks and marks. (The header's format version is not compared: a
// saved chart is one of the current format.)
inline std::string PictureOf(const ChuniChart& chart) {
    return DescribeNotes(chart.notes) + DescribeEvents(chart) + DescribeExtras(chart);
}

// Passes when the chart, saved and opened again, is the same chart and keeps the tree rules.
inline ::testing::AssertionResult SurvivesSaveAndReopen(const ChuniChartPtr& chart) {
    if (!chart) {
        return ::testing::AssertionFailure() << "no chart";
    }
    const std::string broken = FindNoteTreeViolation(*chart);
    if (!broken.empty()) {
        return ::testing::AssertionFailure() << "the chart breaks a tree rule: " << broken;
    }
    const ChuniChartPtr again = SavedAndReopened(chart);
    if (!again) {
        return ::testing::AssertionFailure() << "the saved chart does not open";
    }
    const std::string before = PictureOf(*chart);
    const std::string after = PictureOf(*again);
    if (before != after) {
        return ::testing::AssertionFailure() << "saved and opened again, the chart changes from\n"
                                             << before << "to\n"
                                             << after;
    }
    return ::testing::AssertionSuccess();
}
