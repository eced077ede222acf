// The script half of a slider step in the script-slide dialog: one run of the shipped "zigzag" script
// (globals set, "main" called, points read back) in a state that is already loaded, against the 4 ms a
// step may take in all for smooth drags. Also the first step after choosing a script (a fresh state:
// libraries opened, file loaded, top level run) and one run of "curve" for a curved slide's handle drag.

#include "bench/ShippedScripts.h"
#include "script/CurvedSlideScript.h"
#include "script/ScriptControlPanelModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A drag of the "count" slider of zigzag (1..64 folds), as the dialog runs it.
void BM_ZigzagSliderStep(benchmark::State& state) {
    const auto& info = ShippedScript(u"zigzag");
    ScriptControlPanelModel panel;
    panel.SetVariables(info.variables);
    auto& count = *panel.RowFor("count");
    count.SetPosition(static_cast<int32_t>(state.range(0)));
    SlideScriptRunner runner;
    if (!runner.Load(&info).Ok()) {
        state.SkipWithError("zigzag does not load");
        return;
    }
    std::vector<SlideElement> elements;
    for (auto _ : state) {
        const auto result = runner.Run(panel.Globals(info.variables), 0.0, elements);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(elements.data());
    }
    state.counters["points"] = static_cast<double>(elements.size());
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_ZigzagSliderStep)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// The first run after the user picks the script: a new state with its libraries, the file loaded.
void BM_ZigzagFirstRun(benchmark::State& state) {
    const auto& info = ShippedScript(u"zigzag");
    ScriptControlPanelModel panel;
    panel.SetVariables(info.variables);
    std::vector<SlideElement> elements;
    for (auto _ : state) {
        SlideScriptRunner runner;
        runner.Load(&info);
        const auto result = runner.Run(panel.Globals(info.variables), 0.0, elements);
        benchmark::DoNotOptimize(result);
    }
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_ZigzagFirstRun)->Unit(benchmark::kMicrosecond);

// One handle-drag step of a curved slide: "curve" for the default shape and for a long one.
void BM_CurveStep(benchmark::State& state) {
    SlideScriptCatalogue catalogue{{u"curve", ShippedScript(u"curve")}};
    CurvedSlideScript slide(catalogue);
    CurvedSlideShape shape;
    shape.length = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        slide.Invalidate();
        slide.RunScript(shape);
        benchmark::DoNotOptimize(slide.Elements().data());
    }
    state.counters["points"] = static_cast<double>(slide.Elements().size());
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_CurveStep)->Arg(480)->Arg(7680)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
