// Pasting a large block of notes into an empty chart, selecting everything and undoing the paste, through
// the chart view's commands as the menus run them (no painting), for blocks of 100,000 and 400,000 notes
// in one run. Each step takes time in proportion to the notes it touches. A block of 100,000 notes (some
// 15 MB) stays in the processor's caches from one step to the next, one of 400,000 does not, so the
// memory's own slowness is part of the 400,000-to-100,000 ratio; 800,000 notes show the growth beyond
// the caches (about twice the 400,000 figures). The largest block needs about 1.1 GB.
//
//   bench_paste                          all three steps at the three sizes
//   bench_paste --benchmark_filter=Undo  one step

#include "bench/BenchmarkChart.h"
#include "bench/QuietViewHost.h"
#include "chart/ChuniChartTvcf.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "view/CTovalundView.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The clipboard, in memory.
class MemoryClipboard : public IClipboard {
public:
    bool HasData(std::string_view mimeType) override { return data_.count(std::string(mimeType)) != 0; }
    bool SetData(std::string_view mimeType, const std::string& bytes) override {
        data_.clear();
        data_[std::string(mimeType)] = bytes;
        return true;
    }
    bool GetData(std::string_view mimeType, std::string& bytes) override {
        const auto it = data_.find(std::string(mimeType));
        if (it == data_.end()) {
            return false;
        }
        bytes = it->second;
        return true;
    }

private:
    std::map<std::string, std::string> data_;
};

// An empty chart in a view, and the benchmark chart of `notes` notes on the clipboard.
struct Scene {
    QuietHost host;
    MemoryClipboard clipboard;
    std::unique_ptr<CTovalundDoc> doc;
    std::unique_ptr<CTovalundView> view;

    explicit Scene(size_t notes) {
        GetAppState() = AppState{};
        EditorServices services;
        services.clipboard = &clipboard;
        doc = std::make_unique<CTovalundDoc>(services);
        view = std::make_unique<CTovalundView>(*doc, host);
        doc->NewDocument();
        view->OnInitialUpdate();
        std::u16string text;
        ChuniChartTvxcExporter(BuildBenchmarkChart(notes)).Export(text);
        clipboard.SetData(kChartClipboardMimeType, EncodeClipboardText(text));
    }
    size_t Notes() const {
        size_t count = 0;
        ForEachNoteRecursive(doc->chart->notes, [&count](const ChuniNotePtr&) { ++count; });
        return count;
    }
};

// One scene per size, made once: the chart on the clipboard takes a while to build.
Scene& SceneOf(benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[state.range(0)];
    if (!scene) {
        scene = std::make_unique<Scene>(static_cast<size_t>(state.range(0)));
    }
    return *scene;
}

void BM_Paste(benchmark::State& state) {
    Scene& s = SceneOf(state);
    for (auto _ : state) {
        s.view->OnCommand(CommandId::EditPaste);
        state.PauseTiming();
        if (s.Notes() < static_cast<size_t>(state.range(0))) {
            state.SkipWithError("the paste did not arrive");
        }
        s.view->OnCommand(CommandId::EditUndo);
        state.ResumeTiming();
    }
}

void BM_SelectAll(benchmark::State& state) {
    Scene& s = SceneOf(state);
    s.view->OnCommand(CommandId::EditPaste);
    for (auto _ : state) {
        s.view->OnCommand(CommandId::EditSelectAll);
        state.PauseTiming();
        if (s.view->GetState()->selection.size() < static_cast<size_t>(state.range(0))) {
            state.SkipWithError("not everything was selected");
        }
        s.view->GetState()->selection.clear();
        state.ResumeTiming();
    }
    s.view->OnCommand(CommandId::EditUndo);
}

void BM_Undo(benchmark::State& state) {
    Scene& s = SceneOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        s.view->OnCommand(CommandId::EditPaste);
        s.view->OnCommand(CommandId::EditSelectAll); // as after a paste the user looks at
        state.ResumeTiming();
        s.view->OnCommand(CommandId::EditUndo);
        state.PauseTiming();
        if (s.Notes() != 0) {
            state.SkipWithError("the undo left notes behind");
        }
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Paste)->Arg(100000)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectAll)->Arg(100000)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Undo)->Arg(100000)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
