// Fuzz target of the sus reader: any bytes read into a chart that keeps the tree rules of the model,
// every proofreading rule runs on the chart without changing it, and the chart is written as simulator
// chart text and read back without trouble.

#include "base/TextHelpers.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gFuzzTarget = "fuzz_sus";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = Utf8ToWide(bytes);
    for (const bool headerOnly : {false, true}) {
        auto chart = ChuniChart::Create();
        ChuniChartSusParser parser(text);
        Require(parser.Parse(chart, headerOnly), "parse failed");
        RequireRules(*chart, "after reading");
        Require(!headerOnly || chart->notes.empty(), "notes read with header only");
        RequireSameReadFromBytes<ChuniChartSusParser>(chart, bytes, headerOnly);

        RequireNothingLostOnReopen(chart);
        RequireProofreadRules(chart);
        RequireRvcRoundTrip(chart, size);
    }
    return 0;
}
