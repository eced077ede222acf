// Fuzz target of the simulator chart text reader: any bytes read into a chart that keeps the tree rules
// of the model, every proofreading rule runs on it without changing it, and the chart is written and
// read back without trouble.

#include "base/TextHelpers.h"
#include "chart/ChuniChartRvcParser.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gFuzzTarget = "fuzz_rvc";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = Utf8ToWide(bytes);
    for (const bool headerOnly : {false, true}) {
        auto chart = ChuniChart::Create();
        ChuniChartRvcParser parser(text);
        Require(parser.Parse(chart, headerOnly), "parse failed");
        RequireRules(*chart, "after reading");
        Require(!headerOnly || chart->notes.empty(), "notes read with header only");
        RequireSameReadFromBytes<ChuniChartRvcParser>(chart, bytes, headerOnly);

        RequireNothingLostOnReopen(chart);
        RequireProofreadRules(chart);
        RequireRvcRoundTrip(chart, size);
    }
    return 0;
}
