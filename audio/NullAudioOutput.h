#pragma once

#include "audio/AudioOutput.h"

#include <chrono>

// The output when no device could be opened, and for tests: nothing is heard, and the clock counts the
// frames of the steady clock since the output was made.
class NullAudioOutput : public MixerOutput {
public:
    explicit NullAudioOutput(int32_t sampleRate = 44100)
        : MixerOutput(sampleRate), start_(std::chrono::steady_clock::now()) {}

    int64_t ClockFrames() const override {
        const int64_t ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
                .count();
        // Whole seconds and the rest apart, so that the product stays far inside 64 bits.
        return ns / 1000000000 * SampleRate() + ns % 1000000000 * SampleRate() / 1000000000;
    }
    bool IsAudible() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};
