#pragma once

#include "audio/AudioOutput.h"
#include "audio/MusicDecodeJob.h"
#include "audio/PlaybackNotifySink.h"
#include "audio/PlaybackTimeline.h"
#include "audio/StepTimer.h"
#include "chart/ChuniChart.h"
#include "editor/AppState.h"
#include "editor/EditorServices.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Plays one document's chart against its music: the music, a hit sound for every note, a metronome
// click on every beat, and a play state (tick, measure and beat, BPM, combo count) that the views read
// without a lock. A step every 16 ms on a thread of its own (`IStepTimer`) moves the play state on and
// hands the sounds that fall due before the next step (and some way beyond, so that a step that comes
// late moves no sound) to the output, each at its exact frame. The play clock is the output's frame
// count. Changes the user interface must see are reported through `IPlaybackNotifySink`.
//
// The music is the document's: the samples its waveform record holds, shared, never decoded again here.
// Only when the document holds nothing for the file the chart names (it could not be decoded when the
// chart was opened, or the chart was saved elsewhere since) is the file decoded, on a thread of its own;
// the run then starts at once and holds at its start until the music is there (a run that follows a linked
// simulator, which plays the music itself, does not hold).
//
// Everything but `OnTimer` runs on the UI thread. While the step thread runs, the engine's own fields
// other than the atomics belong to it; every operation that rebinds, stops or restarts waits for it
// first. The views disable editing while playing, so the chart does not change under the step; the
// engine also keeps the chart alive until the run is over. The output, the sink and the state outlive the
// engine.
class CPlaybackEngine : public IPlaybackEngine {
public:
    static constexpr std::chrono::milliseconds kStepPeriod{16};
    // How far beyond the clock each step hands sounds to the output: a step may come this much late
    // (less one step) before a sound would start late.
    static constexpr double kLookAheadSeconds = 0.2;
    // Playback time begins this far ahead of the clock, so that the first step finds the first sounds
    // still ahead of the output.
    static constexpr double kStartLeadSeconds = 0.05;

    // `timer` empty: the real step thread.
    CPlaybackEngine(IAudioOutput& output, IPlaybackNotifySink& sink, AppState& state,
                    std::unique_ptr<IStepTimer> timer = nullptr);
    ~CPlaybackEngine() override;
    CPlaybackEngine(const CPlaybackEngine&) = delete;
    CPlaybackEngine& operator=(const CPlaybackEngine&) = delete;

    // The hit sound and the metronome click (start-up: "data/tap.wav", "data/met2.wav" below the program
    // folder). False, leaving that sound silent, when the file cannot be decoded.
    bool OpenHitSample(const std::filesystem::path& path);
    bool OpenClickSample(const std::filesystem::path& path);

    // Sets the volumes of music, hit sound and click from the stored settings (0..10 as 0..1), and takes
    // the other settings the step reads (`RefreshSettings`). Called at start-up and after the settings
    // sheet's OK.
    void UpdateVolumes();
    // Takes the metronome toggle and `PlayHighPerformance` for the step thread. Called by `Play`,
    // `UpdateVolumes` and after the metronome command.
    void RefreshSettings();

    void ReleaseDocument(const CTovalundDoc* doc, bool notify) override;
    // Stops a run first when playing, so that the list the step walks is never emptied under it.
    void BindDocument(CTovalundDoc* doc) override;
    void Play(int32_t startTick, float rate) override;
    // Stops the step thread and waits for it, then the music; reports 2 when a run was stopped.
    void Stop() override;
    bool IsPlaying() const override { return playing_.load(); }
    Position GetPosition() const override;

    // Reports `code` for the bound document.
    void Notify(int32_t code) override;
    // One step (the step thread); false when the run has ended.
    bool OnTimer();

    double GetTime() const { return time_.load(); }
    double GetEndTime() const { return endTime_.load(); }
    CTovalundDoc* GetDocument() const { return doc_; }
    // The run has its music (also while playing).
    bool HasMusic() const { return hasMusic_.load(); }
    // The music the run plays, shared with its holder (read it only while not playing).
    const std::shared_ptr<const MusicSource>& GetMusic() const { return music_; }
    // The music is being decoded for the run, which holds at its start until then.
    bool IsDecodingMusic() const { return musicJob_.Started() && !musicJob_.Done(); }
    const std::filesystem::path& GetMusicPath() const { return musicPath_; }
    bool IsLinked() const { return linked_; }
    float GetSpeed() const { return speed_; }
    // The output frame at which the run's start time sounds.
    int64_t GetStartFrame() const { return startFrame_.load(); }
    // The output frame at which a chart time sounds in the current run.
    int64_t FrameOfTime(double time) const;
    // How the run's sounds were handed over: how many only after their frame had been rendered (they
    // started late), and the least time in frames that any sound was handed over before its frame.
    int64_t GetLateSounds() const { return lateSounds_.load(); }
    int64_t GetLeastLead() const { return leastLead_.load(); }
    // The events of the run (read them only while not playing).
    const std::vector<PlaybackEvent>& GetEvents() const { return timeline_.events; }

private:
    bool OpenSample(MixerChannel voice, const std::filesystem::path& path);
    // Makes the music match the bound document: the document's samples when it holds the file the chart
    // names, else those decoded here before. False when they are still to be decoded (a decoding is then
    // under way).
    bool PrepareMusic();
    // Forgets the music (the output lets go of it too).
    void DropMusic();
    // Builds the run's event list and places its start on the output's clock.
    void BeginRun();
    void ResetPosition();
    // Ends the run from the UI thread: waits for the step thread, stops the sounds.
    void EndRun(bool notify);
    void ScheduleSounds(int64_t clock);
    bool ClickSounds(const PlaybackEvent& e) const;

    IAudioOutput& output_;
    IPlaybackNotifySink& sink_;
    AppState& state_;
    std::unique_ptr<IStepTimer> timer_;

    // Play state, read by the views.
    std::atomic<bool> playing_{false};
    std::atomic<int32_t> tick_{0};
    std::atomic<int32_t> measure_{0};
    std::atomic<int32_t> beat_{0};
    std::atomic<double> bpm_{0.0};
    std::atomic<double> time_{0.0};
    std::atomic<double> endTime_{0.0};
    std::atomic<int32_t> combo_{0};
    std::atomic<bool> comboComplete_{true};
    // Settings the step reads.
    std::atomic<bool> metronome_{false};
    std::atomic<bool> highPerformance_{true};
    std::atomic<int64_t> lateSounds_{0};
    std::atomic<int64_t> leastLead_{0};
    // Set once "started" was reported; the step waits for it, so that nothing is reported before.
    std::atomic<bool> announced_{false};
    std::atomic<bool> hasMusic_{false};
    // The output frame at which the run's start time sounds.
    std::atomic<int64_t> startFrame_{0};

    CTovalundDoc* doc_ = nullptr;
    ChuniChartPtr chart_; // the played chart, kept for the run
    std::shared_ptr<const MusicSource> music_;
    std::filesystem::path musicPath_;
    // Music the document does not hold, decoded here.
    MusicDecodeJob musicJob_;
    bool linked_ = false;
    float speed_ = 1.0f;
    int32_t startTick_ = 0;
    double startTime_ = 0.0; // chart time of the start tick
    bool forceFixedJudgment_ = true;

    // The run, owned by the step thread while it runs.
    bool awaitingMusic_ = false; // the run holds at its start until the decoding is done
    PlaybackTimeline timeline_;
    size_t nextDue_ = 0;   // first event whose effect is not done
    size_t nextSound_ = 0; // first event whose sound is not handed over
    int64_t lastClock_ = 0;
    int64_t lastHitStep_ = -1;
    int64_t lastClickStep_ = -1;
    int64_t lastNoticeMs_ = 0;
};
