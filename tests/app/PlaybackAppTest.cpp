// Playback in the running application: the sound output, the engine and the decoding it makes at
// start-up, the play commands from the menu and the tool bar, and the order of shutdown. Playback here
// keeps time on a silent output or one that records; nothing waits for real time to pass.

#include "tests/app/AppFixture.h"
#include "tests/app/PlaybackTestChart.h"

#include "audio/AudioFileDecoder.h"
#include "audio/AudioFileWriter.h"
#include "audio/CPlaybackEngine.h"
#include "chart/NoteCodes.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/ClickTrack.h"

#include <QAction>
#include <QKeySequence>

#include <fstream>
#include <string>

namespace {

class PlaybackAppTest : public AppFixture {
protected:
    void SetUp() override {
        app.reset();
        observed.clear();
    }
    void TearDown() override {
        if (app) {
            Quit();
        }
    }

    // A chart file with a note every beat of its first two measures, naming `music` (may be empty).
    std::filesystem::path WriteChart(const std::u16string& music, double offset = 0.0) {
        const auto path = dir / "song.tvxc";
        CTovalundDoc doc;
        doc.NewDocument();
        doc.chart->header.musicFile = music;
        doc.chart->header.musicOffset = offset;
        AddTapOnEveryBeat(*doc.chart);
        EXPECT_TRUE(doc.DoSave(path));
        return path;
    }
    bool StartObserved(std::vector<std::u16string> arguments) {
        const bool started = Start(std::move(arguments));
        app->playbackRecordObserver = [this](int32_t code, uint64_t document) {
            observed.push_back(code);
            EXPECT_EQ(document, reinterpret_cast<uintptr_t>(app->Document()));
        };
        return started;
    }
    bool Observed(int32_t code) const {
        return std::find(observed.begin(), observed.end(), code) != observed.end();
    }

    std::vector<int32_t> observed;
};

} // namespace

TEST_F(PlaybackAppTest, StartUpOpensTheSamplesBesideTheProgramAndSetsTheVolumes) {
    struct Case {
        const char* name;
        bool samples;
    };
    for (const Case c : {Case{"samples in data/", true}, Case{"no data folder", false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(programFolder / "data");
        if (c.samples) {
            std::filesystem::create_directories(programFolder / "data");
            for (const char* name : {"tap.wav", "met2.wav"}) {
                std::filesystem::copy_file(SourcePath((std::string("data/") + name).c_str()),
                                           programFolder / "data" / name);
            }
        }
        std::ofstream(configFolder() / "Tovalund2_ja_JP.ini")
            << "[Settings]\nPlayVolumeBGM=3\nPlayVolumeNote=5\nPlayVolumeMet=0\n";
        RecordingOutput* output = nullptr;
        makeAudioOutput = [&output] {
            auto recording = std::make_unique<RecordingOutput>();
            output = recording.get();
            return recording;
        };
        ASSERT_TRUE(Start({}));
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(&app->AudioOutput(), output);
        EXPECT_TRUE(boxes.empty()); // missing samples are not reported

        for (const auto& [voice, file] : {std::pair{MixerChannel::Hit, "data/tap.wav"},
                                          std::pair{MixerChannel::Click, "data/met2.wav"}}) {
            ASSERT_EQ(output->samples.count(voice), 1u);
            if (!c.samples) {
                EXPECT_EQ(output->samples[voice], nullptr);
                continue;
            }
            DecodedAudio decoded;
            ASSERT_TRUE(DecodeAudioFileMono(SourcePath(file), decoded));
            ASSERT_NE(output->samples[voice], nullptr);
            EXPECT_EQ(output->samples[voice]->size(), decoded.mono.size()); // both at 44.1 kHz
        }
        EXPECT_FLOAT_EQ(output->volumes[MixerChannel::Music], 0.3f);
        EXPECT_FLOAT_EQ(output->volumes[MixerChannel::Hit], 0.5f);
        EXPECT_FLOAT_EQ(output->volumes[MixerChannel::Click], 0.0f);

        // The document plays through this engine and decodes its music with the application's decoder.
        EXPECT_EQ(Doc().Services().playback, &app->PlaybackEngine());
        EXPECT_NE(Doc().Services().audio, nullptr);
        Quit();
    }
}

TEST_F(PlaybackAppTest, AnOpenedChartsMusicIsDecodedForItsWaveformAndItsTempoFound) {
    // A click track at 120 BPM after a lead-in of 0.7 s.
    const auto samples = MakeClickTrack(120.0, 0.7, 20.0);
    ASSERT_TRUE(WriteMonoAudioFile(dir / "music.wav", samples, 44100, AudioFileType::Wav));
    const auto chart = WriteChart(u"music.wav");
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    const WaveformData& waveform = Doc().waveform;
    EXPECT_FLOAT_EQ(waveform.halfRate, 22050.0f);
    EXPECT_EQ(waveform.SampleRate(), 44100);
    EXPECT_EQ(waveform.source, dir / "music.wav");
    ASSERT_EQ(waveform.Frames(), samples.size());
    EXPECT_EQ(waveform.length, 2 * samples.size());
    const size_t click = static_cast<size_t>(0.7 * 44100) + 20;
    EXPECT_NEAR(waveform.Entry(click), samples[click], 1e-3f);
    EXPECT_EQ(waveform.Entry(samples.size() + click), 0.0f); // the second half is silence

    // The tempo analysis runs on it: its box names the click track's tempo first.
    Pump();
    ASSERT_TRUE(Frame().Action(CommandId::AnalyzeBpm)->isEnabled());
    Frame().Action(CommandId::AnalyzeBpm)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"BPM 自動解析結果");
    EXPECT_EQ(std::count(boxes[0].content.begin(), boxes[0].content.end(), u'#'), 4);
    const std::u16string first = boxes[0].content.substr(0, boxes[0].content.find(u'\n'));
    ASSERT_EQ(first.substr(0, 4), u"#1: ") << WideToUtf8(boxes[0].content);
    EXPECT_NEAR(std::stoi(WideToUtf8(first.substr(4))), 120, 1) << WideToUtf8(first);
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Information);

    // Without music it says so.
    ASSERT_TRUE(app->OnFileNew());
    Frame().Action(CommandId::AnalyzeBpm)->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].content, u"音源が読み込まれていません");
    EXPECT_EQ(boxes[1].icon, MessageBoxIcon::Error);
}

// The first Play of an opened chart plays the samples its document decoded at the opening: nothing is
// decoded again and no second copy is made; the run has let go of them once it stops.
TEST_F(PlaybackAppTest, TheFirstPlaySharesTheSamplesTheDocumentHolds) {
    ASSERT_TRUE(WriteMonoAudioFile(dir / "music.wav", std::vector<float>(44100 * 2, 0.25f), 44100,
                                   AudioFileType::Wav));
    RecordingOutput* output = nullptr;
    makeAudioOutput = [&output] {
        auto recording = std::make_unique<RecordingOutput>();
        output = recording.get();
        return recording;
    };
    ASSERT_TRUE(StartObserved({Utf8ToWide(WriteChart(u"music.wav").string())}));
    ASSERT_NE(output, nullptr);
    const std::shared_ptr<const DecodedMusic> held = Doc().waveform.music;
    ASSERT_NE(held, nullptr);

    Frame().Action(CommandId::PlayFromStart)->trigger();
    EXPECT_TRUE(app->PlaybackEngine().IsPlaying());
    EXPECT_FALSE(app->PlaybackEngine().IsDecodingMusic());
    EXPECT_EQ(output->music, held);
    ASSERT_TRUE(PumpUntil([&] { return S().playing; }));
    ASSERT_GE(observed.size(), 2u);
    EXPECT_EQ(observed[0], PlaybackNotifyCode::MusicPrepared);
    EXPECT_EQ(observed[1], PlaybackNotifyCode::Started);

    Frame().Action(CommandId::PlayFromCursor)->trigger(); // stops
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    EXPECT_EQ(output->music, nullptr);
    EXPECT_EQ(held.use_count(), 2) << "the document's record and this test";
}

TEST_F(PlaybackAppTest, SpacePlaysFromTheCursorAndStopsAndCtrlSpaceStartsOver) {
    ASSERT_TRUE(StartObserved({Utf8ToWide(WriteChart({}).string())}));
    QAction* play = Frame().Action(CommandId::PlayFromCursor);
    QAction* fromStart = Frame().Action(CommandId::PlayFromStart);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(fromStart, nullptr);
    EXPECT_EQ(play->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(fromStart->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    Pump();
    EXPECT_TRUE(play->isEnabled());
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(Frame().Action(CommandId::PlayVariableRate)->isEnabled());

    S().cursorTick = 1920;
    play->trigger();
    EXPECT_TRUE(app->PlaybackEngine().IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return S().playing; }));
    EXPECT_TRUE(boxes.empty()); // the chart has a file
    // Music prepared before started; the run begins at the cursor.
    ASSERT_GE(observed.size(), 2u);
    EXPECT_EQ(observed[0], PlaybackNotifyCode::MusicPrepared);
    EXPECT_EQ(observed[1], PlaybackNotifyCode::Started);
    // The run's first frame sounds the cursor's time.
    EXPECT_EQ(app->PlaybackEngine().FrameOfTime(Doc().chart->TickToSeconds(1920)),
              app->PlaybackEngine().GetStartFrame());
    Pump();
    EXPECT_TRUE(play->isChecked());
    // Editing waits while playing.
    EXPECT_FALSE(Frame().Action(CommandId::FileOpen)->isEnabled());

    fromStart->trigger(); // starts over at tick 0
    EXPECT_TRUE(app->PlaybackEngine().IsPlaying());
    EXPECT_EQ(app->PlaybackEngine().FrameOfTime(0.0), app->PlaybackEngine().GetStartFrame());

    observed.clear();
    play->trigger(); // stops
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return Observed(PlaybackNotifyCode::StoppedByUser); }));
    const auto stopped = std::find(observed.begin(), observed.end(), PlaybackNotifyCode::Stopped);
    const auto byUser = std::find(observed.begin(), observed.end(), PlaybackNotifyCode::StoppedByUser);
    EXPECT_LT(stopped, byUser);
    EXPECT_FALSE(S().playing);
    Pump();
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(Frame().Action(CommandId::FileOpen)->isEnabled());
}

// A chart that goes while its run plays: the run is joined before the chart is freed, whether a new chart
// replaces it or the program ends.
TEST_F(PlaybackAppTest, AChartThatGoesWhilePlayingStopsItsRunFirst) {
    ASSERT_TRUE(StartObserved({Utf8ToWide(WriteChart({}).string())}));
    Frame().Action(CommandId::PlayFromStart)->trigger();
    ASSERT_TRUE(app->PlaybackEngine().IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return S().playing; }));
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    EXPECT_EQ(app->PlaybackEngine().GetDocument(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !S().playing; }));

    // Playing again and closing the window: the run ends with it, before the program's last work.
    Frame().Action(CommandId::PlayFromStart)->trigger();
    ASSERT_TRUE(app->PlaybackEngine().IsPlaying());
    ASSERT_TRUE(CloseAndRun());
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    EXPECT_EQ(app->PlaybackEngine().GetDocument(), app->Document()); // the chart itself goes last
    app->ExitInstance();
    app.reset();
}
