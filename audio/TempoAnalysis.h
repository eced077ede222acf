#pragma once

#include "editor/WaveformData.h"

#include <cstdint>
#include <vector>

// Lowest and highest tempo the analysis proposes.
constexpr int32_t kAnalysisMinBpm = 60;
constexpr int32_t kAnalysisMaxBpm = 240;

// Proposes tempos for the decoded music: an envelope of windows of 512 entries of the record, its rises
// as onset strength, and for every whole BPM from 60 to 240 the strength of the onsets' periodicity at
// that tempo. Windows follow one another at the music's sample rate / 512 a second, so onsets that repeat
// at f Hz rank 60·f first. Appends the 181 BPM values, best first (equal scores keep ascending BPM), and
// answers true. False, with `out` untouched, when there are fewer than two windows (nothing to compare)
// or no rate.
bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out);
