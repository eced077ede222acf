/*
 * Keeps one table of the chart file formats, each with its extension, dialog filter text, whether
 * the editor imports it, and optional reader and writer functions. Callers go through the lookups
 * here: by type, by a path's extension, or as a whole for building the import dialog's filter.
 * Readers take the file's bytes and fill a chart created by the caller. Writers turn a chart into
 * the file's bytes. A table entry without a reader or writer holds nullptr, so callers must check
 * for it before calling.
 */
#include "chart/ChartFileTypes.h"

#include "base/TextHelpers.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"
#include "chart/ChuniChartTvxc.h"

#include <sstream>

namespace {

// Reads with the parser and hands on what it left out.
template <class Parser, class Input>
bool ReadWith(Input input, const ChuniChartPtr& chart, ChartReadLosses* losses) {
    // Every parser used here is built from the input bytes and returns false from Parse on
    // failure.
    Parser parser(input);
    if (!parser.Parse(chart, false)) {
        return false;
    }
    // Losses are written only on success and only if the caller asked, so on failure the caller's
    // value is left as it was.
    if (losses != nullptr) {
        *losses = parser.Losses();
    }
    return true;
}

bool ReadTvxc(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses) {
    return ReadWith<ChuniChartTvxcParserV2>(bytes, chart, losses);
}

bool ReadRvc(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses) {
    return ReadWith<ChuniChartRvcParser>(bytes, chart, losses); // reads the UTF-8 bytes line by line
}

bool ReadSus(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses) {
    return ReadWith<ChuniChartSusParser>(bytes, chart, losses);
}

// The options are not used; the binary exporter takes only the chart.
bool WriteTvxc(const ChuniChartPtr& chart, const ChartWriteOptions& /*options*/, std::string& bytes) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 exporter(chart);
    if (!exporter.Export(out)) {
        return false;
    }
    // The rvalue str() of C++20 moves the stream's buffer into bytes instead of copying it.
    bytes = std::move(out).str();
    return true;
}

bool WriteRvc(const ChuniChartPtr& chart, const ChartWriteOptions& options, std::string& bytes) {
    // The converter's own creator line, AIR-SLIDEs as they are, no timeline records between the pieces of
    // an AIR-CRUSH; UTF-8 without a byte-order mark, LF line ends.
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    if (!exporter.Export(text, options.pretty, false, ChuniChartRvcExporter::kConverterCreatorLine, false)) {
        return false;
    }
    // Losses are reported as two figures: notes left out and notes whose values were changed.
    if (options.losses != nullptr) {
        *options.losses = {exporter.NotesLeftOut(), exporter.NotesWithChangedValues()};
    }
    // Bytes are replaced only after a successful export, so on failure the caller's buffer keeps
    // its old contents.
    bytes = WideToUtf8(text);
    return true;
}

// Only Rvc and Sus are marked as imported by the editor. Sus and Png have no writer, and Png has
// no reader either.
constexpr ChartFileTypeInfo kTypes[] = {
    {ChartFileType::Tvxc, ".tvxc", "Tovalund Exchangeable Chart (*.tvxc)", false, ReadTvxc, WriteTvxc},
    {ChartFileType::Rvc, ".rvc", "RIVELKA Chart (*.rvc)", true, ReadRvc, WriteRvc},
    {ChartFileType::Sus, ".sus", "Sliding Universal Score (*.sus)", true, ReadSus, nullptr},
    {ChartFileType::Png, ".png", "", false, nullptr, nullptr},
};

} // namespace

std::span<const ChartFileTypeInfo> ChartFileTypes() {
    return kTypes;
}

const ChartFileTypeInfo* FindChartFileType(ChartFileType type) {
    for (const ChartFileTypeInfo& info : kTypes) {
        if (info.type == type) {
            return &info;
        }
    }
    // Unknown matches no entry and therefore also ends here with nullptr.
    return nullptr;
}

ChartFileType ChartFileTypeOfPath(const std::filesystem::path& path, ExtensionMatch match) {
    // extension() keeps the leading dot, for example ".TVXC", which is what the table's entries
    // are compared against.
    std::string extension = path.extension().string();
    // Only ASCII capitals are lowered, so ".TVXC" matches ".tvxc". With an exact match it stays
    // Unknown.
    if (match == ExtensionMatch::AnyAsciiCase) {
        for (char& c : extension) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    for (const ChartFileTypeInfo& info : kTypes) {
        if (extension == info.extension) {
            return info.type;
        }
    }
    return ChartFileType::Unknown;
}

bool IsImportedChartPath(const std::filesystem::path& path) {
    const ChartFileTypeInfo* info =
        FindChartFileType(ChartFileTypeOfPath(path, ExtensionMatch::AnyAsciiCase));
    // Unknown types give nullptr here, and Png is listed but not imported, so both give false.
    return info != nullptr && info->importedByEditor;
}

std::string ImportDialogFilter(std::string_view allCaption) {
    std::string patterns;
    std::string entries;
    for (const ChartFileTypeInfo& info : kTypes) {
        if (!info.importedByEditor) {
            continue;
        }
        patterns += (patterns.empty() ? "*" : " *") + std::string(info.extension);
        entries += ";;" + std::string(info.dialogFilter);
    }
    // With allCaption "All" the result is "All (*.rvc *.sus);;RIVELKA Chart (*.rvc);;Sliding
    // Universal Score (*.sus)". The combined entry comes first, followed by one entry per imported
    // type.
    return std::string(allCaption) + " (" + patterns + ")" + entries;
}
