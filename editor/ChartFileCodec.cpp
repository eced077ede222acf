/*
 * Reads through the registered Tvxc file type, writes with the V2 exporter, and converts legacy
 * encodings only when the fixer reports the chart needs it.
 */
#include "editor/ChartFileCodec.h"

#include "chart/ChartFileTypes.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartTvxc.h"

bool ReadNativeChart(std::string_view bytes, const ChuniChartPtr& chart, ChartReadLosses* losses) {
    return FindChartFileType(ChartFileType::Tvxc)->read(bytes, chart, losses);
}

bool WriteNativeChart(const ChuniChartPtr& chart, std::ostream& out) {
    ChuniChartTvxcExporterV2 exporter(chart);
    return exporter.Export(out);
}

void FixLegacyEncodings(const ChuniChartPtr& chart, ProofreadFindingList& findings) {
    // Null or current charts are left as they are.
    if (!chart || !ChuniChartLegacyFixer::NeedsFixing(*chart)) {
        return;
    }
    ChuniChartLegacyFixer::ReplaceUnevenAirCrush(chart, findings);
    ChuniChartLegacyFixer::ReplaceRemovedExTapEffect(chart, findings);
}
