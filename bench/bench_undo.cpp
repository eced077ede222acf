// Moving a selection of 10,000 notes in a 100,000-note chart, then undoing and redoing the move, through
// the document's edit operations and its undo and redo commands. Also reports how much memory one such
// step adds to the undo history, for charts of different sizes.

#include "editor/CTovalundDoc.h"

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

BENCHMARK_MAIN();
