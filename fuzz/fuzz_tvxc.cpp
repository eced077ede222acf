// Feeds arbitrary bytes to the .tvxc reader (and through it to the TVCF reader). After a successful
// read the note trees must keep their rules, the chart must survive the legacy fix-ups and every
// proofreading rule, and writing it must give a file that reads back, again keeping the
// rules.

#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartTvxc.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Write(const ChuniChartPtr& chart) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 exporter(chart);
    Require(exporter.Export(out), "the writer failed");
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gFuzzTarget = "fuzz_tvxc";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(bytes);
    if (!parser.Parse(chart, false)) {
        return 0;
    }
    RequireRules(*chart, "after reading");

    const std::string written = Write(chart);
    auto again = ChuniChart::Create();
    ChuniChartTvxcParserV2 reparser(written);
    Require(reparser.Parse(again, false), "the writer's output does not read back");
    RequireRules(*again, "after writing and reading again");
    Require(reparser.Losses() == ChartReadLosses{}, "a written chart loses notes or values when read again");
    Require(CountNotes(again->notes) == CountNotes(chart->notes), "a round trip changed the notes");
    Write(again);

    ProofreadFindingList findings;
    chart->header.formatVersion = 0;
    ChuniChartLegacyFixer::FixIfNeeded(chart, findings);
    RequireRules(*chart, "after the legacy fix-ups");
    RequireProofreadRules(chart);
    return 0;
}
