// Whole playback in the running application, in real time: the engine's notifications go through the UI
// message queue and the main frame to the chart view, which moves its playback position and fills the
// status bar, with SDL's dummy driver and with a driver that cannot open (then the application plays on a
// silent output and reports nothing). These tests take seconds and run one at a time; every wait is
// bounded.

#include "tests/app/AppFixture.h"
#include "tests/app/PlaybackTestChart.h"

#include "audio/AudioFileWriter.h"
#include "audio/CPlaybackEngine.h"
#include "chart/NoteCodes.h"
#include "resource/ControlIds.h"

#include <QAction>

#include <algorithm>
#include <cstdlib>

namespace {

struct Driver {
    const char* name;
    bool audible;
};

class PlaybackRealtimeTest : public AppFixture, public ::testing::WithParamInterface<Driver> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", GetParam().name, 1);
        useSoundDevice = true;
    }
    void TearDown() override {
        if (app) {
            Quit();
        }
        unsetenv("SDL_AUDIODRIVER");
    }

    // Two measures at 480 BPM (a second), a TAP on every beat, and a second of music.
    std::filesystem::path WriteChart() {
        EXPECT_TRUE(WriteMonoAudioFile(dir / "music.wav", std::vector<float>(44100, 0.1f), 44100,
                                       AudioFileType::Wav));
        const auto path = dir / "song.tvxc";
        CTovalundDoc doc;
        doc.NewDocument();
        doc.chart->header.musicFile = u"music.wav";
        doc.chart->bpmEvents.front()->bpm = 480.0;
        AddTapOnEveryBeat(*doc.chart);
        EXPECT_TRUE(doc.DoSave(path));
        return path;
    }
};

void PrintTo(const Driver& driver, std::ostream* out) {
    *out << driver.name;
}

size_t IndexOf(const std::vector<int32_t>& codes, int32_t code) {
    return static_cast<size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

} // namespace

TEST_P(PlaybackRealtimeTest, NotificationsReachTheViewWhichFollowsThePlayback) {
    ASSERT_TRUE(Start({Utf8ToWide(WriteChart().string())}));
    EXPECT_EQ(app->AudioOutput().IsAudible(), GetParam().audible);
    EXPECT_TRUE(boxes.empty()); // no device is not reported
    std::vector<int32_t> codes;
    app->playbackRecordObserver = [&codes](int32_t code, uint64_t) { codes.push_back(code); };

    Frame().Action(CommandId::PlayFromStart)->trigger();
    int32_t furthest = 0;
    bool wasPlaying = false;
    QString combo;
    QString bpm;
    QString measureBeat;
    ASSERT_TRUE(PumpUntil(
        [&] {
            wasPlaying = wasPlaying || S().playing;
            furthest = std::max(furthest, S().playbackTick);
            if (S().playing && !Frame().PaneText(StatusPaneId::Combo).isEmpty()) {
                combo = Frame().PaneText(StatusPaneId::Combo);
                bpm = Frame().PaneText(StatusPaneId::Bpm);
                measureBeat = Frame().PaneText(StatusPaneId::MeasureBeat);
            }
            return IndexOf(codes, PlaybackNotifyCode::EndReached) < codes.size();
        },
        std::chrono::seconds(15)));

    // Music prepared, started, positions and status, stopped, end reached: in this order.
    for (int32_t code : {1, 2, 3, 4, 5, 7}) {
        EXPECT_LT(IndexOf(codes, code), codes.size()) << code;
    }
    EXPECT_LT(IndexOf(codes, PlaybackNotifyCode::MusicPrepared), IndexOf(codes, PlaybackNotifyCode::Started));
    EXPECT_LT(IndexOf(codes, PlaybackNotifyCode::Started),
              IndexOf(codes, PlaybackNotifyCode::PositionChanged));
    EXPECT_LT(IndexOf(codes, PlaybackNotifyCode::Stopped), IndexOf(codes, PlaybackNotifyCode::EndReached));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), PlaybackNotifyCode::Started), 1);

    // The view played along to the end: its playback position passed the last note and the status bar
    // counted every note at the chart's tempo.
    EXPECT_TRUE(wasPlaying);
    EXPECT_GE(furthest, 3360);
    EXPECT_EQ(combo, QStringLiteral("COMBO 8"));
    EXPECT_EQ(bpm, QStringLiteral("BPM 480.00"));
    const QStringList parts = measureBeat.split(QStringLiteral(" : "));
    ASSERT_EQ(parts.size(), 2) << measureBeat.toStdString();
    EXPECT_GE(parts[0].toInt(), 2); // the eighth note sounds on the second measure's last beat
    EXPECT_GE(parts[1].toInt(), 1);
    EXPECT_LE(parts[1].toInt(), 4);
    EXPECT_FALSE(S().playing);
    EXPECT_FALSE(app->PlaybackEngine().IsPlaying());
    Pump();
    EXPECT_TRUE(Frame().PaneText(StatusPaneId::Combo).isEmpty());
    EXPECT_FALSE(Frame().Action(CommandId::PlayFromCursor)->isChecked());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlaybackRealtimeTest,
                         ::testing::Values(Driver{"dummy", true}, Driver{"no-such-driver", false}),
                         [](const ::testing::TestParamInfo<Driver>& info) {
                             return info.param.audible ? std::string("Dummy") : std::string("NoDevice");
                         });
