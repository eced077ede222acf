#include "ConverterFormats.h"

#include "ChuniChartLegacyFixer.h"
#include "ChuniChartRvcExporter.h"
#include "ChuniChartRvcParser.h"
#include "ChuniChartSusParser.h"
#include "ChuniChartTvxc.h"
#include "TextHelpers.h"

#include <sstream>

namespace {

ConvertResult ReadWithReaderOfType(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart) {
    switch (type) {
    case ChartFileType::Tvxc: {
        ChuniChartTvxcParserV2 parser(bytes);
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
    case ChartFileType::Rvc: {
        ChuniChartRvcParser parser(Utf8ToWide(bytes));
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
    case ChartFileType::Sus: {
        ChuniChartSusParser parser(Utf8ToWide(bytes));
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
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
    case ChartFileType::Rvc: {
        // The converter's own creator line, AIR-SLIDEs as they are, no timeline records between the
        // pieces of an AIR-CRUSH; UTF-8 without a byte-order mark, LF line ends.
        ChuniChartRvcExporter exporter(chart);
        std::u16string text;
        if (!exporter.Export(text, pretty, false, ChuniChartRvcExporter::kConverterCreatorLine, false)) {
            return ConvertResult::Failed;
        }
        bytes = WideToUtf8(text);
        return ConvertResult::Ok;
    }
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
