#pragma once

#include "base/FileIO.h"
#include "chart/ChuniChart.h"
#include "converter/Converter.h"

#include <ostream>
#include <string>
#include <string_view>

enum class ConvertResult { Ok, Failed, NotAvailable };

// Reads a whole input file's bytes into `chart` with the reader of its type; `losses`, when given,
// receives what the reader left out for values that no chart file keeps or that mean nothing.
ConvertResult ReadChartBytes(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart,
                             ChartReadLosses* losses = nullptr);
// Encodes `chart` as the bytes of an output file of the given type; `losses`, when given, receives what
// the file could not hold.
ConvertResult WriteChartBytes(ChartFileType type, const ChuniChartPtr& chart, bool pretty, std::string& bytes,
                              ChartWriteLosses* losses = nullptr);
// Renders `chart` to a PNG file at the output path; the exit code of the run.
int WriteChartImage(const ChuniChartPtr& chart, const ConverterOptions& options, std::ostream& err,
                    const std::string& programFolder);

// The start of the line (up to the path) for an output that was not written, by how writing it ended:
// `openError` where nothing was opened or written, `writeError` where writing failed (and the old file is
// whole), and `writeError` with a note where the file was written in place and may be cut short.
std::string OutputFailureLabel(tov::SaveFileResult result, std::string_view openError,
                               std::string_view writeError);
