#include "ConverterFormats.h"

#include "ChuniChartRvcExporter.h"
#include "ChuniChartRvcParser.h"
#include "ChuniChartSusParser.h"
#include "TextHelpers.h"

// Readers and writers are wired in here as each chart format lands.

ConvertResult ReadChartBytes(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart) {
    switch (type) {
    case ChartFileType::Rvc: {
        ChuniChartRvcParser parser(Utf8ToWide(bytes));
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
    case ChartFileType::Sus: {
        ChuniChartSusParser parser(Utf8ToWide(bytes));
        return parser.Parse(chart, false) ? ConvertResult::Ok : ConvertResult::Failed;
    }
    case ChartFileType::Tvxc:
        return ConvertResult::NotAvailable;
    default:
        return ConvertResult::Failed;
    }
}

ConvertResult WriteChartBytes(ChartFileType type, const ChuniChartPtr& chart, bool pretty,
                              std::string& bytes) {
    bytes.clear();
    switch (type) {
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
    case ChartFileType::Tvxc:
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
