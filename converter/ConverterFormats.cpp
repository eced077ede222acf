#include "ConverterFormats.h"

#include "ChuniChartLegacyFixer.h"
#include "ChuniChartTvxc.h"
#include "TextHelpers.h"

#include <sstream>

// Readers and writers are wired in here as each chart format lands.

namespace {

ConvertResult ReadWithReaderOfType(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart) {
    switch (type) {
    case ChartFileType::Tvxc: {
        ChuniChartTvxcParserV2 parser(bytes);
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
    case ChartFileType::Rvc:
    case ChartFileType::Sus:
        return ConvertResult::NotAvailable;
    default:
        return ConvertResult::Failed;
    }
}

} // namespace

ConvertResult ReadChartBytes(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart) {
    const ConvertResult result = ReadWithReaderOfType(type, bytes, chart);
    // A chart in the old note encodings is converted as the editor converts it on loading; otherwise the
    // writers would store the old encodings under the current format version, where nothing converts
    // them any more. The notices are for the editor's proofreading pane and are dropped here.
    if (result == ConvertResult::Ok) {
        ProofreadFindingList notices;
        ChuniChartLegacyFixer::FixIfNeeded(chart, notices);
    }
    return result;
}

ConvertResult WriteChartBytes(ChartFileType type, const ChuniChartPtr& chart, bool pretty,
                              std::string& bytes) {
    (void)pretty;
    bytes.clear();
    switch (type) {
    case ChartFileType::Tvxc: {
        std::ostringstream out;
        ChuniChartTvxcExporterV2 exporter(chart);
        if (!exporter.Export(out)) {
            return ConvertResult::Failed;
        }
        bytes = std::move(out).str();
        return ConvertResult::Ok;
    }
    case ChartFileType::Rvc:
        return ConvertResult::NotAvailable;
    default:
        return ConvertResult::Failed;
    }
}

int WriteChartImage(const ChuniChartPtr& chart, const ConverterOptions& options, std::ostream& err,
                    const std::string& programFolder) {
    (void)chart;
    (void)programFolder;
    err << "file type not supported by this build: " << WideToUtf8(options.output) << '\n';
    return 1;
}
