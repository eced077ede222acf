#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"

#include <ostream>
#include <string_view>

// The document's use of the native chart file: reading (TVCF text included), writing, and the
// conversion of obsolete note encodings in charts of older format versions.

// Parses the whole file into `chart`; false when the bytes are not a usable chart. `losses`, when given,
// receives what the reader left out (chart/ChartValueRules.h).
bool ReadNativeChart(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses = nullptr);
// Writes the chart; false when the writer fails.
bool WriteNativeChart(const ChuniChartPtr& chart, std::ostream& out);
// Converts obsolete encodings when the chart's format version asks for it, appending one finding per
// change (codes 20 and 21); does nothing for current charts.
void FixLegacyEncodings(const ChuniChartPtr& chart, ProofreadFindingList& findings);
