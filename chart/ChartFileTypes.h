#pragma once

#include "chart/ChuniChart.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The chart file types the programs know, in one table: each type's extension, its reader and writer and
// its caption in the editor's file dialogs. The converter and the editor both find a file's type here.
enum class ChartFileType { Unknown, Tvxc, Rvc, Sus, Png };

// How an extension is compared: the converter takes it as written, the editor in any ASCII letter case.
enum class ExtensionMatch { Exact, AnyAsciiCase };

// What a written file could not hold of the chart (the `.rvc` text): notes left out, as reading the file
// would not give them back, and notes written with values the format cannot hold.
struct ChartWriteLosses {
    size_t notesLeftOut = 0;
    size_t notesChanged = 0;
};

// The converter's choices for a written file.
struct ChartWriteOptions {
    bool pretty = false;                // `.rvc`: blank lines and section comments
    ChartWriteLosses* losses = nullptr; // receives what the file could not hold, when given
};

struct ChartFileTypeInfo {
    ChartFileType type = ChartFileType::Unknown;
    // With the dot, in lower case: ".tvxc".
    std::string_view extension;
    // The type's entry in a file dialog's filter, "Caption (*.ext)".
    std::string_view dialogFilter;
    // The editor reads it as a new, untitled chart (an import) rather than opening it as a document.
    bool importedByEditor = false;
    // Parses a whole file into `chart`; false when the bytes are no usable chart. `losses`, when given,
    // receives what the reader left out for values that no chart file keeps or that mean nothing. Null:
    // nothing reads it.
    bool (*read)(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses) = nullptr;
    // Encodes the chart as the converter writes it. Null: not written as a chart file.
    bool (*write)(const ChuniChartPtr& chart, const ChartWriteOptions& options, std::string& bytes) = nullptr;
};

// Every type, Unknown excluded.
std::span<const ChartFileTypeInfo> ChartFileTypes();
// The row of a type; null for Unknown.
const ChartFileTypeInfo* FindChartFileType(ChartFileType type);
// The type a path names by its extension; Unknown for any other.
ChartFileType ChartFileTypeOfPath(const std::filesystem::path& path, ExtensionMatch match);
// Whether the editor imports the file (rather than opening it), by its extension in any letter case.
bool IsImportedChartPath(const std::filesystem::path& path);
// A file dialog's filter for the types the editor imports: "<allCaption> (*.a *.b);;A (*.a);;B (*.b)".
std::string ImportDialogFilter(std::string_view allCaption);
