// Moving a selection of 10,000 notes in a 100,000-note chart, then undoing and redoing the move, through
// the document's edit operations and its undo and redo commands. Also reports how much memory one such
// step adds to the undo history, for charts of different sizes.
//
// With the chart view (a Qt build): one Undo, or Redo, of a one-note insert followed by the first hover
// after it, on charts of 10,000 and 100,000 notes (BM_UndoOneNote, BM_RedoOneNote). A step meant to cost
// what it touched costs about the same on both.

#include "editor/CTovalundDoc.h"

#if TOV_BENCH_VIEW
#include "bench/BenchmarkChart.h"
#include "bench/QuietViewHost.h"
#include "editor/AppState.h"
#include "view/CTovalundView.h"

#include <QGuiApplication>

#include <map>
#include <memory>
#endif

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>

// Live heap bytes, counted by the replaced global allocation functions below. (g++ takes the free() in
// the replaced delete for a mismatch with new; here both sides are ours.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gLiveBytes{0};

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    gLiveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int32_t kUnchanged = NOTE_VALUE_UNCHANGED;

// A chart of about `total` notes: mostly ground notes, some with AIRs, HOLDs and three-point SLIDEs.
// Returns the root notes that a selection takes from.
std::vector<ChuniNotePtr> BuildChart(CTovalundDoc& doc, int total) {
    std::mt19937 random(12345);
    std::vector<ChuniNotePtr> selectable;
    int count = 0;
    int32_t tick = 0;
    auto make = [&](int32_t kind, int32_t attribute, int32_t t, int32_t x, int32_t width) {
        auto n = ChuniChartObject::create<ChuniNote>();
        n->kind = kind;
        n->longAttribute = attribute;
        n->tick = t;
        n->x = x;
        n->width = width;
        n->noteId = doc.chart->DrawId();
        ++count;
        return n;
    };
    while (count < total) {
        tick += 60;
        const int32_t x = static_cast<int32_t>(random() % 12);
        const int shape = static_cast<int>(random() % 10);
        if (shape < 6) {
            auto tap = make(NoteKind::TAP + static_cast<int32_t>(random() % 3), 0, tick, x, 4);
            doc.chart->AddNote(tap);
            selectable.push_back(tap);
        } else if (shape < 7) {
            auto tap = make(NoteKind::TAP, 0, tick, x, 4);
            tap->AddChild(make(NoteKind::AIR, 0, tick, x, 4));
            doc.chart->AddNote(tap);
            selectable.push_back(tap);
        } else if (shape < 9) {
            auto hold = make(NoteKind::HOLD, LongAttribute::BG, tick, x, 4);
            hold->AddChild(make(NoteKind::HOLD, LongAttribute::EN, tick + 240, x, 4));
            doc.chart->AddNote(hold);
            selectable.push_back(hold);
        } else {
            auto slide = make(NoteKind::SLIDE, LongAttribute::BG, tick, x, 4);
            slide->AddChild(make(NoteKind::SLIDE, LongAttribute::LC, tick + 120, (x + 2) % 12, 4));
            slide->AddChild(make(NoteKind::SLIDE, LongAttribute::EN, tick + 240, (x + 4) % 12, 4));
            doc.chart->AddNote(slide);
            selectable.push_back(slide);
        }
    }
    ChuniChart::UpdateCurveCache(doc.chart->notes);
    return selectable;
}

struct Scene {
    explicit Scene(int total, size_t selected) {
        doc.NewDocument();
        auto roots = BuildChart(doc, total);
        // Every n-th root, so the selection is spread over the whole chart.
        const size_t step = std::max<size_t>(1, roots.size() / selected);
        for (size_t i = 0; i < roots.size() && selection.size() < selected; i += step) {
            selection.push_back(roots[i]);
        }
    }
    // One gesture: the whole selection one measure later (or back) and one lane aside, with children.
    void Move() {
        const int32_t dt = forward ? 1920 : -1920;
        const int32_t dx = forward ? 1 : -1;
        forward = !forward;
        doc.undoBuffer->BeginGroup();
        for (const auto& note : selection) {
            const int32_t lane = std::clamp(note->x + dx, 0, 12);
            doc.MoveNote(note, lane, note->tick + dt, kUnchanged, kUnchanged, true);
        }
        doc.CommitUndoGroup();
    }

    CTovalundDoc doc;
    std::vector<ChuniNotePtr> selection;
    bool forward = true;
};

Scene& BigScene() {
    static Scene scene(100000, 10000);
    return scene;
}

void BM_MoveSelection(benchmark::State& state) {
    Scene& scene = BigScene();
    for (auto _ : state) {
        scene.Move();
    }
    state.counters["notes"] = static_cast<double>(scene.selection.size());
}

void BM_Undo(benchmark::State& state) {
    Scene& scene = BigScene();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move();
        state.ResumeTiming();
        if (!scene.doc.UndoAndRefresh()) {
            state.SkipWithError("nothing to undo");
        }
    }
}

void BM_Redo(benchmark::State& state) {
    Scene& scene = BigScene();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move();
        scene.doc.UndoAndRefresh();
        state.ResumeTiming();
        if (!scene.doc.RedoAndRefresh()) {
            state.SkipWithError("nothing to redo");
        }
    }
}

// Memory one move step adds to the history, for a chart of state.range(0) notes and a selection of
// 10,000: it should not depend on the chart's size.
void BM_HistoryBytesPerStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), 10000);
    long long added = 0;
    int steps = 0;
    for (auto _ : state) {
        const long long before = gLiveBytes.load();
        scene.Move();
        added += gLiveBytes.load() - before;
        ++steps;
    }
    state.counters["bytesPerStep"] = static_cast<double>(added) / steps;
    state.counters["bytesPerMovedNote"] = static_cast<double>(added) / steps / 10000.0;
    state.counters["groups"] = static_cast<double>(scene.doc.undoBuffer->Groups().size());
}

#if TOV_BENCH_VIEW

// The benchmark chart of `total` notes in a document with its chart view, scrolled to the chart's middle,
// where the one-note edits go.
struct ViewScene {
    explicit ViewScene(size_t total) {
        if (QGuiApplication::instance() == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "bench_undo";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        GetAppState() = AppState{};
        view = std::make_unique<CTovalundView>(doc, host);
        doc.NewDocument();
        auto chart = BuildBenchmarkChart(total);
        ChuniChart::UpdateCurveCache(chart->notes);
        doc.chart = chart;
        view->OnInitialUpdate();
        tick = chart->lastTick / 2 / 240 * 240 + 120;
        view->GetState()->scrollTick = tick - 1000;
        Hover(); // the note index built
    }
    ClientPoint At(double lane, int32_t t) const {
        ChartViewLayout layout;
        view->ComputeLayout(layout);
        return {layout.LaneToX(lane), layout.TickToY(t)};
    }
    // A mouse move with no button held, on the edited place and off it by turns.
    void Hover() {
        const ClientPoint p = flip ? At(14.5, tick) : At(8.0, tick - 600);
        flip = !flip;
        host.pointerX = p.x;
        host.pointerY = p.y;
        view->OnMouseMove(0, p);
    }
    // One TAP at the chart's middle, as one step.
    bool InsertOne() {
        doc.undoBuffer->BeginGroup();
        const bool made = doc.InsertNote(NoteKind::TAP, 0, 0, 0, 14, 2, tick, 0, 0, nullptr) != nullptr;
        doc.CommitUndoGroup();
        return made;
    }

    QuietHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
    int32_t tick = 0;
    bool flip = false;
};

ViewScene& SceneOf(int64_t total) {
    static std::map<int64_t, std::unique_ptr<ViewScene>> scenes;
    auto& scene = scenes[total];
    if (!scene) {
        scene = std::make_unique<ViewScene>(static_cast<size_t>(total));
    }
    return *scene;
}

// Times one Undo of a one-note insert and the first hover after it.
void BM_UndoOneNote(benchmark::State& state) {
    ViewScene& s = SceneOf(state.range(0));
    const size_t roots = s.doc.chart->notes.size();
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.InsertOne()) {
            state.SkipWithError("nothing inserted");
            state.ResumeTiming();
            break;
        }
        s.Hover();
        state.ResumeTiming();
        if (!s.doc.UndoAndRefresh()) {
            state.SkipWithError("nothing to undo");
        }
        s.Hover();
    }
    if (s.doc.chart->notes.size() != roots) {
        state.SkipWithError("the chart did not come back");
    }
    state.counters["indexBuilds"] = static_cast<double>(s.view->GetRenderer().NoteIndexBuilds());
}

// Times one Redo of a one-note insert and the first hover after it; the note is undone again (untimed).
void BM_RedoOneNote(benchmark::State& state) {
    ViewScene& s = SceneOf(state.range(0));
    const size_t roots = s.doc.chart->notes.size();
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.InsertOne() || !s.doc.UndoAndRefresh()) {
            state.SkipWithError("nothing inserted or undone");
            state.ResumeTiming();
            break;
        }
        s.Hover();
        state.ResumeTiming();
        if (!s.doc.RedoAndRefresh()) {
            state.SkipWithError("nothing to redo");
        }
        s.Hover();
        state.PauseTiming();
        s.doc.UndoAndRefresh();
        s.Hover();
        state.ResumeTiming();
    }
    if (s.doc.chart->notes.size() != roots) {
        state.SkipWithError("the chart did not come back");
    }
    state.counters["indexBuilds"] = static_cast<double>(s.view->GetRenderer().NoteIndexBuilds());
}

#endif

} // namespace

BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryBytesPerStep)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

#if TOV_BENCH_VIEW
BENCHMARK(BM_UndoOneNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoOneNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
