// Frame time of the chart view and the time of a chart image, on charts generated in code.
//
//   bench_render --benchmark_filter=Frame     editing view, 1920 x 1080 DIPs, zoom 0, 4 and 9, over the
//                                             densest 8 measures of a 100,000-note chart (and, for
//                                             comparison, of a 10,000-note chart with the same densest part)
//   bench_render --benchmark_filter=Image     a 5-minute, 3,000-note chart to PNG: drawing, encoding, both
//   bench_render --benchmark_filter=FrontView the front-view pane's frame and hover hit test over the
//                                             dense part of the 100,000-note chart

#include "base/TextHelpers.h"
#include "chart/ChuniChart.h"
#include "converter/ConverterFormats.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "editor/CTovalundViewState.h"
#include "render/CChartRenderer.h"
#include "render/CChartRendererFrontView.h"
#include "render/ChuniChartBitmapExporter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

namespace {

// One measure's worth of notes at `start` (1920 ticks), `count` notes of a realistic mix.
void FillMeasure(ChuniChart& chart, std::mt19937& rng, int32_t start, int count) {
    std::uniform_int_distribution<int> kindDie(0, 99);
    std::uniform_int_distribution<int> laneDie(0, 12);
    std::uniform_int_distribution<int> widthDie(2, 4);
    std::uniform_int_distribution<int> slotDie(0, 15);
    int placed = 0;
    while (placed < count) {
        const int32_t tick = start + slotDie(rng) * 120;
        const int32_t x = laneDie(rng);
        const int32_t w = widthDie(rng);
        const int roll = kindDie(rng);
        if (roll < 45) {
            chart.AddNote(MakeNote(NoteKind::TAP, 0, tick, x, w));
            placed += 1;
        } else if (roll < 55) {
            auto n = MakeNote(NoteKind::ExTAP, 0, tick, x, w);
            n->direction = NoteDirection::U;
            chart.AddNote(n);
            placed += 1;
        } else if (roll < 62) {
            auto n = MakeNote(NoteKind::FLICK, 0, tick, x, w);
            n->direction = NoteDirection::L;
            chart.AddNote(n);
            placed += 1;
        } else if (roll < 65) {
            chart.AddNote(MakeNote(NoteKind::DAMAGE, 0, tick, x, w));
            placed += 1;
        } else if (roll < 73) {
            auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, tick, x, w);
            hold->AddChild(MakeNote(NoteKind::HOLD, LongAttribute::EN, tick + 480, x, w));
            chart.AddNote(hold);
            placed += 2;
        } else if (roll < 83) {
            // A slide with a relay; one in four bends through a curve control point.
            auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, tick, x, w);
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::ST, tick + 240, (x + 3) % 13, w));
            if (roll % 4 == 0) {
                slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::CC, tick + 360, (x + 6) % 13, w));
            }
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::EN, tick + 480, (x + 1) % 13, w));
            chart.AddNote(slide);
            placed += 3;
        } else if (roll < 91) {
            auto tap = MakeNote(NoteKind::TAP, 0, tick, x, w);
            auto air = MakeNote(NoteKind::AIR, 0, tick, x, w);
            air->direction = roll % 2 == 0 ? NoteDirection::U : NoteDirection::DR;
            tap->AddChild(air);
            chart.AddNote(tap);
            placed += 2;
        } else if (roll < 95) {
            auto tap = MakeNote(NoteKind::TAP, 0, tick, x, w);
            auto airHold = MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, tick, x, w);
            airHold->AddChild(MakeNote(NoteKind::AIRHOLD, LongAttribute::EN, tick + 360, x, w));
            tap->AddChild(airHold);
            chart.AddNote(tap);
            placed += 2;
        } else if (roll < 98) {
            auto tap = MakeNote(NoteKind::TAP, 0, tick, x, w);
            auto airSlide = MakeNote(NoteKind::AIRSLIDE, LongAttribute::BG, tick, x, w);
            airSlide->AddChild(
                MakeNote(NoteKind::AIRSLIDE, LongAttribute::ST, tick + 240, (x + 4) % 13, w, 160));
            airSlide->AddChild(MakeNote(NoteKind::AIRSLIDE, LongAttribute::EN, tick + 480, x, w, 240));
            tap->AddChild(airSlide);
            chart.AddNote(tap);
            placed += 3;
        } else {
            auto crush = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, tick, x, w, 160);
            crush->crushInterval = 60;
            crush->crushColour = 1 + roll % 15;
            crush->AddChild(
                MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, tick + 960, (x + 2) % 13, w, 240));
            chart.AddNote(crush);
            placed += 2;
        }
    }
}

struct GeneratedChart {
    ChuniChartPtr chart;
    int32_t densestStart = 0; // first tick of the densest 8 measures
};

// About `total` notes at 30 a measure, with 8 measures of 200 notes each in the middle.
GeneratedChart MakeChart(int total) {
    GeneratedChart g;
    g.chart = ChuniChart::Create();
    std::mt19937 rng(12345);
    const int dense = 8 * 200;
    const int measures = std::max((total - dense) / 30, 16);
    const int denseAt = measures / 2;
    for (int m = 0; m < measures + 8; ++m) {
        const bool isDense = m >= denseAt && m < denseAt + 8;
        FillMeasure(*g.chart, rng, m * 1920, isDense ? 200 : 30);
    }
    for (int i = 0; i < 40; ++i) {
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->tick = i * 1920 * (measures / 40);
        bpm->bpm = 150 + i;
        g.chart->bpmEvents.push_back(bpm);
    }
    g.chart->FinishAfterRead();
    ChuniChart::UpdateCurveCache(g.chart->notes);
    g.densestStart = denseAt * 1920;
    return g;
}

void EnsureApp() {
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_render";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}

const GeneratedChart& ChartOf(int notes) {
    static std::map<int, GeneratedChart> charts;
    auto it = charts.find(notes);
    if (it == charts.end()) {
        it = charts.emplace(notes, MakeChart(notes)).first;
    }
    return it->second;
}

// args: zoom level, note count (thousands), antialias
void BM_Frame(benchmark::State& s) {
    EnsureApp();
    const int zoom = static_cast<int>(s.range(0));
    const GeneratedChart& g = ChartOf(static_cast<int>(s.range(1)) * 1000);
    GetAppState().AppliedSettings.EnableAntialias = s.range(2) != 0;
    CTovalundDoc doc;
    doc.chart = g.chart;
    auto state = std::make_shared<CTovalundViewState>();
    state->width = 1920;
    state->height = 1080;
    state->zoomLevel = zoom;
    CChartRenderer renderer;
    renderer.Attach(state, nullptr, &doc);
    renderer.CreateDeviceResources();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const int32_t span = 8 * 1920;
    int step = 0;
    for (auto _ : s) {
        // Scroll across the densest 8 measures, a new position every frame.
        state->scrollTick = g.densestStart + (step * 97) % span;
        ++step;
        QPainter painter(&image);
        renderer.SetRenderTarget(&painter);
        renderer.Draw(GetAppState().NoteKindFilter);
        renderer.SetRenderTarget(nullptr);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Notes on screen at the middle of the dense part (whole trees counted).
    state->scrollTick = g.densestStart + span / 2;
    ChartViewLayout layout;
    renderer.ComputeLayout(*state, layout);
    int64_t onScreen = 0;
    ForEachNoteRecursive(g.chart->notes,
                         [&](const ChuniNotePtr& n) { onScreen += layout.TickVisible(n->tick) ? 1 : 0; });
    s.counters["notes_on_screen"] = static_cast<double>(onScreen);
    int64_t total = 0;
    ForEachNoteRecursive(g.chart->notes, [&](const ChuniNotePtr&) { ++total; });
    s.counters["chart_notes"] = static_cast<double>(total);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"zoom", "knotes", "aa"})
    ->Args({0, 100, 1})
    ->Args({4, 100, 1})
    ->Args({9, 100, 1})
    ->Args({0, 100, 0})
    ->Args({4, 100, 0})
    ->Args({9, 100, 0})
    ->Args({0, 10, 1})
    ->Args({4, 10, 1})
    ->Args({9, 10, 1})
    ->Unit(benchmark::kMillisecond);

// Hit tests at points spread over the view, in the dense part of the 100,000-note chart (zoom 0).
void BM_HitTest(benchmark::State& s) {
    const GeneratedChart& g = ChartOf(100000);
    CTovalundDoc doc;
    doc.chart = g.chart;
    auto state = std::make_shared<CTovalundViewState>();
    state->width = 1920;
    state->height = 1080;
    state->scrollTick = g.densestStart + 1920;
    CChartRenderer renderer;
    renderer.Attach(state, nullptr, &doc);
    int i = 0;
    for (auto _ : s) {
        const int32_t x = 900 + (i * 37) % 300;
        const int32_t y = (i * 53) % 1080;
        ++i;
        benchmark::DoNotOptimize(renderer.HitTest(x, y, GetAppState().NoteKindFilter, 0, false));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

// A 5-minute chart at 150 BPM (188 measures of 4/4) with 3,000 notes.
ChuniChartPtr FiveMinuteChart() {
    static ChuniChartPtr chart;
    if (!chart) {
        chart = ChuniChart::Create();
        std::mt19937 rng(777);
        for (int m = 0; m < 188; ++m) {
            FillMeasure(*chart, rng, m * 1920, 3000 / 188);
        }
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->bpm = 150;
        chart->bpmEvents.push_back(bpm);
        chart->header.title = u"Benchmark";
        chart->FinishAfterRead();
        ChuniChart::UpdateCurveCache(chart->notes);
    }
    return chart;
}

void Configure(ChuniChartBitmapExporter& exporter) {
    exporter.chart = FiveMinuteChart();
    exporter.resourceDir = u"" TOV_SOURCE_DIR_U;
}

void BM_ImageDraw(benchmark::State& s) {
    EnsureApp();
    for (auto _ : s) {
        ChuniChartBitmapExporter exporter;
        Configure(exporter);
        exporter.Render();
        exporter.AddInfoHeader(true);
        benchmark::DoNotOptimize(exporter.result->constBits());
    }
}
BENCHMARK(BM_ImageDraw)->Unit(benchmark::kMillisecond);

void BM_ImageEncode(benchmark::State& s) {
    EnsureApp();
    ChuniChartBitmapExporter exporter;
    Configure(exporter);
    exporter.Render();
    exporter.AddInfoHeader(true);
    QByteArray bytes;
    for (auto _ : s) {
        exporter.EncodePng(bytes);
        benchmark::DoNotOptimize(bytes.constData());
    }
    s.counters["png_bytes"] = static_cast<double>(bytes.size());
    s.counters["width"] = exporter.result->width();
    s.counters["height"] = exporter.result->height();
}
BENCHMARK(BM_ImageEncode)->Unit(benchmark::kMillisecond);

void BM_ImageTotal(benchmark::State& s) {
    EnsureApp();
    QByteArray bytes;
    for (auto _ : s) {
        ChuniChartBitmapExporter exporter;
        Configure(exporter);
        exporter.Render();
        exporter.AddInfoHeader(true);
        exporter.EncodePng(bytes);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_ImageTotal)->Unit(benchmark::kMillisecond);

// The converter's PNG writer as rvcconv runs it (the GUI application already exists here): curve
// caches, drawing, band, encoding and the atomic file write.
void BM_ImageConverter(benchmark::State& s) {
    EnsureApp();
    const auto path = std::filesystem::temp_directory_path() / "bench_render_chart.png";
    ConverterOptions options;
    options.output = Utf8ToWide(path.string());
    options.header = true;
    for (auto _ : s) {
        std::ostringstream err;
        if (WriteChartImage(FiveMinuteChart(), options, err, TOV_SOURCE_DIR) != 0) {
            s.SkipWithError(err.str().c_str());
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImageConverter)->Unit(benchmark::kMillisecond);

// The front-view pane (500 x 200 DIPs, as it first docks, and 1000 x 400) over the densest 8 measures
// of the 100,000-note chart: one frame, the cursor on a new 120-tick step every frame. With `edited`
// the chart counts as changed (to an unknown extent) before every frame, so each frame first builds the
// renderer's index of root notes again, as the first frame on a new chart does. An edit through the undo
// buffer is followed instead (`bench_gestures --benchmark_filter=FrontView`).
void BM_FrontViewFrame(benchmark::State& s) {
    EnsureApp();
    const GeneratedChart& g = ChartOf(100000);
    GetAppState().AppliedSettings.EnableAntialias = true;
    CTovalundDoc doc;
    doc.chart = g.chart;
    auto state = std::make_shared<CTovalundViewState>();
    state->width = static_cast<int32_t>(s.range(0));
    state->height = static_cast<int32_t>(s.range(1));
    const bool edited = s.range(2) != 0;
    state->showControlPoints = &GetAppState().ShowControlPoints;
    state->currentTimeline = &GetAppState().TimelineIndex;
    CChartRendererFrontView renderer;
    renderer.Attach(state, nullptr, &doc);
    renderer.CreateDeviceResources();
    QImage image(state->width, state->height, QImage::Format_ARGB32_Premultiplied);
    const int32_t span = 8 * 1920;
    int step = 0;
    for (auto _ : s) {
        state->cursorTick = g.densestStart + (step * 120 * 7) % span;
        ++step;
        if (edited) {
            g.chart->MarkEdited();
        }
        QPainter painter(&image);
        renderer.SetRenderTarget(&painter);
        renderer.Draw();
        renderer.SetRenderTarget(nullptr);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FrontViewFrame)
    ->ArgNames({"w", "h", "edited"})
    ->Args({500, 200, 0})
    ->Args({1000, 400, 0})
    ->Args({500, 200, 1})
    ->Unit(benchmark::kMicrosecond);

// The front view's hover hit test (what every pointer move over the pane asks) at points spread over
// the lanes and heights, the cursor on a new 120-tick step of the dense part every 16 tests.
void BM_FrontViewHover(benchmark::State& s) {
    const GeneratedChart& g = ChartOf(100000);
    CTovalundDoc doc;
    doc.chart = g.chart;
    auto state = std::make_shared<CTovalundViewState>();
    state->width = 500;
    state->height = 200;
    state->showControlPoints = &GetAppState().ShowControlPoints;
    state->currentTimeline = &GetAppState().TimelineIndex;
    CChartRendererFrontView renderer;
    renderer.Attach(state, nullptr, &doc);
    const int32_t span = 8 * 1920;
    int i = 0;
    int64_t hits = 0;
    for (auto _ : s) {
        state->cursorTick = g.densestStart + ((i / 16) * 120 * 7) % span;
        const int32_t x = 60 + (i * 37) % 380;
        const int32_t y = 24 + (i * 53) % 152;
        ++i;
        const ChartHitInfo hit = renderer.HitTest(x, y);
        hits += hit.hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    s.counters["hit_share"] = i > 0 ? static_cast<double>(hits) / i : 0.0;
}
BENCHMARK(BM_FrontViewHover)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
