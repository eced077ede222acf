#pragma once

#include "chart/ChuniChart.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What happens during one run of playback, and when.
namespace PlaybackEventKind {
enum : int32_t {
    NoteSound = 0,     // hit sound
    MetronomeBeat = 1, // sets measure and beat; click
    TempoChange = 2,   // sets the BPM
    ComboCount = 3,    // combo + 1
    MusicStart = 4,    // the music begins
};
}

struct PlaybackEvent {
    double time = 0.0; // seconds on the chart's time axis
    int32_t kind = PlaybackEventKind::NoteSound;
    double bpm = 0.0;     // TempoChange
    int32_t measure = 0;  // MetronomeBeat, 0-based
    int32_t beat = 0;     // MetronomeBeat, 0-based
    bool fired = false;   // its effect on the play state is done
    bool sounded = false; // its sound has been handed to the output
};

// Most hit sounds and most metronome beats one run holds. Real charts have a few thousand of each; an
// AIR-CRUSH repeating every tick over the whole tick range, or a signature of a million beats, would ask
// for more than memory holds.
constexpr size_t kMaxPlaybackSounds = size_t{1} << 20;
constexpr size_t kMaxPlaybackBeats = size_t{1} << 20;

struct PlaybackTimelineOptions {
    int32_t startTick = 0;
    // The simulator plays: no hit sounds and no music here.
    bool linked = false;
    bool forceFixedJudgment = true;
    // The music's length in seconds; below 0 when there is no music.
    double musicSeconds = -1.0;
};

struct PlaybackTimeline {
    // Sorted by time (events of equal time keep the order in which they were made).
    std::vector<PlaybackEvent> events;
    double startTime = 0.0; // the chart time of the start tick
    // Playback stops by itself at this chart time.
    double endTime = 0.0;
    // Where the music is started from, in seconds of the music (when a MusicStart event is there).
    double musicSeek = 0.0;
    // False when the chart has more combo points than were collected (`kMaxJudgePoints`): the combo
    // counted along the run falls short of the chart's.
    bool comboComplete = true;
};

// The events of a run from `startTick`: hit sounds from the start on, every combo point and tempo
// (also those before the start, so that combo and BPM are right at once), the metronome beats from the
// start on, and the music's start at the later of the start and the music offset.
PlaybackTimeline BuildPlaybackTimeline(const ChuniChart& chart, const PlaybackTimelineOptions& options);

// Appends the hit sounds of the notes (and their pieces) at or after `startTick`, at most
// `kMaxPlaybackSounds` in all.
void AddNoteSoundEvents(const ChuniChart& chart, const ChuniNoteList& notes, int32_t startTick,
                        std::vector<PlaybackEvent>& out);

// Appends a MetronomeBeat for every beat from `startTick` up to the end of the measure at `endTick`.
void AddMetronomeEvents(const ChuniChart& chart, int32_t startTick, int32_t endTick,
                        std::vector<PlaybackEvent>& out);
