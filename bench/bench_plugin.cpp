// Plug-in commands that add notes, run as the editor runs a plug-in's command (the host objects, the
// command's undo group, the host's work after it): one AIR below each TAP of a chart of TAPs, and a chain
// built by hanging a new note below the deepest note again and again. Each is measured for 10,000 and
// 100,000 added notes, inside an undo group and outside any: what a command costs should follow the notes
// it adds, so the cost per added note at 100,000 should stay within twice that at 10,000 (the counter
// calls_ns_per_note for the plug-in's calls alone, command_ns_per_note for the whole command with the
// host's work after it).

#include "editor/CTovalundDoc.h"
#include "plugin/PluginCommandRunner.h"
#include "plugin/PluginRecord.h"
#include "plugin/TovalundPluginSdk.h"
#include "tests/plugin/FunctionCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

template <class T>
void Release(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The chart and the undo buffer of a context; the group opened when asked for, and closed at the end.
struct CommandObjects {
    CommandObjects(ITovalundPluginContext* context, bool inGroup) : inGroup(inGroup) {
        context->GetDocument(&document);
        document->GetChart(&chart);
        document->GetUndoBuffer(&undo);
        if (inGroup) {
            undo->BeginGroup();
        }
    }
    ~CommandObjects() {
        if (inGroup) {
            undo->Commit();
        }
        Release(undo);
        Release(chart);
        Release(document);
    }
    CommandObjects(const CommandObjects&) = delete;
    CommandObjects& operator=(const CommandObjects&) = delete;

    // A new note with the kind, at the tick.
    ITovalundPluginNote* NewNote(int32_t kind, int32_t tick) const {
        ITovalundPluginNote* note = nullptr;
        chart->CreateNote(&note);
        PluginNoteProperties p{};
        p.kind = kind;
        p.x = 4;
        p.width = 4;
        p.height = 80;
        p.tick = tick;
        note->SetProperties(&p);
        return note;
    }

    bool inGroup;
    ITovalundPluginDocument* document = nullptr;
    ITovalundPluginChart* chart = nullptr;
    ITovalundPluginUndoBuffer* undo = nullptr;
};

// The time of the plug-in's calls (the command's body), and of the whole command with the host's work
// after it.
struct Times {
    std::chrono::nanoseconds calls{0};
    std::chrono::nanoseconds command{0};
};

// Runs the command body against the document as the view's plug-in command does.
void RunCommand(CTovalundDoc& doc, const std::function<void(const CommandObjects&)>& body, bool inGroup,
                Times& times) {
    PluginRecord record;
    record.command = PluginCommandRef::Adopt(new FunctionCommand([&](ITovalundPluginContext* context) {
        const auto started = std::chrono::steady_clock::now();
        {
            CommandObjects objects(context, inGroup);
            body(objects);
        }
        times.calls += std::chrono::steady_clock::now() - started;
    }));
    const auto started = std::chrono::steady_clock::now();
    RunPluginCommand(record, doc, nullptr, nullptr);
    times.command += std::chrono::steady_clock::now() - started;
}

void Report(benchmark::State& state, int64_t added, const Times& times) {
    const double notes = static_cast<double>(added) * static_cast<double>(state.iterations());
    state.counters["added_notes"] = static_cast<double>(added);
    state.counters["calls_ns_per_note"] = static_cast<double>(times.calls.count()) / notes;
    state.counters["command_ns_per_note"] = static_cast<double>(times.command.count()) / notes;
}

// Runs the command body range(1) != 0 inside an undo group, else outside any, on a new chart that
// `prepare` fills (outside the measured time), and checks the chart the command leaves; `added` notes a
// run.
void MeasureCommand(benchmark::State& state, int64_t added, const std::function<void(CTovalundDoc&)>& prepare,
                    const std::function<void(const CommandObjects&)>& body,
                    const std::function<bool(const ChuniChart&)>& check) {
    const bool inGroup = state.range(1) != 0;
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        CTovalundDoc doc;
        doc.NewDocument();
        prepare(doc);
        state.ResumeTiming();
        RunCommand(doc, body, inGroup, times);
        state.PauseTiming();
        if (!check(*doc.chart)) {
            state.SkipWithError("the chart is not what the command built");
        }
        doc.NewDocument(); // the old chart goes outside the measured time
        state.ResumeTiming();
    }
    Report(state, added, times);
}

// One AIR below each of the chart's TAPs: range(0) TAPs, each a root.
void BM_AirBelowEachTap(benchmark::State& state) {
    const auto taps = static_cast<int32_t>(state.range(0));
    MeasureCommand(
        state, taps,
        [taps](CTovalundDoc& doc) {
            for (int32_t i = 0; i < taps; ++i) {
                auto tap = MakeNote(NoteKind::TAP, 0, i * 120, 4, 4);
                tap->noteId = doc.chart->DrawId();
                doc.chart->AddNote(tap);
            }
        },
        [](const CommandObjects& objects) {
            const int32_t count = objects.chart->GetNoteCount();
            for (int32_t i = 0; i < count; ++i) {
                ITovalundPluginNote* tap = nullptr;
                objects.chart->GetNote(i, &tap);
                PluginNoteProperties values{};
                tap->GetProperties(&values);
                ITovalundPluginNote* air = objects.NewNote(NoteKind::AIR, values.tick);
                tap->AddChild(air);
                Release(air);
                Release(tap);
            }
        },
        [taps](const ChuniChart& chart) {
            return chart.notes.size() == static_cast<size_t>(taps) &&
                   chart.notes.back()->children.size() == 1;
        });
}

// A chain of range(0) notes below one TAP, each new note hung below the deepest one.
void BM_ChainBelowTheDeepestNote(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    MeasureCommand(
        state, depth, [](CTovalundDoc&) {},
        [depth](const CommandObjects& objects) {
            ITovalundPluginNote* deepest = objects.NewNote(NoteKind::TAP, 0);
            objects.chart->AddNote(deepest);
            for (int32_t level = 1; level <= depth; ++level) {
                ITovalundPluginNote* note = objects.NewNote(NoteKind::TAP, level);
                deepest->AddChild(note);
                Release(deepest);
                deepest = note;
            }
            Release(deepest);
        },
        // Saving and opening turn a chain of TAPs into TAPs side by side, and so does the host.
        [depth](const ChuniChart& chart) { return chart.notes.size() == static_cast<size_t>(depth) + 1; });
}

// The machine is shared: the least of several repetitions is the figure to compare.
double Least(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_AirBelowEachTap)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"taps", "group"})
    ->Repetitions(5)
    ->ComputeStatistics("min", Least)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainBelowTheDeepestNote)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"depth", "group"})
    ->Repetitions(5)
    ->ComputeStatistics("min", Least)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
