// The playback engine driven step by step: a timer the test fires and an output whose clock the test
// sets, so every step sees exactly the time the test chooses.

#include "audio/AudioFileWriter.h"
#include "audio/CAudioDecoder.h"
#include "audio/CPlaybackEngine.h"
#include "chart/JudgePoint.h"
#include "editor/CTovalundDoc.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        auto manual = std::make_unique<ManualStepTimer>();
        timer = manual.get();
        engine = std::make_unique<CPlaybackEngine>(output, sink, state, std::move(manual));
        services.app = &shell;
        services.playback = engine.get();
        doc = std::make_unique<CTovalundDoc>(services);
        state.StoredSettings.PlayHighPerformance = false; // a position notice every step
    }

    ChuniChart& Chart() { return *doc->chart; }
    void AddTap(int32_t tick) { Chart().AddNote(Note(NoteKind::TAP, LongAttribute::N, tick)); }
    void AddBpm(int32_t tick, double bpm) {
        auto e = Event<ChuniChartEventBPMChange>();
        e->tick = tick;
        e->bpm = bpm;
        Chart().AddBPMChange(e);
    }
    void Play(int32_t tick, float rate = 1.0f) { doc->StartPlayback(tick, rate); }
    // The document decodes the music its chart names, as the editor does when it opens a chart.
    void HoldMusic() { ASSERT_TRUE(DecodeWaveform(doc->MusicPath(), doc->waveform)); }
    // Waits (bounded) until the engine has no decoding under way.
    bool DecodingDone() {
        for (int i = 0; i < 2000 && engine->IsDecodingMusic(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !engine->IsDecodingMusic();
    }

    // The output frame of a chart time, worked out apart from the engine: from the frame at which the
    // run's start sounds, at the rate.
    int64_t Expected(double seconds, double start, double rate) const {
        return engine->GetStartFrame() + std::llround((seconds - start) / rate * output.rate);
    }
    // Sets the clock to the frame of chart time `seconds` and runs one step.
    bool StepAt(double seconds) {
        output.clock = engine->FrameOfTime(seconds);
        return timer->Fire();
    }
    // The first step 16 ms after the start, as the timer runs it, then one every `stepMs` milliseconds of
    // output until the run ends (bounded).
    void RunToEnd(int64_t stepMs) {
        output.clock = output.clock + output.rate * 16 / 1000;
        timer->Fire();
        for (int i = 0; i < 100000 && timer->running; ++i) {
            output.clock = output.clock + output.rate * stepMs / 1000;
            timer->Fire();
        }
        ASSERT_FALSE(timer->running);
    }

    TempDir dir;
    AppState state;
    RecordingOutput output;
    RecordingSink sink;
    ManualStepTimer* timer = nullptr;
    FakeAppShell shell;
    EditorServices services;
    std::unique_ptr<CPlaybackEngine> engine;
    std::unique_ptr<CTovalundDoc> doc;
};

} // namespace

TEST_F(EngineTest, HitsGoToTheOutputAtTheirExactFramesHoweverLateTheSteps) {
    struct Case {
        float rate;
        int32_t start;
        int64_t stepMs;
    };
    for (const Case& c : {Case{1.0f, 0, 16}, Case{1.0f, 0, 150}, Case{0.5f, 0, 16}, Case{0.5f, 1000, 170},
                          Case{1.0f, 1000, 16}}) {
        doc = std::make_unique<CTovalundDoc>(services);
        output.starts.clear();
        output.late = 0;
        AddBpm(0, 150.0);
        AddBpm(1920, 200.0);
        std::vector<int32_t> ticks;
        for (int32_t tick = 0; tick <= 3840; tick += 240) {
            AddTap(tick);
            if (tick >= c.start) {
                ticks.push_back(tick);
            }
        }
        Play(c.start, c.rate);
        ASSERT_TRUE(engine->IsPlaying());
        // Steps that come late (up to 170 ms apart) hand over the same frames as steps on time.
        RunToEnd(c.stepMs);
        const double start = Chart().TickToSeconds(c.start);
        std::vector<int64_t> expected;
        for (int32_t tick : ticks) {
            expected.push_back(Expected(Chart().TickToSeconds(tick), start, c.rate));
        }
        EXPECT_EQ(output.StartsOf(MixerChannel::Hit), expected)
            << "rate " << c.rate << " start " << c.start << " steps " << c.stepMs << " ms";
        EXPECT_EQ(output.late, 0) << "every start handed over before its frame; steps " << c.stepMs << " ms";
        EXPECT_EQ(engine->GetLateSounds(), 0);
        EXPECT_GT(engine->GetLeastLead(), 0);
        EXPECT_FALSE(engine->IsPlaying());
    }
}

TEST_F(EngineTest, HitsInOneStepStartOneVoice) {
    // At 120 BPM a tick lasts 1/960 s; a step spans 16 ms of output.
    struct Case {
        int32_t gap;
        size_t voices;
    };
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{20, 2}}) {
        doc = std::make_unique<CTovalundDoc>(services);
        output.starts.clear();
        AddTap(960);
        AddTap(960 + c.gap);
        Play(960);
        RunToEnd(16);
        const auto hits = output.StartsOf(MixerChannel::Hit);
        ASSERT_EQ(hits.size(), c.voices) << "gap " << c.gap;
        EXPECT_EQ(hits[0], engine->GetStartFrame()) << "the first hit starts the voice";
        if (c.voices == 2) {
            EXPECT_EQ(hits[1], Expected(Chart().TickToSeconds(960 + c.gap), 1.0, 1.0));
        }
    }
}

TEST_F(EngineTest, PlayStateAtTheFirstStepFromTheMiddle) {
    AddBpm(0, 120.0);
    AddBpm(960, 180.0);
    AddBpm(2400, 90.0);
    for (int32_t tick = 0; tick <= 3840; tick += 480) {
        AddTap(tick);
    }
    Play(1920);
    ASSERT_TRUE(StepAt(Chart().TickToSeconds(1920)));
    const auto position = engine->GetPosition();
    EXPECT_EQ(position.tick, Chart().SecondsToTick(Chart().TickToSeconds(1920)));
    EXPECT_EQ(position.bpm, 180.0);
    EXPECT_EQ(position.measure, 1);
    EXPECT_EQ(position.beat, 0);
    int32_t before = 0;
    for (const JudgePoint& p : CollectSortedJudgePoints(Chart(), true)) {
        before += p.tick <= 1920 ? 1 : 0;
    }
    EXPECT_EQ(position.combo, before);
    EXPECT_EQ(before, 5);
    // Later: the tempo and the beat move on.
    ASSERT_TRUE(StepAt(Chart().TickToSeconds(2900)));
    EXPECT_EQ(engine->GetPosition().bpm, 90.0);
    EXPECT_EQ(engine->GetPosition().measure, 1);
    EXPECT_EQ(engine->GetPosition().beat, 2);
    EXPECT_EQ(engine->GetPosition().combo, 7);
}

TEST_F(EngineTest, NotificationsOfARun) {
    AddTap(0);
    Play(0);
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1}));
    ASSERT_TRUE(StepAt(0.0));
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1, 3, 5}));
    ASSERT_TRUE(StepAt(0.5)); // nothing changed: the position only
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1, 3, 5, 3, 5})) << "the beat at 0.5 s";
    sink.Clear();
    EXPECT_FALSE(StepAt(engine->GetEndTime()));
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{2, 7, 3, 5}));
    EXPECT_FALSE(engine->IsPlaying());
    for (const CTovalundDoc* d : sink.Documents()) {
        EXPECT_EQ(d, doc.get());
    }
    // The run is over: a stop says nothing more.
    sink.Clear();
    doc->StopPlayback();
    EXPECT_TRUE(sink.Codes().empty());
}

TEST_F(EngineTest, AFailedTimerStartSaysStopped) {
    AddTap(0);
    timer->startAnswer = false;
    Play(0);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 2}));
}

TEST_F(EngineTest, RebindingWhilePlayingStopsFirst) {
    AddTap(0);
    AddTap(3840);
    Play(0);
    ASSERT_TRUE(StepAt(0.1));
    ASSERT_FALSE(engine->GetEvents().empty());
    const int stops = timer->stops;
    CTovalundDoc other(services);
    sink.Clear();
    engine->BindDocument(&other);
    EXPECT_GT(timer->stops, stops);
    EXPECT_FALSE(timer->running);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_TRUE(engine->GetEvents().empty());
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{2}));
    EXPECT_EQ(sink.Documents()[0], doc.get()) << "reported for the document that was playing";
    EXPECT_EQ(engine->GetDocument(), &other);
    engine->ReleaseDocument(&other, false);
}

TEST_F(EngineTest, StopAndRelease) {
    struct Case {
        std::string name;
        int action; // 0 stop, 1 release with notice, 2 release without, 3 release another document
        std::vector<int32_t> codes;
        bool playing;
        bool bound;
    };
    const std::vector<Case> cases = {
        {"stop", 0, {2}, false, true},
        {"release with notice", 1, {2}, false, false},
        {"release without notice", 2, {}, false, false},
        {"release of another document", 3, {}, true, true},
    };
    for (const Case& c : cases) {
        AddTap(0);
        AddTap(3840);
        Play(0);
        ASSERT_TRUE(StepAt(0.1));
        sink.Clear();
        const int musicStops = output.musicStops;
        CTovalundDoc other(services);
        switch (c.action) {
        case 0:
            engine->Stop();
            break;
        case 1:
            engine->ReleaseDocument(doc.get(), true);
            break;
        case 2:
            engine->ReleaseDocument(doc.get(), false);
            break;
        default:
            engine->ReleaseDocument(&other, true);
            break;
        }
        EXPECT_EQ(sink.Codes(), c.codes) << c.name;
        EXPECT_EQ(engine->IsPlaying(), c.playing) << c.name;
        EXPECT_EQ(engine->GetDocument() == doc.get(), c.bound) << c.name;
        EXPECT_EQ(output.musicStops > musicStops, !c.playing) << c.name;
        engine->Stop();
        sink.Clear();
        engine->Stop();
        EXPECT_TRUE(sink.Codes().empty()) << c.name << ": a second stop says nothing";
    }
}

TEST_F(EngineTest, MetronomeClicks) {
    struct Case {
        std::string name;
        bool metronome;
        bool useClick;
        bool leadIn;
        size_t clicks; // of the six beats before the end
    };
    const std::vector<Case> cases = {
        {"metronome on", true, false, true, 6},
        {"off, clicks of measure 0", false, true, false, 4},
        {"off, lead-in measure", false, true, true, 0},
        {"off, no clicks", false, false, false, 0},
    };
    for (const Case& c : cases) {
        doc = std::make_unique<CTovalundDoc>(services);
        output.starts.clear();
        // The run ends at 2.98 s, inside measure 1: its beats at 3.0 and 3.5 s do not sound.
        AddTap(1900);
        Chart().header.clickSound = c.useClick;
        Chart().header.leadInMeasure = c.leadIn;
        state.Metronome = c.metronome;
        Play(0);
        RunToEnd(16);
        const auto clicks = output.StartsOf(MixerChannel::Click);
        EXPECT_EQ(clicks.size(), c.clicks) << c.name;
        if (!clicks.empty()) {
            EXPECT_EQ(clicks[1], Expected(0.5, 0.0, 1.0)) << c.name;
        }
        engine->Stop();
    }
}

TEST_F(EngineTest, TheMetronomeToggleActsDuringARun) {
    AddTap(1900);
    Play(0);
    ASSERT_TRUE(StepAt(1.0));
    EXPECT_TRUE(output.StartsOf(MixerChannel::Click).empty());
    state.Metronome = true;
    engine->RefreshSettings();
    RunToEnd(16);
    // The beats not yet handed over when the toggle changed click.
    EXPECT_EQ(
        output.StartsOf(MixerChannel::Click),
        (std::vector<int64_t>{Expected(1.5, 0.0, 1.0), Expected(2.0, 0.0, 1.0), Expected(2.5, 0.0, 1.0)}));
}

TEST_F(EngineTest, LinkedPlaysSilentlyAndFollows) {
    shell.sync.handshakeDone = true;
    state.Metronome = true;
    AddTap(0);
    AddTap(480);
    // Music the document does not hold: the simulator plays it, the run here follows at once.
    ASSERT_TRUE(
        WriteMonoAudioFile(dir / "music.wav", std::vector<float>(4410, 0.25f), 44100, AudioFileType::Wav));
    doc->SetPathName(dir / "chart.tvxc");
    Chart().header.musicFile = u"music.wav";
    Play(0);
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1}));
    EXPECT_TRUE(engine->IsLinked());
    ASSERT_TRUE(StepAt(0.6));
    EXPECT_TRUE(output.starts.empty());
    EXPECT_TRUE(output.musicStarts.empty());
    EXPECT_EQ(engine->GetPosition().combo, 2);
    EXPECT_EQ(engine->GetPosition().beat, 1);
    EXPECT_EQ(engine->GetPosition().tick, Chart().SecondsToTick(0.6));
}

TEST_F(EngineTest, MusicStartsAtTheOffsetAtItsRate) {
    // Two seconds of music at 22050 Hz beside the chart, named with the other system's separator.
    std::filesystem::create_directory(dir / "sound");
    ASSERT_TRUE(WriteMonoAudioFile(dir / "sound" / "music.wav", std::vector<float>(44100, 0.25f), 22050,
                                   AudioFileType::Wav));
    struct Case {
        double offset;
        int32_t start;
        float rate;
        double musicTime;
        double seek;
    };
    for (const Case& c : {Case{0.75, 480, 1.0f, 0.75, 0.0}, Case{0.25, 480, 1.0f, 0.5, 0.25},
                          Case{0.25, 480, 0.5f, 0.5, 0.25}}) {
        doc = std::make_unique<CTovalundDoc>(services);
        doc->SetPathName(dir / "chart.tvxc");
        Chart().header.musicFile = u"sound\\music.wav";
        Chart().header.musicOffset = c.offset;
        AddTap(480);
        HoldMusic();
        output.musicStarts.clear();
        Play(c.start, c.rate);
        ASSERT_TRUE(engine->HasMusic());
        ASSERT_TRUE(output.music);
        EXPECT_EQ(output.music->sampleRate, 22050);
        EXPECT_EQ(output.music->samples.size(), 44100u);
        // The music ends at the offset plus its length, after the chart's last event.
        EXPECT_DOUBLE_EQ(engine->GetEndTime(), c.offset + 2.0);
        ASSERT_TRUE(StepAt(c.musicTime));
        ASSERT_EQ(output.musicStarts.size(), 1u);
        EXPECT_EQ(output.musicStarts[0].frame, Expected(c.musicTime, 0.5, c.rate));
        EXPECT_DOUBLE_EQ(output.musicStarts[0].position, c.seek * 22050);
        EXPECT_DOUBLE_EQ(output.musicStarts[0].step, 22050.0 * c.rate / 44100.0);
        engine->Stop();
    }
}

// The run plays the samples the document decoded when it was opened: the same memory, no decoding and no
// copy of its own, and nothing of them kept once the run is over.
TEST_F(EngineTest, TheRunPlaysTheDocumentsOwnSamples) {
    ASSERT_TRUE(
        WriteMonoAudioFile(dir / "music.wav", std::vector<float>(4410, 0.25f), 44100, AudioFileType::Wav));
    doc->SetPathName(dir / "chart.tvxc");
    Chart().header.musicFile = u"music.wav";
    AddTap(0);
    HoldMusic();
    const std::shared_ptr<const DecodedMusic> held = doc->waveform.music;
    for (int run = 0; run < 2; ++run) {
        sink.Clear();
        Play(0);
        EXPECT_FALSE(engine->IsDecodingMusic());
        EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1})) << "prepared and started at once";
        EXPECT_EQ(output.music, held) << "run " << run;
        ASSERT_TRUE(StepAt(0.0));
        ASSERT_EQ(output.musicStarts.size(), static_cast<size_t>(run + 1));
        engine->Stop();
        EXPECT_EQ(output.music, nullptr);
        EXPECT_EQ(held.use_count(), 2) << "the document's record and this test hold them, no one else";
    }
    // Another document: its own music, or none; a chart never saved plays without.
    CTovalundDoc other(services);
    engine->BindDocument(&other);
    engine->Play(0, 1.0f);
    EXPECT_FALSE(engine->HasMusic());
    EXPECT_FALSE(engine->IsDecodingMusic());
    EXPECT_EQ(output.music, nullptr);
    engine->ReleaseDocument(&other, false);
    // The document goes: the engine keeps nothing of its samples.
    doc.reset();
    EXPECT_EQ(held.use_count(), 1);
}

// Music the document does not hold (it could not be read when the chart was opened, or the chart moved
// since) is decoded away from the caller: the run is started at once and holds at its start until the
// samples are there; the next run finds them decoded.
TEST_F(EngineTest, MusicTheDocumentDoesNotHoldIsDecodedBesideTheRun) {
    ASSERT_TRUE(
        WriteMonoAudioFile(dir / "music.wav", std::vector<float>(88200, 0.25f), 44100, AudioFileType::Wav));
    struct Case {
        const char* name;
        bool heldElsewhere; // the record holds music of another file
    };
    for (const Case& c : {Case{"nothing held", false}, Case{"another file held", true}}) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CTovalundDoc>(services);
        doc->SetPathName(dir / "chart.tvxc");
        Chart().header.musicFile = u"music.wav";
        Chart().header.musicOffset = 0.25;
        AddTap(0);
        if (c.heldElsewhere) {
            doc->waveform = WaveformOf(std::vector<float>(100, 0.5f), 44100, dir / "old.wav");
        }
        output.musicStarts.clear();
        output.clock = 1000;
        sink.Clear();
        Play(0);
        EXPECT_TRUE(engine->IsPlaying());
        // Started, at the start: the music is not prepared yet.
        EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{1, 3}));
        ASSERT_TRUE(DecodingDone());
        // The first step after the decoding begins the run where the clock then stands.
        output.clock = 50000;
        ASSERT_TRUE(timer->Fire());
        EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{1, 3, 4}));
        ASSERT_TRUE(engine->HasMusic());
        ASSERT_NE(output.music, nullptr);
        EXPECT_EQ(output.music->samples.size(), 88200u);
        EXPECT_EQ(engine->GetStartFrame(), 50000 + std::llround(CPlaybackEngine::kStartLeadSeconds * 44100));
        EXPECT_DOUBLE_EQ(engine->GetEndTime(), 2.25) << "the offset and the two seconds of music";
        ASSERT_TRUE(StepAt(0.3));
        ASSERT_EQ(output.musicStarts.size(), 1u);
        EXPECT_EQ(output.musicStarts[0].frame, Expected(0.25, 0.0, 1.0));
        EXPECT_EQ(output.musicStarts[0].position, 0.0);
        engine->Stop();

        // Decoded once: the next run has it at once.
        const auto decoded = output.musicLoads;
        sink.Clear();
        Play(0);
        EXPECT_FALSE(engine->IsDecodingMusic());
        EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{4, 1}));
        EXPECT_EQ(output.musicLoads, decoded + 1);
        engine->Stop();
    }
    // Once the document holds that file, its samples play and the engine's own go.
    HoldMusic();
    Play(0);
    EXPECT_EQ(output.music, doc->waveform.music);
    engine->Stop();
}

// A run stopped while its music is still being decoded reports "stopped" and leaves nothing behind; a
// file that cannot be decoded plays the chart without music.
TEST_F(EngineTest, RunsWaitingForMusicStopAndFallBackToSilence) {
    doc->SetPathName(dir / "chart.tvxc");
    Chart().header.musicFile = u"noise.wav";
    dir.Write("noise.wav", std::string(4096, '\x37'));
    AddTap(0);
    Play(0);
    EXPECT_TRUE(engine->IsPlaying());
    sink.Clear();
    engine->Stop();
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(sink.Codes(), (std::vector<int32_t>{2}));

    Play(0);
    ASSERT_TRUE(DecodingDone());
    ASSERT_TRUE(timer->Fire()); // begins the run, without music
    EXPECT_FALSE(engine->HasMusic());
    EXPECT_EQ(output.music, nullptr);
    RunToEnd(16);
    EXPECT_TRUE(output.musicStarts.empty());
    EXPECT_EQ(output.StartsOf(MixerChannel::Hit).size(), 1u);
    EXPECT_FALSE(engine->IsPlaying());
}

TEST_F(EngineTest, VolumesFromTheSettings) {
    state.StoredSettings.PlayVolumeBGM = 3;
    state.StoredSettings.PlayVolumeNote = 7;
    state.StoredSettings.PlayVolumeMet = 10;
    engine->UpdateVolumes();
    EXPECT_FLOAT_EQ(output.volumes[MixerChannel::Music], 0.3f);
    EXPECT_FLOAT_EQ(output.volumes[MixerChannel::Hit], 0.7f);
    EXPECT_FLOAT_EQ(output.volumes[MixerChannel::Click], 1.0f);
}
