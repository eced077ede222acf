#pragma once

// Stand-ins for the playback engine's surroundings: an output that records what it is asked and whose
// clock the test sets, a step timer the test fires by hand, and a sink that records notifications.

#include "audio/AudioOutput.h"
#include "audio/PlaybackNotifySink.h"
#include "audio/StepTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

class RecordingOutput : public IAudioOutput {
public:
    struct VoiceStart {
        MixerChannel voice = MixerChannel::Hit;
        int64_t frame = 0;
    };
    struct MusicStart {
        int64_t frame = 0;
        double position = 0.0;
        double step = 0.0;
    };

    int32_t SampleRate() const override { return rate; }
    int64_t ClockFrames() const override { return clock.load(); }
    bool IsAudible() const override { return true; }
    void SetSample(MixerChannel voice, std::shared_ptr<const std::vector<float>> sample) override {
        samples[voice] = std::move(sample);
    }
    void SetVolume(MixerChannel channel, float volume) override { volumes[channel] = volume; }
    void StartVoice(MixerChannel voice, int64_t frame) override {
        starts.push_back({voice, frame});
        late += frame < clock.load() ? 1 : 0; // that frame is already rendered: the sound would start late
    }
    void ClearPendingStarts() override { ++pendingCleared; }
    void SetMusic(std::shared_ptr<const MusicSource> m) override {
        musicLoads += m ? 1 : 0;
        music = std::move(m);
    }
    void StartMusic(int64_t frame, double position, double step) override {
        musicStarts.push_back({frame, position, step});
        late += frame < clock.load() ? 1 : 0;
    }
    void StopMusic() override { ++musicStops; }

    std::vector<int64_t> StartsOf(MixerChannel voice) const {
        std::vector<int64_t> frames;
        for (const auto& s : starts) {
            if (s.voice == voice) {
                frames.push_back(s.frame);
            }
        }
        return frames;
    }

    int32_t rate = 44100;
    std::atomic<int64_t> clock{0};
    std::map<MixerChannel, std::shared_ptr<const std::vector<float>>> samples;
    std::map<MixerChannel, float> volumes;
    std::vector<VoiceStart> starts;
    int late = 0;
    int pendingCleared = 0;
    std::shared_ptr<const MusicSource> music;
    int musicLoads = 0; // music set that was not empty
    std::vector<MusicStart> musicStarts;
    int musicStops = 0;
};

// A timer whose steps the test runs.
class ManualStepTimer : public IStepTimer {
public:
    bool Start(std::chrono::milliseconds, Step s) override {
        ++starts;
        if (!startAnswer) {
            return false;
        }
        step = std::move(s);
        running = true;
        return true;
    }
    void Stop() override {
        ++stops;
        running = false;
    }
    // One step as the thread runs it; false when there is no run or the step ended it.
    bool Fire() {
        if (!running || !step) {
            return false;
        }
        running = step();
        return running;
    }

    bool startAnswer = true;
    bool running = false;
    int starts = 0;
    int stops = 0;
    Step step;
};

class RecordingSink : public IPlaybackNotifySink {
public:
    void NotifyPlayback(int32_t code, const CTovalundDoc* document) override {
        std::lock_guard lock(mutex_);
        codes_.push_back(code);
        documents_.push_back(document);
        changed_.notify_all();
    }
    std::vector<int32_t> Codes() const {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    std::vector<const CTovalundDoc*> Documents() const {
        std::lock_guard lock(mutex_);
        return documents_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        codes_.clear();
        documents_.clear();
    }
    // Waits until `code` has been reported, at most `timeout`.
    bool WaitFor(int32_t code, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            for (int32_t c : codes_) {
                if (c == code) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int32_t> codes_;
    std::vector<const CTovalundDoc*> documents_;
};
