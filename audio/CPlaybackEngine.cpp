#include "audio/CPlaybackEngine.h"

#include "audio/AudioFileDecoder.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Longest hit or click sample kept.
constexpr int64_t kMaxSampleFrames = 10 * 48000;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t SaturateToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<int64_t>::max() / 2;
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<int64_t>::min() / 2;
    }
    return std::llround(value);
}

bool SyncLinked(const CTovalundDoc& doc) {
    IAppShell* app = doc.Services().app;
    if (app == nullptr || !app->HasMainWindow()) {
        return false;
    }
    const ISyncDialog* sync = app->GetSyncDialog();
    return sync != nullptr && sync->IsHandshakeDone();
}

float VolumeOf(int32_t setting) {
    return static_cast<float>(setting) / 10.0f;
}

} // namespace

CPlaybackEngine::CPlaybackEngine(IAudioOutput& output, IPlaybackNotifySink& sink, AppState& state,
                                 std::unique_ptr<IStepTimer> timer)
    : output_(output), sink_(sink), state_(state), timer_(std::move(timer)) {
    if (!timer_) {
        timer_ = std::make_unique<ThreadStepTimer>();
    }
}

CPlaybackEngine::~CPlaybackEngine() {
    // Playback is stopped before the engine goes; should a run still be going, its step must not
    // outlive the engine.
    timer_->Stop();
    output_.StopMusic();
    output_.ClearPendingStarts();
    output_.SetMusic(nullptr);
}

bool CPlaybackEngine::OpenSample(MixerChannel voice, const std::filesystem::path& path) {
    DecodedAudio decoded;
    if (!DecodeAudioFileMono(path, decoded, kMaxSampleFrames)) {
        output_.SetSample(voice, nullptr);
        return false;
    }
    auto sample = std::make_shared<const std::vector<float>>(
        ResampleLinear(decoded.mono, decoded.sampleRate, output_.SampleRate()));
    output_.SetSample(voice, std::move(sample));
    return true;
}

bool CPlaybackEngine::OpenHitSample(const std::filesystem::path& path) {
    return OpenSample(MixerChannel::Hit, path);
}

bool CPlaybackEngine::OpenClickSample(const std::filesystem::path& path) {
    return OpenSample(MixerChannel::Click, path);
}

void CPlaybackEngine::UpdateVolumes() {
    const AppSettings& settings = state_.StoredSettings;
    output_.SetVolume(MixerChannel::Music, VolumeOf(settings.PlayVolumeBGM));
    output_.SetVolume(MixerChannel::Click, VolumeOf(settings.PlayVolumeMet));
    output_.SetVolume(MixerChannel::Hit, VolumeOf(settings.PlayVolumeNote));
    RefreshSettings();
}

void CPlaybackEngine::RefreshSettings() {
    metronome_ = state_.Metronome;
    highPerformance_ = state_.StoredSettings.PlayHighPerformance;
}

bool CPlaybackEngine::PrepareMusic() {
    output_.StopMusic();
    DropMusic();
    musicPath_ = doc_ != nullptr ? doc_->MusicPath() : std::filesystem::path();
    bool ready = true;
    if (musicPath_.empty()) {
        musicJob_.Cancel();
    } else if (const WaveformData& held = doc_->waveform; held.music && held.source == musicPath_) {
        // Decoded when the chart was opened: play those samples, and keep no copy of our own.
        music_ = held.music;
        musicJob_.Cancel();
    } else if (musicJob_.Started() && musicJob_.Path() == musicPath_ && !musicJob_.Done()) {
        ready = false; // under way
    } else if (musicJob_.Started() && musicJob_.Path() == musicPath_ && musicJob_.Result()) {
        music_ = musicJob_.Result();
    } else {
        // Not decoded yet, or it failed before (the file may have changed since).
        musicJob_.Start(musicPath_, kMaxDecodedFrames);
        ready = false;
    }
    if (music_) {
        output_.SetMusic(music_);
        hasMusic_ = true;
    }
    output_.SetVolume(MixerChannel::Music, VolumeOf(state_.StoredSettings.PlayVolumeBGM));
    return ready;
}

void CPlaybackEngine::DropMusic() {
    if (music_) {
        output_.SetMusic(nullptr);
        music_.reset();
    }
    hasMusic_ = false;
}

void CPlaybackEngine::ResetPosition() {
    tick_ = 0;
    measure_ = 0;
    beat_ = 0;
    bpm_ = 0.0;
    time_ = 0.0;
    endTime_ = 0.0;
    combo_ = 0;
    comboComplete_ = true;
}

void CPlaybackEngine::EndRun(bool notify) {
    timer_->Stop(); // waits for a running step; also for one that ended the run by itself
    announced_ = false;
    awaitingMusic_ = false;
    if (playing_) {
        output_.StopMusic();
        output_.ClearPendingStarts();
        if (notify && doc_ != nullptr) {
            Notify(PlaybackNotify::Stopped);
        }
        playing_ = false;
    }
    chart_.reset();
    // The samples are the document's: nothing here keeps them from going with it.
    DropMusic();
}

void CPlaybackEngine::ReleaseDocument(const CTovalundDoc* doc, bool notify) {
    if (doc == nullptr || doc != doc_) {
        return;
    }
    EndRun(notify);
    musicPath_.clear();
    musicJob_.Cancel();
    doc_ = nullptr;
}

void CPlaybackEngine::BindDocument(CTovalundDoc* doc) {
    // The step walks the event list: a run goes first.
    EndRun(true);
    if (doc != doc_) {
        musicPath_.clear();
        musicJob_.Cancel();
    }
    ResetPosition();
    doc_ = doc;
    timeline_ = PlaybackTimeline{};
}

void CPlaybackEngine::Play(int32_t startTick, float rate) {
    if (playing_ || doc_ == nullptr || doc_->chart == nullptr) {
        return;
    }
    EndRun(false); // a run that ended by itself leaves its thread to be joined
    playing_ = true;
    ResetPosition();
    linked_ = SyncLinked(*doc_);
    speed_ = std::isfinite(rate) && rate > 0.0f ? std::clamp(rate, 0.01f, 100.0f) : 1.0f;
    RefreshSettings();
    forceFixedJudgment_ = state_.StoredSettings.ForceFixedJudgment;
    chart_ = doc_->chart;
    startTick_ = startTick;
    startTime_ = chart_->TickToSeconds(startTick);
    time_ = startTime_;
    tick_ = startTick;
    startFrame_ = output_.ClockFrames();
    // A linked simulator plays the music itself and the run follows it at once: it does not wait for
    // the samples (they would only tell how long the music lasts).
    awaitingMusic_ = !PrepareMusic() && !linked_;
    if (!awaitingMusic_) {
        Notify(PlaybackNotify::MusicPrepared);
        BeginRun();
    }

    if (!timer_->Start(kStepPeriod, [this] { return OnTimer(); })) {
        // Nothing would ever move: say so instead of "started".
        playing_ = false;
        awaitingMusic_ = false;
        chart_.reset();
        DropMusic();
        Notify(PlaybackNotify::Stopped);
        return;
    }
    Notify(PlaybackNotify::Started);
    if (awaitingMusic_) {
        Notify(PlaybackNotify::PositionChanged); // the views show the start while the run holds there
    }
    announced_ = true;
}

void CPlaybackEngine::BeginRun() {
    PlaybackTimelineOptions options;
    options.startTick = startTick_;
    options.linked = linked_;
    options.forceFixedJudgment = forceFixedJudgment_;
    if (music_ && music_->sampleRate > 0) {
        options.musicSeconds = static_cast<double>(music_->samples.size()) / music_->sampleRate;
    }
    timeline_ = BuildPlaybackTimeline(*chart_, options);
    comboComplete_ = timeline_.comboComplete;
    endTime_ = timeline_.endTime;
    time_ = timeline_.startTime;
    nextDue_ = 0;
    nextSound_ = 0;
    lastHitStep_ = -1;
    lastClickStep_ = -1;
    startFrame_ = output_.ClockFrames() + SaturateToInt64(kStartLeadSeconds * output_.SampleRate());
    lateSounds_ = 0;
    leastLead_ = std::numeric_limits<int64_t>::max();
    lastClock_ = 0;
    lastNoticeMs_ = SteadyMs() - SaturateToInt64(std::trunc(timeline_.startTime * 1000.0));
}

void CPlaybackEngine::Stop() {
    EndRun(true);
}

IPlaybackEngine::Position CPlaybackEngine::GetPosition() const {
    Position p;
    p.tick = tick_;
    p.combo = combo_;
    p.comboComplete = comboComplete_;
    p.bpm = bpm_;
    p.measure = measure_;
    p.beat = beat_;
    return p;
}

void CPlaybackEngine::Notify(int32_t code) {
    sink_.NotifyPlayback(code, doc_);
}

int64_t CPlaybackEngine::FrameOfTime(double time) const {
    const double frames = (time - startTime_) / static_cast<double>(speed_) * output_.SampleRate();
    return startFrame_.load() + SaturateToInt64(frames);
}

bool CPlaybackEngine::ClickSounds(const PlaybackEvent& e) const {
    if (metronome_) {
        return true;
    }
    const ChuniChartHeader& header = chart_->header;
    return header.clickSound && !header.leadInMeasure && e.measure == 0;
}

void CPlaybackEngine::ScheduleSounds(int64_t clock) {
    const int32_t rate = output_.SampleRate();
    const int64_t horizon = clock + SaturateToInt64(kLookAheadSeconds * rate);
    // Sounds that fall in one step's span of output frames share one start of their voice, the first.
    const int64_t stepFrames = std::max<int64_t>(int64_t{rate} * kStepPeriod.count() / 1000, 1);
    auto& events = timeline_.events;
    while (nextSound_ < events.size()) {
        PlaybackEvent& e = events[nextSound_];
        const int64_t frame = FrameOfTime(e.time);
        // Playback stops at the end time: nothing after it sounds.
        if (frame >= horizon || e.time > timeline_.endTime) {
            break;
        }
        ++nextSound_;
        if (e.kind == PlaybackEventKind::NoteSound || e.kind == PlaybackEventKind::MetronomeBeat ||
            e.kind == PlaybackEventKind::MusicStart) {
            lateSounds_ = lateSounds_ + (frame < clock ? 1 : 0);
            leastLead_ = std::min(leastLead_.load(), frame - clock);
        }
        const int64_t step = std::max<int64_t>(frame - startFrame_, 0) / stepFrames;
        switch (e.kind) {
        case PlaybackEventKind::NoteSound:
            if (step != lastHitStep_) {
                output_.StartVoice(MixerChannel::Hit, frame);
                lastHitStep_ = step;
            }
            e.sounded = true;
            break;
        case PlaybackEventKind::MetronomeBeat:
            if (ClickSounds(e)) {
                if (step != lastClickStep_) {
                    output_.StartVoice(MixerChannel::Click, frame);
                    lastClickStep_ = step;
                }
                e.sounded = true;
            }
            break;
        case PlaybackEventKind::MusicStart:
            if (music_) {
                const double musicRate = music_->sampleRate;
                output_.StartMusic(frame, timeline_.musicSeek * musicRate, musicRate * speed_ / rate);
                e.sounded = true;
            }
            break;
        default:
            break;
        }
    }
}

bool CPlaybackEngine::OnTimer() {
    if (!announced_) {
        return true; // "started" is not out yet
    }
    if (doc_ == nullptr || !chart_) {
        return false;
    }
    if (awaitingMusic_) {
        // The run holds at its start until the music is decoded; the views already play and do not edit.
        if (!musicJob_.Done()) {
            return true;
        }
        awaitingMusic_ = false;
        if (musicJob_.Result()) {
            music_ = musicJob_.Result();
            output_.SetMusic(music_);
            hasMusic_ = true;
        }
        BeginRun();
        Notify(PlaybackNotify::MusicPrepared);
        return true;
    }
    // The clock never runs back, even when an output's reading wavers between two callbacks.
    const int64_t clock = std::max(output_.ClockFrames(), lastClock_);
    lastClock_ = clock;
    const double elapsed = static_cast<double>(std::max<int64_t>(clock - startFrame_, 0));
    const double time = timeline_.startTime + elapsed / output_.SampleRate() * static_cast<double>(speed_);
    time_ = time;
    tick_ = chart_->SecondsToTick(time);

    if (!linked_) {
        ScheduleSounds(clock);
    }

    bool statusChanged = false;
    auto& events = timeline_.events;
    for (; nextDue_ < events.size() && !(events[nextDue_].time > time); ++nextDue_) {
        PlaybackEvent& e = events[nextDue_];
        e.fired = true;
        switch (e.kind) {
        case PlaybackEventKind::MetronomeBeat:
            measure_ = e.measure;
            beat_ = e.beat;
            statusChanged = true;
            break;
        case PlaybackEventKind::TempoChange:
            bpm_ = e.bpm;
            statusChanged = true;
            break;
        case PlaybackEventKind::ComboCount:
            combo_ = combo_ + 1;
            statusChanged = true;
            break;
        default:
            break; // sounds went to the output ahead of time
        }
    }

    bool goOn = true;
    if (time >= timeline_.endTime) {
        if (playing_) {
            output_.StopMusic();
            output_.ClearPendingStarts();
            Notify(PlaybackNotify::Stopped);
            playing_ = false;
        }
        Notify(PlaybackNotify::EndReached);
        goOn = false; // the thread ends after this step; whoever starts or stops next joins it
    }
    const int64_t now = SteadyMs();
    if (!highPerformance_ || now - lastNoticeMs_ >= 30) {
        Notify(PlaybackNotify::PositionChanged);
        lastNoticeMs_ = now;
    }
    if (statusChanged) {
        Notify(PlaybackNotify::StatusChanged);
    }
    return goOn;
}
