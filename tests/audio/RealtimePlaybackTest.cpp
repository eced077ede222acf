// Whole playback in real time through SDL. The disk driver writes every rendered frame to a file at the
// pace of a sound card, so the file shows where each sound really started. The hit sound, the click and
// the music are constant levels of 0.25, 0.125 and 0.0625, so each frame of the mix tells which of them
// sound and every start is a rising edge. These tests take seconds and run one at a time.

#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "audio/CPlaybackEngine.h"
#include "audio/SdlAudioOutput.h"
#include "editor/CTovalundDoc.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int32_t kRate = 44100;
constexpr double kOffset = 0.3; // BGMOFFSET

void AddBpm(ChuniChart& chart, int32_t tick, double bpm) {
    auto e = Event<ChuniChartEventBPMChange>();
    e->tick = tick;
    e->bpm = bpm;
    chart.AddBPMChange(e);
}

// The frames at which each of the three levels rises, in frames of the output's own count.
struct Edges {
    std::vector<int64_t> hits;
    std::vector<int64_t> clicks;
    std::vector<int64_t> music;
};

Edges ReadEdges(const std::filesystem::path& file, int64_t renderedFrames) {
    const std::string bytes = TempDir::Read(file);
    std::vector<float> mix(bytes.size() / sizeof(float));
    std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
    // Whatever the driver wrote before our first callback (silence while the device was paused) comes
    // first; our frames are the last `renderedFrames`.
    const int64_t lead = static_cast<int64_t>(mix.size()) - renderedFrames;
    Edges edges;
    int previous = 0;
    for (int64_t i = std::max<int64_t>(lead, 0); i < static_cast<int64_t>(mix.size()); ++i) {
        const int code = static_cast<int>(std::lround(mix[static_cast<size_t>(i)] / 0.0625f));
        const int rising = code & ~previous;
        if (rising & 4) {
            edges.hits.push_back(i - lead);
        }
        if (rising & 2) {
            edges.clicks.push_back(i - lead);
        }
        if (rising & 1) {
            edges.music.push_back(i - lead);
        }
        previous = code;
    }
    return edges;
}

// Every expected frame has an edge within a millisecond, and there are no others.
void ExpectEdges(const std::vector<int64_t>& edges, const std::vector<int64_t>& expected,
                 const std::string& what) {
    ASSERT_EQ(edges.size(), expected.size()) << what;
    for (size_t i = 0; i < edges.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(edges[i]), static_cast<double>(expected[i]), kRate / 1000.0)
            << what << " " << i;
    }
}

size_t IndexOf(const std::vector<int32_t>& codes, int32_t code) {
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) {
            return i;
        }
    }
    return codes.size();
}

class RealtimePlayback : public ::testing::TestWithParam<float> {};

// The disk driver writing the mix to `raw` at its own pace (real time), and the hit, click and music
// samples in `dir`: the three levels, the music `musicSeconds` long.
void PrepareDiskRun(const TempDir& dir, const std::filesystem::path& raw, int32_t musicSeconds) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY"); // the driver's own pace: real time
    ASSERT_TRUE(
        WriteMonoAudioFile(dir / "hit.wav", std::vector<float>(64, 0.25f), kRate, AudioFileType::Wav));
    ASSERT_TRUE(
        WriteMonoAudioFile(dir / "click.wav", std::vector<float>(64, 0.125f), kRate, AudioFileType::Wav));
    ASSERT_TRUE(WriteMonoAudioFile(dir / "music.wav",
                                   std::vector<float>(static_cast<size_t>(kRate) * musicSeconds, 0.0625f),
                                   kRate, AudioFileType::Wav));
}

// The device as the engine sees it, with the run's start placed where its first step finds the clock.
// A run's steps come from a thread the run starts, and on a busy machine that thread's first step can
// come later than the engine's lead on its first sounds: they would start a buffer late, which says
// nothing of where the engine and the device put them. Until the step thread first reads the clock,
// this output shows it held where it stood when the run was armed; from then on it shows the device's
// clock less the time that first step waited, and hands every frame on to the device with that wait
// added. Every later step has the engine's whole look-ahead, as in the editor.
class FirstStepOutput : public IAudioOutput {
public:
    explicit FirstStepOutput(IAudioOutput& device) : device_(device) {}

    // The next run starts from the device's clock now; the thread that calls this is the run's owner.
    void Arm() {
        owner_ = std::this_thread::get_id();
        held_ = device_.ClockFrames();
        shift_ = 0;
        anchored_ = false;
    }
    // Frames the run's start waited for its first step.
    int64_t Shift() const { return shift_.load(); }

    int32_t SampleRate() const override { return device_.SampleRate(); }
    int64_t ClockFrames() const override {
        if (!anchored_.load()) {
            if (std::this_thread::get_id() == owner_) {
                return held_;
            }
            shift_ = std::max<int64_t>(device_.ClockFrames() - held_, 0);
            anchored_ = true;
        }
        return device_.ClockFrames() - shift_.load();
    }
    bool IsAudible() const override { return device_.IsAudible(); }
    void SetSample(MixerChannel voice, std::shared_ptr<const std::vector<float>> sample) override {
        device_.SetSample(voice, std::move(sample));
    }
    void SetVolume(MixerChannel channel, float volume) override { device_.SetVolume(channel, volume); }
    void StartVoice(MixerChannel voice, int64_t frame) override {
        device_.StartVoice(voice, frame + shift_.load());
    }
    void ClearPendingStarts() override { device_.ClearPendingStarts(); }
    void SetMusic(std::shared_ptr<const MusicSource> music) override { device_.SetMusic(std::move(music)); }
    void StartMusic(int64_t frame, double sourcePosition, double step) override {
        device_.StartMusic(frame + shift_.load(), sourcePosition, step);
    }
    void StopMusic() override { device_.StopMusic(); }

private:
    IAudioOutput& device_;
    std::thread::id owner_;
    int64_t held_ = 0;
    mutable std::atomic<int64_t> shift_{0};
    mutable std::atomic<bool> anchored_{false};
};

// An engine on the disk driver with the hit and click samples of `dir` and the metronome on, and a
// document in `dir` whose chart plays music.wav from kOffset.
struct DiskRun {
    explicit DiskRun(const TempDir& dir) {
        state.Metronome = true;
        doc.SetPathName(dir / "chart.tvxc");
        doc.chart->header.musicFile = u"music.wav";
        doc.chart->header.musicOffset = kOffset;
        output = SdlAudioOutput::Open(kRate);
        if (output == nullptr) {
            return;
        }
        seen = std::make_unique<FirstStepOutput>(*output);
        engine = std::make_unique<CPlaybackEngine>(*seen, sink, state);
        if (engine->OpenHitSample(dir / "hit.wav") && engine->OpenClickSample(dir / "click.wav")) {
            engine->UpdateVolumes();
            ready = true;
        }
    }
    // Starts the run from `tick` at `rate`.
    void Play(int32_t tick, float rate) {
        seen->Arm();
        engine->BindDocument(&doc);
        engine->Play(tick, rate);
    }
    // The device's frame at which the run's start sounds.
    int64_t StartFrame() const { return engine->GetStartFrame() + seen->Shift(); }

    RecordingSink sink;
    AppState state;
    CTovalundDoc doc;
    std::unique_ptr<SdlAudioOutput> output;
    std::unique_ptr<FirstStepOutput> seen;
    std::unique_ptr<CPlaybackEngine> engine;
    bool ready = false; // the device opened and both samples read
};

} // namespace

TEST_P(RealtimePlayback, EverySoundStartsOnItsFrame) {
    const float rate = GetParam();
    TempDir dir;
    const auto raw = dir / "out.raw";
    ASSERT_NO_FATAL_FAILURE(PrepareDiskRun(dir, raw, 3));
    DiskRun run(dir);
    ASSERT_TRUE(run.ready) << SDL_GetError();
    CPlaybackEngine& engine = *run.engine;
    RecordingSink& sink = run.sink;
    auto& output = run.output;
    CTovalundDoc& doc = run.doc;
    ChuniChart& chart = *doc.chart;
    AddBpm(chart, 0, 150.0);
    AddBpm(chart, 1920, 200.0);
    std::vector<int32_t> ticks;
    for (int32_t tick = 0; tick <= 3840; tick += 240) {
        chart.AddNote(Note(NoteKind::TAP, LongAttribute::N, tick));
        ticks.push_back(tick);
    }
    // The document holds its music, as after opening the chart.
    ASSERT_TRUE(DecodeWaveform(doc.MusicPath(), doc.waveform));

    run.Play(0, rate);
    ASSERT_TRUE(engine.IsPlaying());
    ASSERT_TRUE(engine.HasMusic());
    const double endTime = engine.GetEndTime();
    ASSERT_TRUE(
        sink.WaitFor(7, std::chrono::milliseconds(static_cast<int64_t>(endTime / rate * 1000) + 20000)));
    EXPECT_FALSE(engine.IsPlaying());
    // A little more output, then the device goes; the file then holds everything rendered.
    std::this_thread::sleep_for(100ms);
    output->Close();

    auto frameOf = [&](double seconds) { return run.StartFrame() + std::llround(seconds / rate * kRate); };
    std::vector<int64_t> hits;
    for (int32_t tick : ticks) {
        hits.push_back(frameOf(chart.TickToSeconds(tick)));
    }
    std::vector<int64_t> clicks;
    for (int32_t tick = 0; chart.TickToSeconds(tick) <= endTime; tick += 480) {
        clicks.push_back(frameOf(chart.TickToSeconds(tick)));
    }
    const Edges edges = ReadEdges(raw, output->RenderedFrames());
    ExpectEdges(edges.hits, hits, "hit");
    ExpectEdges(edges.clicks, clicks, "click");
    ExpectEdges(edges.music, {frameOf(kOffset)}, "music");

    const auto codes = sink.Codes();
    for (int32_t code : {4, 1, 3, 5, 2, 7}) {
        EXPECT_LT(IndexOf(codes, code), codes.size()) << "notification " << code;
    }
    EXPECT_LT(IndexOf(codes, 4), IndexOf(codes, 1));
    EXPECT_LT(IndexOf(codes, 1), IndexOf(codes, 3));
    EXPECT_LT(IndexOf(codes, 2), IndexOf(codes, 7));
}

INSTANTIATE_TEST_SUITE_P(Rates, RealtimePlayback, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "Normal" : "Half"; });

// From the cursor in the middle of a chart that turns from 4/4 to 3/4 and changes its tempo, with the
// metronome on: every click and hit from the cursor on, and the music from its place, start on their
// frames; nothing before the cursor sounds. Once with the music the document holds, once with music it
// does not hold, decoded beside the run (whose start then waits for it).
TEST(RealtimeCursorStart, ClicksAndHitsAcrossSignatureAndTempoChanges) {
    TempDir dir;
    const auto raw = dir / "out.raw";
    ASSERT_NO_FATAL_FAILURE(PrepareDiskRun(dir, raw, 5));
    // 150 BPM, 3/4 from measure 2 (tick 3840; measures of 1440 ticks from then on), 200 BPM from tick 4800.
    // The cursor stands on the second beat of measure 1.
    constexpr int32_t kCursor = 2400;
    std::vector<int32_t> expectedClicks; // beats of 480 ticks: 4/4 up to 3840, then 3/4
    for (int32_t tick = kCursor; tick <= 3840 + 1440 * 6; tick += 480) {
        expectedClicks.push_back(tick);
    }

    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "music held by the document" : "music decoded beside the run");
        DiskRun run(dir);
        ASSERT_TRUE(run.ready) << SDL_GetError();
        CPlaybackEngine& engine = *run.engine;
        RecordingSink& sink = run.sink;
        auto& output = run.output;
        CTovalundDoc& doc = run.doc;
        ChuniChart& chart = *doc.chart;
        AddBpm(chart, 0, 150.0);
        AddBpm(chart, 4800, 200.0);
        auto threeFour = Event<ChuniChartEventBeatChange>();
        threeFour->measure = 2;
        threeFour->numerator = 3;
        threeFour->denominator = 4;
        chart.AddBeatChange(threeFour);
        std::vector<int32_t> hits;
        for (int32_t tick = 0; tick <= 7200; tick += 240) {
            chart.AddNote(Note(NoteKind::TAP, LongAttribute::N, tick));
            if (tick >= kCursor) {
                hits.push_back(tick);
            }
        }
        if (held) {
            ASSERT_TRUE(DecodeWaveform(doc.MusicPath(), doc.waveform));
        }

        run.Play(kCursor, 1.0f);
        ASSERT_TRUE(engine.IsPlaying());
        ASSERT_TRUE(sink.WaitFor(7, 30000ms));
        EXPECT_FALSE(engine.IsPlaying());
        std::this_thread::sleep_for(100ms);
        output->Close();

        const double start = chart.TickToSeconds(kCursor);
        const double endTime = engine.GetEndTime();
        auto frameOf = [&](int32_t tick) {
            return run.StartFrame() + std::llround((chart.TickToSeconds(tick) - start) * kRate);
        };
        std::vector<int64_t> hitFrames;
        for (int32_t tick : hits) {
            hitFrames.push_back(frameOf(tick));
        }
        std::vector<int64_t> clickFrames;
        for (int32_t tick : expectedClicks) {
            if (chart.TickToSeconds(tick) <= endTime) {
                clickFrames.push_back(frameOf(tick));
            }
        }
        ASSERT_GE(clickFrames.size(), 10u);
        // Each click counts its measure and beat in the signature of its measure.
        std::vector<std::pair<int32_t, int32_t>> counted;
        for (const PlaybackEvent& e : engine.GetEvents()) {
            if (e.kind == PlaybackEventKind::MetronomeBeat && e.sounded) {
                counted.emplace_back(e.measure, e.beat);
            }
        }
        std::vector<std::pair<int32_t, int32_t>> counts;
        for (size_t i = 0; i < clickFrames.size(); ++i) {
            const int32_t tick = expectedClicks[i];
            counts.push_back(tick < 3840 ? std::pair{tick / 1920, tick % 1920 / 480}
                                         : std::pair{2 + (tick - 3840) / 1440, (tick - 3840) % 1440 / 480});
        }
        EXPECT_EQ(counted, counts);
        const Edges edges = ReadEdges(raw, output->RenderedFrames());
        ExpectEdges(edges.hits, hitFrames, "hit");
        ExpectEdges(edges.clicks, clickFrames, "click");
        // The music, sought to the cursor, starts with the run.
        ExpectEdges(edges.music, {run.StartFrame()}, "music");
        const auto codes = sink.Codes();
        EXPECT_LT(IndexOf(codes, 4), codes.size());
        EXPECT_LT(IndexOf(codes, 1), IndexOf(codes, 3));
    }
}

TEST(RealtimeNoDevice, PlaybackGoesOnSilently) {
    struct Case {
        const char* driver;
        const char* file;
    };
    for (const Case& c : {Case{"disk", "/nonexistent-folder/out.raw"}, Case{"no-such-driver", ""}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", c.file, 1);
        EXPECT_EQ(SdlAudioOutput::Open(kRate), nullptr) << c.driver;
        const auto output = OpenAudioOutput(kRate);
        ASSERT_NE(output, nullptr);
        EXPECT_FALSE(output->IsAudible()) << c.driver;

        RecordingSink sink;
        AppState state;
        state.Metronome = true;
        CPlaybackEngine engine(*output, sink, state);
        EXPECT_TRUE(engine.OpenHitSample(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "tap.wav"));
        EXPECT_TRUE(engine.OpenClickSample(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "met2.wav"));
        engine.UpdateVolumes();
        CTovalundDoc doc;
        doc.chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, 240)); // 0.25 s
        engine.BindDocument(&doc);
        engine.Play(0, 1.0f);
        ASSERT_TRUE(sink.WaitFor(7, 10000ms)) << c.driver;
        EXPECT_FALSE(engine.IsPlaying());
        EXPECT_EQ(engine.GetPosition().combo, 1);
        EXPECT_GE(engine.GetTime(), engine.GetEndTime());
        const auto codes = sink.Codes();
        EXPECT_LT(IndexOf(codes, 3), codes.size());
        EXPECT_LT(IndexOf(codes, 2), IndexOf(codes, 7));
    }
}

// Opening the sound device leaves the program's signals alone: SIGINT and SIGTERM still end it.
TEST(RealtimeDevice, OpeningTheDeviceKeepsTheDefaultSignalHandlers) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto output = SdlAudioOutput::Open(kRate);
    ASSERT_NE(output, nullptr);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << "signal " << signal;
    }
}
