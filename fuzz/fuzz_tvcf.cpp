// Feeds arbitrary text to the TVCF reader, as the clipboard and old chart files do. After a successful
// read the note trees must keep their rules, and the chart must survive being written as TVCF and as a
// .tvxc file and read back from both, the legacy fix-ups and every proofreading rule.

#include "base/TextHelpers.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartTvcf.h"
#include "chart/ChuniChartTvxc.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gFuzzTarget = "fuzz_tvcf";
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParser parser(Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!parser.Parse(chart, false)) {
        return 0;
    }
    RequireRules(*chart, "after reading");

    std::u16string text;
    ChuniChartTvxcExporter textWriter(chart);
    Require(textWriter.Export(text), "the text writer failed");
    auto fromText = ChuniChart::Create();
    ChuniChartTvxcParser textReader(text);
    Require(textReader.Parse(fromText, false), "the text writer's output does not read back");
    RequireRules(*fromText, "after writing and reading the text again");
    Require(textReader.Losses() == ChartReadLosses{},
            "a written chart loses notes or values when read again");
    Require(CountNotes(fromText->notes) == CountNotes(chart->notes),
            "a written chart reads back with other notes");

    const ChuniChartPtr fromFile = RequireNothingLostOnReopen(chart);
    RequireRules(*fromFile, "after writing and reading a file");

    ProofreadFindingList findings;
    ChuniChartLegacyFixer::FixIfNeeded(chart, findings);
    RequireRules(*chart, "after the legacy fix-ups");
    RequireProofreadRules(chart);
    return 0;
}
