// Reading and writing a chart of 100,000 notes as a .tvxc file and as TVCF text: throughput in MB/s
// (bytes of the file) and notes/s, and the peak heap use of one operation relative to the heap size of
// the chart model itself. Heap use is counted by replacing the global allocation functions.

#include "base/TextHelpers.h"
#include "bench/BenchmarkChart.h"
#include "bench/HeapCounter.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniChartTvcf.h"
#include "chart/ChuniChartTvxc.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

constexpr size_t kNotes = 100000;

struct Fixture {
    ChuniChartPtr chart;
    size_t modelBytes = 0;
    size_t notes = 0;
    std::string binary;
    std::string text; // UTF-8
};

const Fixture& GetFixture() {
    static const Fixture fixture = [] {
        Fixture f;
        const size_t before = HeapInUse();
        f.chart = BuildBenchmarkChart(kNotes);
        f.modelBytes = HeapInUse() - before;
        ForEachNoteRecursive(f.chart->notes, [&f](const ChuniNotePtr&) { ++f.notes; });
        std::ostringstream out;
        ChuniChartTvxcExporterV2(f.chart).Export(out);
        f.binary = out.str();
        std::u16string text;
        ChuniChartTvxcExporter(f.chart).Export(text);
        f.text = WideToUtf8(text);
        return f;
    }();
    return fixture;
}

void Report(benchmark::State& state, size_t bytes, size_t peak, size_t held) {
    const Fixture& f = GetFixture();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["notes/s"] =
        benchmark::Counter(static_cast<double>(f.notes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["model_MB"] = static_cast<double>(f.modelBytes) / 1e6;
    // Peak heap of one operation above what was there before, plus the file buffer it reads from (held
    // by the caller throughout), against the model's own heap size.
    state.counters["peak_x_model"] = static_cast<double>(peak + held) / static_cast<double>(f.modelBytes);
}

void BM_TvxcWrite(benchmark::State& state) {
    const Fixture& f = GetFixture();
    for (auto _ : state) {
        std::ostringstream out;
        ChuniChartTvxcExporterV2 exporter(f.chart);
        benchmark::DoNotOptimize(exporter.Export(out));
        benchmark::DoNotOptimize(out.tellp());
    }
    const size_t peak = PeakDuring([&] {
        std::ostringstream out;
        ChuniChartTvxcExporterV2(f.chart).Export(out);
        const std::string bytes = std::move(out).str();
        benchmark::DoNotOptimize(bytes.data());
    });
    Report(state, f.binary.size(), peak, 0);
}

void BM_TvxcRead(benchmark::State& state) {
    const Fixture& f = GetFixture();
    for (auto _ : state) {
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2 parser(f.binary);
        benchmark::DoNotOptimize(parser.Parse(chart, false));
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    const size_t peak = PeakDuring([&] {
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2(f.binary).Parse(chart, false);
    });
    Report(state, f.binary.size(), peak, f.binary.size());
}

void BM_TvcfWrite(benchmark::State& state) {
    const Fixture& f = GetFixture();
    for (auto _ : state) {
        std::u16string text;
        ChuniChartTvxcExporter exporter(f.chart);
        benchmark::DoNotOptimize(exporter.Export(text));
        benchmark::DoNotOptimize(text.data());
    }
    const size_t peak = PeakDuring([&] {
        std::u16string text;
        ChuniChartTvxcExporter(f.chart).Export(text);
    });
    Report(state, f.text.size(), peak, 0);
}

// Text read from file bytes, as an old native file is opened: UTF-8 to UTF-16, then the text reader.
void BM_TvcfRead(benchmark::State& state) {
    const Fixture& f = GetFixture();
    for (auto _ : state) {
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2 parser(f.text);
        benchmark::DoNotOptimize(parser.Parse(chart, false));
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    const size_t peak = PeakDuring([&] {
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2(f.text).Parse(chart, false);
    });
    Report(state, f.text.size(), peak, f.text.size());
}

} // namespace

BENCHMARK(BM_TvxcWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TvxcRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TvcfWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TvcfRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
