// Hit-sound timing in real time: a dense three-minute chart (sixteenth notes at 200 BPM, 2,400 notes)
// plays through SDL's disk driver at the pace of a sound card; the file it writes shows where every hit
// sound really started, which is compared with the frame the tempo map gives its tick. Reports the mean,
// the 99th percentile and the worst of the differences in milliseconds, with the CPU idle and with busy
// threads beside playback (the argument). A run takes three minutes.

#include "audio/AudioFileWriter.h"
#include "audio/CPlaybackEngine.h"
#include "audio/PlaybackNotifySink.h"
#include "audio/SdlAudioOutput.h"
#include "editor/CTovalundDoc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

class EndSink : public IPlaybackNotifySink {
public:
    void NotifyPlayback(int32_t code, const CTovalundDoc*) override {
        if (code == 7) {
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        }
    }
    bool WaitEnd(std::chrono::seconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

void PlaybackHitTiming(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "tov-bench-playback";
    std::filesystem::create_directories(folder);
    const auto raw = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The hit sound: a constant level, so that each start is a rising edge in the file.
    WriteMonoAudioFile(folder / "hit.wav", std::vector<float>(32, 0.25f), kRate, AudioFileType::Wav);

    for (auto _ : state) {
        std::atomic<bool> busy{true};
        std::vector<std::thread> load;
        for (int64_t i = 0; i < state.range(0); ++i) {
            load.emplace_back([&busy] {
                volatile double x = 1.0;
                while (busy) {
                    x = std::sqrt(x + 1.0);
                }
            });
        }
        auto output = SdlAudioOutput::Open(kRate);
        if (!output) {
            state.SkipWithError("the disk audio driver did not open");
            busy = false;
            for (auto& t : load) {
                t.join();
            }
            return;
        }
        EndSink sink;
        AppState app;
        CPlaybackEngine engine(*output, sink, app);
        engine.OpenHitSample(folder / "hit.wav");
        engine.UpdateVolumes();
        CTovalundDoc doc;
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->bpm = 200.0;
        doc.chart->AddBPMChange(bpm);
        std::vector<int32_t> ticks;
        for (int32_t tick = 0; tick < 120 * 2400; tick += 120) { // 3 minutes of sixteenths
            doc.chart->AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, tick, (tick / 120) % 16, 1));
            ticks.push_back(tick);
        }
        engine.BindDocument(&doc);
        engine.Play(0, 1.0f);
        sink.WaitEnd(std::chrono::seconds(400));
        output->Close();
        busy = false;
        for (auto& t : load) {
            t.join();
        }

        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> mix(bytes.size() / sizeof(float));
        std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
        const int64_t lead = static_cast<int64_t>(mix.size()) - output->RenderedFrames();
        std::vector<int64_t> edges;
        bool previous = false;
        for (int64_t i = std::max<int64_t>(lead, 0); i < static_cast<int64_t>(mix.size()); ++i) {
            const bool on = mix[static_cast<size_t>(i)] > 0.125f;
            if (on && !previous) {
                edges.push_back(i - lead);
            }
            previous = on;
        }
        // Each scheduled hit against the nearest start in the output.
        std::vector<double> errors;
        size_t missing = 0;
        for (int32_t tick : ticks) {
            const int64_t want = engine.FrameOfTime(doc.chart->TickToSeconds(tick));
            const auto it = std::lower_bound(edges.begin(), edges.end(), want);
            double best = 1e9;
            if (it != edges.end()) {
                best = std::min(best, std::fabs(static_cast<double>(*it - want)));
            }
            if (it != edges.begin()) {
                best = std::min(best, std::fabs(static_cast<double>(*(it - 1) - want)));
            }
            if (best > kRate * 0.03) {
                ++missing; // no start within 30 ms
                continue;
            }
            errors.push_back(best * 1000.0 / kRate);
        }
        std::sort(errors.begin(), errors.end());
        double sum = 0.0;
        for (double e : errors) {
            sum += e;
        }
        state.counters["hits"] = static_cast<double>(ticks.size());
        state.counters["starts"] = static_cast<double>(edges.size());
        state.counters["missing"] = static_cast<double>(missing);
        state.counters["mean_ms"] = errors.empty() ? 0.0 : sum / static_cast<double>(errors.size());
        state.counters["p99_ms"] =
            errors.empty() ? 0.0 : errors[std::min(errors.size() - 1, errors.size() * 99 / 100)];
        state.counters["worst_ms"] = errors.empty() ? 0.0 : errors.back();
        // How close the steps came to handing a sound over too late (the look-ahead is 200 ms).
        state.counters["late_sounds"] = static_cast<double>(engine.GetLateSounds());
        state.counters["least_lead_ms"] = static_cast<double>(engine.GetLeastLead()) * 1000.0 / kRate;
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(PlaybackHitTiming)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
