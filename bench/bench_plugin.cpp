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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A command of the benchmark's own, run as the host runs a plug-in's.
class BenchCommand final : public ITovalundPluginCommand {
public:
    explicit BenchCommand(std::function<void(ITovalundPluginContext*)> body) : body_(std::move(body)) {}
    uint32_t AddRef() noexcept override { return ++count_; }
    uint32_t Release() noexcept override {
        const uint32_t count = --count_;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    int32_t QueryInterface(const TovalundGuid*, void**) noexcept override { return 0; }
    int32_t GetName(char16_t*, int32_t) override { return 0; }
    int32_t Invoke(ITovalundPluginContext* context) override {
        body_(context);
        return 1;
    }

private:
    ~BenchCommand() = default;
    std::function<void(ITovalundPluginContext*)> body_;
    uint32_t count_ = 1;
};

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
    record.command = PluginCommandRef::Adopt(new BenchCommand([&](ITovalundPluginContext* context) {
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

// One AIR below each of the chart's TAPs: range(0) TAPs, each a root; range(1) says whether the command
// works inside an undo group.
void BM_AirBelowEachTap(benchmark::State& state) {
    const auto taps = static_cast<int32_t>(state.range(0));
    const bool inGroup = state.range(1) != 0;
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        CTovalundDoc doc;
        doc.NewDocument();
        for (int32_t i = 0; i < taps; ++i) {
            auto tap = MakeNote(NoteKind::TAP, 0, i * 120, 4, 4);
            tap->noteId = doc.chart->DrawId();
            doc.chart->AddNote(tap);
        }
        state.ResumeTiming();
        RunCommand(
            doc,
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
            inGroup, times);
        state.PauseTiming();
        if (doc.chart->notes.size() != static_cast<size_t>(taps) ||
            doc.chart->notes.back()->children.size() != 1) {
            state.SkipWithError("the AIRs are not where the command put them");
        }
        doc.NewDocument(); // the old chart goes outside the measured time
        state.ResumeTiming();
    }
    Report(state, taps, times);
}

// A chain of range(0) notes below one TAP, each new note hung below the deepest one; range(1) says
// whether the command works inside an undo group.
void BM_ChainBelowTheDeepestNote(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    const bool inGroup = state.range(1) != 0;
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        CTovalundDoc doc;
        doc.NewDocument();
        state.ResumeTiming();
        RunCommand(
            doc,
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
            inGroup, times);
        state.PauseTiming();
        // Saving and opening turn a chain of TAPs into TAPs side by side, and so does the host.
        if (doc.chart->notes.size() != static_cast<size_t>(depth) + 1) {
            state.SkipWithError("the chain is not what the command built");
        }
        doc.NewDocument();
        state.ResumeTiming();
    }
    Report(state, depth, times);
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
