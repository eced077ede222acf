// The chart view's mouse gestures on a 100,000-note chart, driven through the view's controller as the
// window drives it (no painting):
//
//   bench_gestures --benchmark_filter=Hover     a mouse move with no button held (hit test, cursor), and
//                                               the first one after an edit (the notes re-indexed)
//   bench_gestures --benchmark_filter=DragMove  a mouse move that drags a note
//   bench_gestures --benchmark_filter=Drop      the button-up of a move or a time scale of 1,000
//                                               selected notes (the edit itself, with its undo records)

#include "bench/BenchmarkChart.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "view/CTovalundView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window system, doing nothing: posted work and repaints are dropped.
class QuietHost : public IViewHost {
public:
    int32_t ClientWidth() const override { return 1000; }
    int32_t ClientHeight() const override { return 1080; }
    void Invalidate() override {}
    void UpdateNow() override {}
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    void SetCursorShape(int32_t) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    bool IsKeyDown(ViewKey) const override { return false; }
    bool GetCursorPos(int32_t& x, int32_t& y) const override {
        x = pointerX;
        y = pointerY;
        return true;
    }
    void Post(std::function<void()>) override {}
    void Beep() override {}
    int32_t TrackPopupMenu(const PopupMenu&, int32_t, int32_t) override { return 0; }
    int32_t pointerX = 0;
    int32_t pointerY = 0;
};

// The benchmark chart of 99,000 notes and, in its middle, a block of 1,000 TAPs within one screen: the
// notes a selection gesture works on.
constexpr int32_t kBlockTick = 6000000;
constexpr int32_t kBlockCount = 1000;

struct Scene {
    QuietHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
    std::vector<std::shared_ptr<ChuniChartObject>> block;

    Scene() {
        GetAppState() = AppState{};
        view = std::make_unique<CTovalundView>(doc, host);
        doc.NewDocument();
        auto chart = BuildBenchmarkChart(100000 - kBlockCount);
        for (int32_t i = 0; i < kBlockCount; ++i) {
            auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, kBlockTick + i * 8, (i * 5) % 16, 1);
            tap->noteId = chart->DrawId();
            chart->AddNote(tap);
            block.push_back(tap);
        }
        chart->UpdateLastTick();
        ChuniChart::UpdateCurveCache(chart->notes);
        doc.chart = chart;
        view->OnInitialUpdate();
        view->GetState()->scrollTick = kBlockTick - 1000; // the block on screen
    }
    ClientPoint At(double lane, int32_t tick) const {
        ChartViewLayout layout;
        view->ComputeLayout(layout);
        return {layout.LaneToX(lane), layout.TickToY(tick)};
    }
    void Point(ClientPoint p) {
        host.pointerX = p.x;
        host.pointerY = p.y;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_HoverMove(benchmark::State& state) {
    Scene& s = TheScene();
    GetAppState().Tool = CommandId::ToolPen;
    // Back and forth between a note of the block and empty space, so that the hover record changes.
    const ClientPoint onNote = s.At(0.5, kBlockTick);
    const ClientPoint empty = s.At(8.0, kBlockTick - 600);
    bool flip = false;
    for (auto _ : state) {
        const ClientPoint p = flip ? onNote : empty;
        flip = !flip;
        s.Point(p);
        s.view->OnMouseMove(0, p);
    }
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond);

// The first hover after an edit: the renderer re-indexes the chart's notes (the frame painted after the
// edit usually does it first).
void BM_HoverMoveAfterEdit(benchmark::State& state) {
    Scene& s = TheScene();
    GetAppState().Tool = CommandId::ToolPen;
    const ClientPoint onNote = s.At(0.5, kBlockTick);
    const ClientPoint empty = s.At(8.0, kBlockTick - 600);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        s.doc.chart->MarkEdited();
        const ClientPoint p = flip ? onNote : empty;
        flip = !flip;
        s.Point(p);
        state.ResumeTiming();
        s.view->OnMouseMove(0, p);
    }
}
BENCHMARK(BM_HoverMoveAfterEdit)->Unit(benchmark::kMicrosecond);

void BM_DragMove(benchmark::State& state) {
    Scene& s = TheScene();
    GetAppState().Tool = CommandId::ToolPen;
    const ClientPoint from = s.At(0.5, kBlockTick);
    s.Point(from);
    s.view->DispatchMouseDown(0, from, false);
    if (s.view->GetState()->currentActionType != MouseActionType::MoveNote) {
        state.SkipWithError("the press did not pick up a note");
        return;
    }
    // Each move takes the note to another lane and tick.
    const ClientPoint a = s.At(4.5, kBlockTick + 480);
    const ClientPoint b = s.At(9.5, kBlockTick + 960);
    bool flip = false;
    for (auto _ : state) {
        const ClientPoint p = flip ? a : b;
        flip = !flip;
        s.Point(p);
        s.view->OnMouseMove(0, p);
    }
    s.view->CancelMouseAction();
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

// Presses at `from` with the block selected, moves to `to`, and times only the button-up; the edit is
// undone (untimed) after each round.
void TimeDrop(benchmark::State& state, ClientPoint from, ClientPoint to, int32_t expectedType) {
    Scene& s = TheScene();
    GetAppState().Tool = CommandId::ToolRangeSelect;
    for (auto _ : state) {
        state.PauseTiming();
        s.view->GetState()->selection = s.block;
        s.Point(from);
        s.view->DispatchMouseDown(0, from, false);
        if (s.view->GetState()->currentActionType != expectedType) {
            state.SkipWithError("the press did not start the selection gesture");
            state.ResumeTiming();
            break;
        }
        s.Point(to);
        s.view->OnMouseMove(0, to);
        state.ResumeTiming();
        s.view->OnLButtonUp(0, to);
        state.PauseTiming();
        if (!s.doc.UndoAndRefresh()) {
            state.SkipWithError("the drop recorded nothing");
        }
        state.ResumeTiming();
    }
    s.view->GetState()->selection.clear();
}

void BM_DropMove1000(benchmark::State& state) {
    Scene& s = TheScene();
    // Inside the block's frame, 480 ticks later.
    const ClientPoint from = s.At(3.5, kBlockTick + 2000);
    TimeDrop(state, from, s.At(3.5, kBlockTick + 2480), MouseActionType::MoveSelection2);
}
BENCHMARK(BM_DropMove1000)->Unit(benchmark::kMillisecond);

void BM_DropScale1000(benchmark::State& state) {
    Scene& s = TheScene();
    ChartViewLayout layout;
    s.view->ComputeLayout(layout);
    s.view->GetState()->selection = s.block;
    const ChartRect top = s.view->GetRenderer().GetObjectRect(s.block.back(), &layout, false);
    s.view->GetState()->selection.clear();
    // The top handle, dragged to half the block's length.
    const ClientPoint handle = {(layout.LaneToX(0) + layout.LaneToX(16)) / 2, top.top};
    const int32_t last = kBlockTick + (kBlockCount - 1) * 8;
    TimeDrop(state, handle, {handle.x, s.At(0, kBlockTick + (last - kBlockTick) / 2).y},
             MouseActionType::ResizeSelection2);
}
BENCHMARK(BM_DropScale1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
