#include "ConverterFormats.h"

#include "TextHelpers.h"

// Readers and writers are wired in here as each chart format lands.

ConvertResult ReadChartBytes(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart) {
    (void)bytes;
    (void)chart;
    switch (type) {
    case ChartFileType::Rvc:
    case ChartFileType::Tvxc:
    case ChartFileType::Sus:
        return ConvertResult::NotAvailable;
    default:
        return ConvertResult::Failed;
    }
}

ConvertResult WriteChartBytes(ChartFileType type, const ChuniChartPtr& chart, bool pretty,
                              std::string& bytes) {
    (void)chart;
    (void)pretty;
    bytes.clear();
    switch (type) {
    case ChartFileType::Rvc:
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
