// Fuzz target of the sus reader: any bytes read into a chart that keeps the tree rules of the model, and
// the chart is written as simulator chart text and read back without trouble.

#include "ChartTreeRules.h"
#include "ChuniChartRvcExporter.h"
#include "ChuniChartRvcParser.h"
#include "ChuniChartSusParser.h"
#include "TextHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_sus: %s\n", what);
        std::abort();
    }
}

void CheckTree(const ChuniChart& chart) {
    if (const char* broken = FindNoteTreeViolation(chart)) {
        std::fprintf(stderr, "fuzz_sus: tree rule broken: %s\n", broken);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = Utf8ToWide(bytes);
    for (const bool headerOnly : {false, true}) {
        auto chart = ChuniChart::Create();
        ChuniChartSusParser parser(text);
        Check(parser.Parse(chart, headerOnly), "parse failed");
        CheckTree(*chart);
        Check(!headerOnly || chart->notes.empty(), "notes read with header only");

        // The flags vary with the input so that every writer path is taken.
        ChuniChartRvcExporter exporter(chart);
        std::u16string written;
        Check(exporter.Export(written, size % 2 == 1, size % 3 == 0,
                              ChuniChartRvcExporter::kEditorCreatorLine, size % 5 != 0),
              "export failed");
        auto back = ChuniChart::Create();
        ChuniChartRvcParser again(written);
        Check(again.Parse(back, false), "parse of written text failed");
        CheckTree(*back);
    }
    return 0;
}
