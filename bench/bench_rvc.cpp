// Throughput of the simulator chart text writer and reader on a 100,000-note chart, and of the sus
// reader on a file of about the same size. Bytes are those of the UTF-8 file. In the same run the native
// reader reads the same chart (its .tvxc file), so the readers' times per note compare directly
// (note_time), and rvcconv's conversion of the .rvc file to .tvxc is measured whole, with its peak heap
// use against the file's size (peak_x_file).

#include "base/TextHelpers.h"
#include "bench/HeapCounter.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"
#include "chart/ChuniChartTvxc.h"
#include "converter/ConverterFormats.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace {

// A chart of `noteCount` notes (pieces and air notes counted) in a mix like a dense real chart: mostly
// taps, with holds, slides, air notes and air-holds, a few tempo and timeline changes.
ChuniChartPtr MakeChart(int noteCount) {
    std::mt19937 random(1);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto chart = ChuniChart::Create();
    chart->header.title = u"Benchmark";
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->numerator = 4;
    beat->denominator = 4;
    chart->beatEvents.push_back(beat);
    for (int i = 0; i < 50; ++i) {
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->tick = i * 38400;
        bpm->bpm = 120 + i;
        chart->bpmEvents.push_back(bpm);
    }
    int notes = 0;
    int32_t tick = 0;
    while (notes < noteCount) {
        tick += 120;
        const int x = pick(0, 12);
        const int width = pick(1, 4);
        const int shape = pick(0, 9);
        if (shape < 5) {
            chart->notes.push_back(MakeNote(pick(1, 4), 0, tick, x, width));
            notes += 1;
        } else if (shape == 5) {
            auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, tick, x, width);
            hold->AddChild(MakeNote(NoteKind::HOLD, LongAttribute::EN, tick + 480, x, width));
            chart->notes.push_back(hold);
            notes += 2;
        } else if (shape <= 7) {
            auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, tick, x, width);
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::ST, tick + 240, pick(0, 12), width));
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::CC, tick + 360, pick(0, 12), width));
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::EN, tick + 480, pick(0, 12), width));
            chart->notes.push_back(slide);
            notes += 4;
        } else if (shape == 8) {
            auto tap = MakeNote(NoteKind::TAP, 0, tick, x, width);
            auto air = MakeNote(NoteKind::AIR, 0, tick, x, width);
            air->direction = NoteDirection::U;
            tap->AddChild(air);
            chart->notes.push_back(tap);
            notes += 2;
        } else {
            auto tap = MakeNote(NoteKind::TAP, 0, tick, x, width);
            auto air = MakeNote(NoteKind::AIR, 0, tick, x, width);
            air->direction = NoteDirection::U;
            auto airHold = MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, tick, x, width);
            airHold->AddChild(MakeNote(NoteKind::AIRHOLD, LongAttribute::EN, tick + 960, x, width));
            air->AddChild(airHold);
            tap->AddChild(air);
            chart->notes.push_back(tap);
            notes += 4;
        }
    }
    chart->RenumberIds();
    return chart;
}

std::string WriteFile(const ChuniChartPtr& chart) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    exporter.Export(text, false, false, ChuniChartRvcExporter::kConverterCreatorLine, false);
    return WideToUtf8(text);
}

const std::string& RvcFile() {
    static const std::string file = WriteFile(MakeChart(100000));
    return file;
}

// A sus file about as large as the .rvc file, laid out like the files sus editors write (data lines
// with empty pairs between the notes, about ten bytes per note): taps, ExTAPs, slides and air notes.
const std::string& SusFile() {
    static const std::string file = [] {
        std::string out = "#TITLE \"Benchmark\"\n#REQUEST \"ticks_per_beat 480\"\n#BPM01: 150\n#00008: 01\n";
        char line[160];
        for (int measure = 0; out.size() < RvcFile().size(); ++measure) {
            const int m = measure % 1000;
            if (measure % 1000 == 0) {
                std::snprintf(line, sizeof line, "#MEASUREBS %d\n", measure);
                out += line;
            }
            const char chain = static_cast<char>('a' + measure % 8);
            std::snprintf(line, sizeof line,
                          "#%03d12:1400140014001400\n#%03d16:0024000000240000\n#%03d3a%c:14003400\n"
                          "#%03d3e%c:00000024\n#%03d52:1400000014000000\n",
                          m, m, m, chain, m, chain, m);
            out += line;
        }
        return out;
    }();
    return file;
}

void BM_RvcWrite(benchmark::State& state) {
    const auto chart = MakeChart(100000);
    size_t bytes = 0;
    for (auto _ : state) {
        ChuniChartRvcExporter exporter(chart);
        std::u16string text;
        exporter.Export(text, false, false, ChuniChartRvcExporter::kConverterCreatorLine, false);
        const std::string file = WideToUtf8(text);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RvcWrite)->Unit(benchmark::kMillisecond);

// Seconds per note, shown as note_time.
benchmark::Counter TimePerNote(size_t notes) {
    return benchmark::Counter(static_cast<double>(notes),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const std::string& TvxcFileOfTheSameChart() {
    static const std::string file = [] {
        std::ostringstream out;
        ChuniChartTvxcExporterV2(MakeChart(100000)).Export(out);
        return std::move(out).str();
    }();
    return file;
}

void BM_RvcRead(benchmark::State& state) {
    const std::string& file = RvcFile();
    size_t notes = 0;
    for (auto _ : state) {
        auto chart = ChuniChart::Create();
        {
            ChuniChartRvcParser parser(file); // the file's bytes, as rvcconv and the editor read them
            parser.Parse(chart, false);
        }
        // Counting the notes and freeing the chart are not part of reading.
        state.PauseTiming();
        notes = 0;
        ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr&) { ++notes; });
        chart.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["note_time"] = TimePerNote(notes);
}
BENCHMARK(BM_RvcRead)->Unit(benchmark::kMillisecond);

// The native reader on the same chart, for the time per note.
void BM_TvxcReadSameChart(benchmark::State& state) {
    const std::string& file = TvxcFileOfTheSameChart();
    size_t notes = 0;
    for (auto _ : state) {
        auto chart = ChuniChart::Create();
        {
            ChuniChartTvxcParserV2 parser(file);
            parser.Parse(chart, false);
        }
        state.PauseTiming();
        notes = 0;
        ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr&) { ++notes; });
        chart.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["note_time"] = TimePerNote(notes);
}
BENCHMARK(BM_TvxcReadSameChart)->Unit(benchmark::kMillisecond);

// rvcconv's conversion of the .rvc file to .tvxc bytes, as the program does it (file bytes in, the
// chart read and fixed, the output written to memory): time, and the peak heap use with the file's bytes
// (held throughout) against the file's size. model_x_file is the read chart's own share.
void BM_RvcConvertToTvxc(benchmark::State& state) {
    const std::string& file = RvcFile();
    auto convert = [&file](size_t* modelBytes) {
        std::string bytes = file; // as read from the file
        const size_t before = HeapInUse();
        auto chart = ChuniChart::Create();
        ReadChartBytes(ChartFileType::Rvc, bytes, chart);
        if (modelBytes != nullptr) {
            *modelBytes = HeapInUse() - before;
        }
        bytes.clear();
        bytes.shrink_to_fit();
        std::string out;
        WriteChartBytes(ChartFileType::Tvxc, chart, false, out);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) {
        convert(nullptr);
    }
    size_t modelBytes = 0;
    const size_t peak = PeakDuring([&] { convert(&modelBytes); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(file.size());
    state.counters["model_x_file"] = static_cast<double>(modelBytes) / static_cast<double>(file.size());
}
BENCHMARK(BM_RvcConvertToTvxc)->Unit(benchmark::kMillisecond);

void BM_SusRead(benchmark::State& state) {
    const std::string& file = SusFile();
    size_t notes = 0;
    for (auto _ : state) {
        auto chart = ChuniChart::Create();
        {
            ChuniChartSusParser parser(file);
            parser.Parse(chart, false);
        }
        // Counting the notes and freeing the chart are not part of reading.
        state.PauseTiming();
        notes = 0;
        ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr&) { ++notes; });
        chart.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_SusRead)->Unit(benchmark::kMillisecond);

} // namespace

// `bench_rvc --write-rvc path` writes the benchmark's .rvc file (for measuring rvcconv on it) and exits;
// any other arguments go to the benchmark library.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-rvc") {
        std::FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) {
            return 1;
        }
        const std::string& file = RvcFile();
        const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        return std::fclose(out) == 0 && ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
