// From the Play command to the first output frame of the run, on an opened chart whose music is a
// 5-minute MP3 and on one whose music is a 10-second MP3, in one run: the document decoded its music when
// it was opened (as the editor does), and Play is the document's play operation, which the view's
// command calls. The output is SDL's disk driver at the pace of a sound card; the first frame of the run
// is out when the driver has rendered the frame at which the run starts. Also measured: how long the
// Play call itself keeps its caller (the user interface), and how much the resident memory grew from
// before the Play to that first frame, against the size of the decoded music.
//
// The two MP3 files are made by the benchmark (libsndfile's encoder) in a temporary folder and removed
// afterwards.

#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "audio/CPlaybackEngine.h"
#include "audio/PlaybackNotifySink.h"
#include "audio/SdlAudioOutput.h"
#include "editor/CTovalundDoc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

class QuietSink : public IPlaybackNotifySink {
public:
    void NotifyPlayback(int32_t, const CTovalundDoc*) override {}
};

// Resident memory of this process in bytes, from /proc/self/statm (its second field, in pages).
int64_t ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t space = text.find(' ');
    if (space == std::string::npos) {
        return 0;
    }
    int64_t pages = 0;
    std::from_chars(text.data() + space + 1, text.data() + text.size(), pages);
    return pages * sysconf(_SC_PAGESIZE);
}

// `seconds` of music: a 440 Hz tone under a click on every beat at 120 BPM.
std::vector<float> Music(double seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double sinceBeat = std::fmod(t, 0.5);
        samples[i] = static_cast<float>(
            0.2 * std::sin(2.0 * 3.141592653589793 * 440.0 * t) +
            (sinceBeat < 0.02 ? 0.5 * std::sin(2.0 * 3.141592653589793 * 2000.0 * t) : 0.0));
    }
    return samples;
}

// A chart beside `music` that names it, saved as `chart`.
bool WriteChart(const std::filesystem::path& chart, const std::filesystem::path& music) {
    CTovalundDoc doc;
    doc.NewDocument();
    doc.chart->header.musicFile = std::u16string(music.filename().u16string());
    for (int32_t tick = 0; tick < 1920 * 8; tick += 480) {
        doc.chart->AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, tick, 4, 4));
    }
    return doc.DoSave(chart);
}

struct Measured {
    double firstFrameMs = 0.0; // Play command to the run's first frame rendered
    double playCallMs = 0.0;   // the Play call alone
    double rssGrowthMb = 0.0;  // resident memory, before Play to the first frame
    double decodedMb = 0.0;    // the decoded music the document holds
};

// Opens the chart (decoding its music), then plays it once and measures.
bool MeasureFirstPlay(const std::filesystem::path& chart, SdlAudioOutput& output, CPlaybackEngine& engine,
                      CAudioDecoder& decoder, Measured& m) {
    EditorServices services;
    services.playback = &engine;
    services.audio = &decoder;
    CTovalundDoc doc(services);
    if (!doc.OpenDocumentFile(chart) || doc.waveform.Empty()) {
        return false;
    }
    m.decodedMb = static_cast<double>(doc.waveform.Frames() * sizeof(float)) / 1e6;
    const int64_t before = ResidentBytes();
    const auto t0 = std::chrono::steady_clock::now();
    doc.StartPlayback(0, 1.0f);
    const auto t1 = std::chrono::steady_clock::now();
    // Bounded: a run whose first frame never comes fails the measurement.
    bool out = false;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30)) {
        if (engine.IsPlaying() && engine.HasMusic() && output.RenderedFrames() > engine.GetStartFrame()) {
            out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto t2 = std::chrono::steady_clock::now();
    const int64_t after = ResidentBytes();
    doc.StopPlayback();
    m.playCallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    m.firstFrameMs = std::chrono::duration<double, std::milli>(t2 - t0).count();
    m.rssGrowthMb = static_cast<double>(after - before) / 1e6;
    return out;
}

void PlayToFirstFrame(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tov-bench-play-latency-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    const auto raw = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");

    const auto longChart = folder / "long.tvxc";
    const auto shortChart = folder / "short.tvxc";
    if (!WriteMonoAudioFile(folder / "long.mp3", Music(300.0), kRate, AudioFileType::Mp3) ||
        !WriteMonoAudioFile(folder / "short.mp3", Music(10.0), kRate, AudioFileType::Mp3) ||
        !WriteChart(longChart, folder / "long.mp3") || !WriteChart(shortChart, folder / "short.mp3")) {
        state.SkipWithError("the music or the charts could not be written");
        std::filesystem::remove_all(folder);
        return;
    }
    auto output = SdlAudioOutput::Open(kRate);
    if (!output) {
        state.SkipWithError("the disk audio driver did not open");
        std::filesystem::remove_all(folder);
        return;
    }
    QuietSink sink;
    AppState app;
    CPlaybackEngine engine(*output, sink, app);
    CAudioDecoder decoder;

    Measured worstLong;
    Measured worstShort;
    for (auto _ : state) {
        Measured longRun;
        Measured shortRun;
        // Both sides of the ratio in each iteration, the short one first.
        if (!MeasureFirstPlay(shortChart, *output, engine, decoder, shortRun) ||
            !MeasureFirstPlay(longChart, *output, engine, decoder, longRun)) {
            state.SkipWithError("a run did not reach its first frame");
            break;
        }
        worstShort.firstFrameMs = std::max(worstShort.firstFrameMs, shortRun.firstFrameMs);
        worstShort.playCallMs = std::max(worstShort.playCallMs, shortRun.playCallMs);
        worstLong.firstFrameMs = std::max(worstLong.firstFrameMs, longRun.firstFrameMs);
        worstLong.playCallMs = std::max(worstLong.playCallMs, longRun.playCallMs);
        worstLong.rssGrowthMb = std::max(worstLong.rssGrowthMb, longRun.rssGrowthMb);
        worstLong.decodedMb = longRun.decodedMb;
    }
    output->Close();
    std::filesystem::remove_all(folder);

    state.counters["first_frame_ms_5min"] = worstLong.firstFrameMs;
    state.counters["first_frame_ms_10s"] = worstShort.firstFrameMs;
    state.counters["ratio_5min_10s"] =
        worstShort.firstFrameMs > 0.0 ? worstLong.firstFrameMs / worstShort.firstFrameMs : 0.0;
    state.counters["play_call_ms_5min"] = worstLong.playCallMs;
    state.counters["play_call_ms_10s"] = worstShort.playCallMs;
    state.counters["rss_growth_mb_5min"] = worstLong.rssGrowthMb;
    state.counters["decoded_mb_5min"] = worstLong.decodedMb;
    state.counters["rss_growth_of_decoded"] =
        worstLong.decodedMb > 0.0 ? worstLong.rssGrowthMb / worstLong.decodedMb : 0.0;
}

} // namespace

// Each iteration opens both charts afresh (decoding their music) and plays each once; the counters are
// the worst of the iterations.
BENCHMARK(PlayToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
