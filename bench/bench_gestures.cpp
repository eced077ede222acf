// The chart view's mouse gestures on a 100,000-note chart, driven through the view's controller as the
// window drives it (no painting of the chart view):
//
//   bench_gestures --benchmark_filter=Hover     a mouse move with no button held (hit test, cursor); the
//                                               first one after a note was moved by a drag (the renderer
//                                               follows the edit in its note index); the first one after
//                                               a change of unknown extent (the index built again)
//   bench_gestures --benchmark_filter=FrontView a frame of the front-view pane at the edit cursor, and
//                                               the first one after a note was moved by a drag
//   bench_gestures --benchmark_filter=DragMove  a mouse move that drags a note
//   bench_gestures --benchmark_filter=Drop      the button-up of a move or a time scale of 1,000
//                                               selected notes (the edit itself, with its undo records)
//
// The first hover and the first front-view frame after moving one note are meant to cost about what
// later ones do; run the whole program to see both sides in one run.

#include "bench/BenchmarkChart.h"
#include "bench/QuietViewHost.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "render/CChartRendererFrontView.h"
#include "view/CTovalundView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The benchmark chart of 99,000 notes and, in its middle, a block of 1,000 TAPs within one screen: the
// notes a selection gesture works on.
constexpr int32_t kBlockTick = 6000000;
constexpr int32_t kBlockCount = 1000;

// The front view draws text: it needs a GUI application, on the offscreen platform.
void EnsureApp() {
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_gestures";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}

struct Scene {
    QuietHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
    std::vector<std::shared_ptr<ChuniChartObject>> block;
    // The front-view pane's renderer, as the pane binds it to the view's document, at the block.
    std::shared_ptr<CTovalundViewState> frontState = std::make_shared<CTovalundViewState>();
    CChartRendererFrontView front;
    QImage frontImage{500, 200, QImage::Format_ARGB32_Premultiplied};
    bool moved = false; // the moved note is away from its place

    Scene() {
        EnsureApp();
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
        frontState->width = 500;
        frontState->height = 200;
        frontState->cursorTick = kBlockTick;
        frontState->showControlPoints = &GetAppState().ShowControlPoints;
        frontState->currentTimeline = &GetAppState().TimelineIndex;
        front.Attach(frontState, nullptr, &doc);
        front.CreateDeviceResources();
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

// Drags the note at the block's start with the pen to another lane and tick, or back (the view hit-tests
// the press, so the edit alone is left for the next hover or frame to follow). False when the press did
// not pick the note up.
bool MoveOneNote(Scene& s) {
    GetAppState().Tool = CommandId::ToolPen;
    const ClientPoint home = s.At(0.5, kBlockTick);
    const ClientPoint away = s.At(13.5, kBlockTick - 480); // lanes no note takes there
    const ClientPoint from = s.moved ? away : home;
    const ClientPoint to = s.moved ? home : away;
    s.Point(from);
    s.view->DispatchMouseDown(0, from, false);
    const bool picked = s.view->GetState()->currentActionType == MouseActionType::MoveNote;
    s.Point(to);
    s.view->OnMouseMove(0, to);
    s.view->OnLButtonUp(0, to);
    s.moved = !s.moved;
    return picked;
}

void DrawFront(Scene& s) {
    QPainter painter(&s.frontImage);
    s.front.SetRenderTarget(&painter);
    s.front.Draw();
    s.front.SetRenderTarget(nullptr);
    painter.end();
    benchmark::DoNotOptimize(s.frontImage.constBits());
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

// The first hover after a note was moved by a drag (untimed): the renderer follows the edit in its index
// of the chart's notes (the frame painted after the edit usually does it first).
void BM_HoverMoveAfterMovingOneNote(benchmark::State& state) {
    Scene& s = TheScene();
    const ClientPoint onNote = s.At(0.5, kBlockTick);
    const ClientPoint empty = s.At(8.0, kBlockTick - 600);
    bool flip = false;
    const int32_t builds = s.view->GetRenderer().NoteIndexBuilds();
    for (auto _ : state) {
        state.PauseTiming();
        if (!MoveOneNote(s)) {
            state.SkipWithError("the press did not pick up the note");
            state.ResumeTiming();
            break;
        }
        GetAppState().Tool = CommandId::ToolPen;
        const ClientPoint p = flip ? onNote : empty;
        flip = !flip;
        s.Point(p);
        state.ResumeTiming();
        s.view->OnMouseMove(0, p);
    }
    if (s.moved) {
        MoveOneNote(s); // back home for the benchmarks that follow
    }
    if (s.view->GetRenderer().NoteIndexBuilds() != builds) {
        state.SkipWithError("the note index was built again after an edit of one note");
    }
}
BENCHMARK(BM_HoverMoveAfterMovingOneNote)->Unit(benchmark::kMicrosecond);

// The first hover after a change of unknown extent (announced to the chart past the undo buffer): the
// renderer builds its note index again from the whole chart.
void BM_HoverMoveAfterUnknownChange(benchmark::State& state) {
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
BENCHMARK(BM_HoverMoveAfterUnknownChange)->Unit(benchmark::kMicrosecond);

// A frame of the front-view pane (500 x 200 DIPs) at the block, the chart unchanged since the last.
void BM_FrontViewFrame(benchmark::State& state) {
    Scene& s = TheScene();
    DrawFront(s);
    for (auto _ : state) {
        DrawFront(s);
    }
}
BENCHMARK(BM_FrontViewFrame)->Unit(benchmark::kMicrosecond);

// The first front-view frame after a note was moved by a drag (untimed): the pane's renderer follows the
// edit in its own note index.
void BM_FrontViewFrameAfterMovingOneNote(benchmark::State& state) {
    Scene& s = TheScene();
    DrawFront(s);
    const int32_t builds = s.front.NoteIndexBuilds();
    for (auto _ : state) {
        state.PauseTiming();
        if (!MoveOneNote(s)) {
            state.SkipWithError("the press did not pick up the note");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
        DrawFront(s);
    }
    if (s.moved) {
        MoveOneNote(s);
    }
    if (s.front.NoteIndexBuilds() != builds) {
        state.SkipWithError("the note index was built again after an edit of one note");
    }
}
BENCHMARK(BM_FrontViewFrameAfterMovingOneNote)->Unit(benchmark::kMicrosecond);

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
