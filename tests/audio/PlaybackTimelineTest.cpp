// The event list of a run: which hit sounds, beats, tempos, combo points and music start it holds.

#include "audio/PlaybackTimeline.h"
#include "chart/JudgePoint.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Adds a tempo change of `bpm` that takes effect at `tick`.
void AddBpm(ChuniChart& chart, int32_t tick, double bpm) {
    auto e = Event<ChuniChartEventBPMChange>();
    e->tick = tick;
    e->bpm = bpm;
    chart.AddBPMChange(e);
}

// Adds a time signature that takes effect from the start of `measure`. The metronome cases below
// pass zero parts here to check that such entries are ignored.
void AddBeat(ChuniChart& chart, int32_t measure, int32_t numerator, int32_t denominator) {
    auto e = Event<ChuniChartEventBeatChange>();
    e->measure = measure;
    e->numerator = numerator;
    e->denominator = denominator;
    chart.AddBeatChange(e);
}

// Returns pointers into t.events in timeline order. They stay valid only while `t` lives and its
// event vector is unchanged.
std::vector<const PlaybackEvent*> OfKind(const PlaybackTimeline& t, int32_t kind) {
    std::vector<const PlaybackEvent*> out;
    for (const auto& e : t.events) {
        if (e.kind == kind) {
            out.push_back(&e);
        }
    }
    return out;
}

// The ticks of the hit sounds of a chart at 120 BPM throughout (960 ticks a second).
std::vector<int32_t> SoundTicks(const std::vector<PlaybackEvent>& events) {
    std::vector<int32_t> ticks;
    for (const auto& e : events) {
        if (e.kind == PlaybackEventKind::NoteSound) {
            // Rounding rather than truncating keeps a time such as 0.2499999 s from turning tick
            // 240 into tick 239.
            ticks.push_back(static_cast<int32_t>(std::llround(e.time * 960.0)));
        }
    }
    return ticks;
}

} // namespace

TEST(PlaybackTimeline, EventsAreSortedAndStartMidChartKeepsTempoAndCombosBefore) {
    auto chart = ChuniChart::Create();
    for (int32_t tick : {0, 480, 960, 1440}) {
        chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, tick));
    }
    AddBpm(*chart, 0, 120.0);
    AddBpm(*chart, 960, 240.0);
    PlaybackTimelineOptions options;
    options.startTick = 960;
    const PlaybackTimeline t = BuildPlaybackTimeline(*chart, options);

    // Only the order by time is checked, so events with equal times may come in any order.
    EXPECT_TRUE(
        std::is_sorted(t.events.begin(), t.events.end(),
                       [](const PlaybackEvent& a, const PlaybackEvent& b) { return a.time < b.time; }));
    EXPECT_DOUBLE_EQ(t.startTime, chart->TickToSeconds(960));
    // Hit sounds from the start on only.
    std::vector<double> sounds;
    for (const auto* e : OfKind(t, PlaybackEventKind::NoteSound)) {
        sounds.push_back(e->time);
    }
    // The taps at ticks 0 and 480 lie before the start and give no sound.
    EXPECT_EQ(sounds, (std::vector<double>{chart->TickToSeconds(960), chart->TickToSeconds(1440)}));
    // Every combo point and every tempo, also those before the start.
    EXPECT_EQ(OfKind(t, PlaybackEventKind::ComboCount).size(), CollectSortedJudgePoints(*chart, true).size());
    // All four taps count toward the combo, including the two before the start, and comboComplete
    // is expected to be set.
    EXPECT_EQ(OfKind(t, PlaybackEventKind::ComboCount).size(), 4u);
    EXPECT_TRUE(t.comboComplete);
    const auto tempos = OfKind(t, PlaybackEventKind::TempoChange);
    // Two BPM changes give three tempo events. The first sits at -1.0 s, ahead of anything at time
    // zero, and carries the opening 120 BPM; the last carries 240.
    ASSERT_EQ(tempos.size(), 3u);
    EXPECT_EQ(tempos[0]->time, -1.0);
    EXPECT_EQ(tempos[0]->bpm, 120.0);
    EXPECT_EQ(tempos[2]->bpm, 240.0);
    // No music: one second after the last event.
    EXPECT_DOUBLE_EQ(t.endTime, chart->TickToSeconds(1440) + 1.0);
    EXPECT_TRUE(OfKind(t, PlaybackEventKind::MusicStart).empty());
}

// Only pieces in the BG, ST and EN roles sound here; LC, CC and EX pieces stay silent. The start
// at tick 200 silences the slide head at 0 and the air-slide head at 100.
TEST(PlaybackTimeline, SilentPiecesOfLongNotes) {
    auto chart = ChuniChart::Create();
    auto slide = Note(NoteKind::SLIDE, LongAttribute::BG, 0);
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::ST, 240));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::LC, 480));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::CC, 720));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::EN, 960));
    chart->AddNote(slide);
    auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 1200);
    Child(hold, Note(NoteKind::HOLD, LongAttribute::EX, 1440));
    chart->AddNote(hold);
    // A piece before the start sounds no more, but the later pieces of its note do.
    auto late = Note(NoteKind::AIRSLIDE, LongAttribute::BG, 100);
    Child(late, Note(NoteKind::AIRSLIDE, LongAttribute::EN, 2000));
    chart->AddNote(late);
    // The raw AIR-CRUSH code an old file or a plug-in may leave is a long note too; a kind that is no long
    // note sounds whatever its role says.
    auto raw = Note(NoteKind::AIRCRUSH_WITHOUT_AT, LongAttribute::BG, 2400);
    Child(raw, Note(NoteKind::AIRCRUSH_WITHOUT_AT, LongAttribute::LC, 2640));
    Child(raw, Note(NoteKind::AIRCRUSH_WITHOUT_AT, LongAttribute::EX, 2880));
    chart->AddNote(raw);
    // This tap has the CC role but still sounds at 3000, because a tap is no long note.
    chart->AddNote(Note(NoteKind::TAP, LongAttribute::CC, 3000));
    PlaybackTimelineOptions options;
    options.startTick = 200;
    std::vector<PlaybackEvent> events;
    // The sound events are built directly from the start tick, so only hit sounds reach
    // SoundTicks.
    AddNoteSoundEvents(*chart, chart->notes, options.startTick, events);
    EXPECT_EQ(SoundTicks(events), (std::vector<int32_t>{240, 960, 1200, 2000, 2400, 3000}));
}

TEST(PlaybackTimeline, AirCrushSounds) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        std::string name;
        int32_t interval;
        int32_t head;
        std::vector<int32_t> pieces;
        int32_t start;
        std::vector<int32_t> expected;
    };
    // With kCrushIntervalHeadOnly, the head sounds once, and it is silent when it lies before the
    // start (10 > 0). The repeat grid stays anchored at the head (0, 480, 960, …), so a start of
    // 700 keeps 960 onward. In the last case, the step after kMax - 47 would be kMax + 553, so the
    // repeats stop there.
    const std::vector<Case> cases = {
        {"once marker", kCrushIntervalHeadOnly, 0, {1920}, 0, {0}},
        {"once marker before the start", kCrushIntervalHeadOnly, 0, {1920}, 10, {}},
        {"interval 0 is silent", 0, 0, {1920}, 0, {}},
        {"repeats up to the last piece", 480, 0, {960, 1920}, 0, {0, 480, 960, 1440, 1920}},
        {"repeats from the start on", 480, 0, {1920}, 700, {960, 1440, 1920}},
        {"no pieces: the head only", 480, 240, {}, 0, {240}},
        {"negative interval: the head only", -5, 240, {960}, 0, {240}},
        {"near the end of the tick range", 600, kMax - 647, {kMax}, 0, {kMax - 647, kMax - 47}},
    };
    for (const Case& c : cases) {
        auto chart = ChuniChart::Create();
        auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, c.head);
        // The interval is set on the head note. The last piece's tick bounds the repeats, and with
        // no pieces only the head sounds.
        crush->crushInterval = c.interval;
        for (int32_t p : c.pieces) {
            Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::ST, p));
        }
        chart->AddNote(crush);
        std::vector<PlaybackEvent> events;
        AddNoteSoundEvents(*chart, chart->notes, c.start, events);
        EXPECT_EQ(SoundTicks(events), c.expected) << c.name;
    }
}

TEST(PlaybackTimeline, AirCrushEveryTickStopsAtTheCap) {
    auto chart = ChuniChart::Create();
    auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    // An interval of 1 up to the last tick would ask for about two billion sounds. Even with the
    // extra tap at tick 5, the result must land exactly on kMaxPlaybackSounds.
    crush->crushInterval = 1;
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::ST, std::numeric_limits<int32_t>::max()));
    chart->AddNote(crush);
    chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, 5));
    std::vector<PlaybackEvent> events;
    AddNoteSoundEvents(*chart, chart->notes, 0, events);
    EXPECT_EQ(events.size(), kMaxPlaybackSounds);
}

TEST(PlaybackTimeline, MetronomeGrid) {
    struct Case {
        std::string name;
        std::vector<std::array<int32_t, 3>> beats; // measure, numerator, denominator
        int32_t start;
        int32_t endTick;
        std::vector<std::pair<int32_t, int32_t>> expected; // measure, beat
        std::vector<int32_t> expectedTicks;
    };
    // The grid runs through the whole measure that holds endTick. In 4/4 with endTick 1920, it
    // ends at 3360, the last beat of measure 1; with 3/4 from measure 1, it ends at 2880. A
    // denominator of 8 halves the 480-tick beat to 240. Starting at 1000 moves to the next beat,
    // 1440, which is beat 3 of measure 0. Signatures with a zero part leave the chart in 4/4.
    const std::vector<Case> cases = {
        {"4/4",
         {},
         0,
         1920,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
         {0, 480, 960, 1440, 1920, 2400, 2880, 3360}},
        {"3/4 from measure 1",
         {{1, 3, 4}},
         0,
         1920,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}},
         {0, 480, 960, 1440, 1920, 2400, 2880}},
        {"7/8 from measure 0",
         {{0, 7, 8}},
         0,
         0,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
         {0, 240, 480, 720, 960, 1200, 1440}},
        {"from the middle of a measure",
         {},
         1000,
         1920,
         {{0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
         {1440, 1920, 2400, 2880, 3360}},
        {"n/0 and 0/n describe no measure",
         {{1, 3, 0}, {1, 0, 4}},
         0,
         1920,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
         {0, 480, 960, 1440, 1920, 2400, 2880, 3360}},
    };
    for (const Case& c : cases) {
        auto chart = ChuniChart::Create();
        for (const auto& b : c.beats) {
            AddBeat(*chart, b[0], b[1], b[2]);
        }
        std::vector<PlaybackEvent> events;
        AddMetronomeEvents(*chart, c.start, c.endTick, events);
        std::vector<std::pair<int32_t, int32_t>> got;
        std::vector<int32_t> ticks;
        for (const auto& e : events) {
            got.emplace_back(e.measure, e.beat);
            // Beat times are turned back into ticks through the chart's own tempo map.
            ticks.push_back(chart->SecondsToTick(e.time));
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(ticks, c.expectedTicks) << c.name;
    }
}

TEST(PlaybackTimeline, MetronomeGridEndsOnSignaturesThatNeverEnd) {
    // A million beats to a measure, measures of a fraction of a tick, and a grid up to the last tick:
    // the walk stays bounded.
    for (auto beats : {std::array<int32_t, 2>{1000000, 1}, std::array<int32_t, 2>{1, 4096},
                       std::array<int32_t, 2>{2147483647, 2147483647}}) {
        auto chart = ChuniChart::Create();
        AddBeat(*chart, 0, beats[0], beats[1]);
        std::vector<PlaybackEvent> events;
        AddMetronomeEvents(*chart, 0, std::numeric_limits<int32_t>::max(), events);
        // The walk may stop at kMaxPlaybackBeats, but each of these signatures must still yield at
        // least one beat.
        EXPECT_LE(events.size(), kMaxPlaybackBeats) << beats[0] << "/" << beats[1];
        EXPECT_FALSE(events.empty());
    }
}

// Each case fixes the music offset, the music length, the start tick and the linked flag. It then
// checks the end time, whether music starts, and when.
TEST(PlaybackTimeline, EndTimeAndMusicStart) {
    struct Case {
        std::string name;
        double offset;
        double musicSeconds;
        int32_t start;
        bool linked;
        double expectedEnd;
        bool musicStart;
        double expectedMusicTime;
        double expectedSeek;
    };
    // One note at tick 960 (1 s at 120 BPM): the events end at 1 s.
    const std::vector<Case> cases = {
        {"no music", 0.5, -1.0, 0, false, 2.0, false, 0.0, 0.0},
        {"music shorter than the chart", 0.0, 1.5, 0, false, 2.0, true, 0.0, 0.0},
        {"music ends after the chart, offset added", 1.5, 2.0, 0, false, 3.5, true, 1.5, 0.0},
        {"start before the offset: the music waits", 0.75, 3.0, 480, false, 3.75, true, 0.75, 0.0},
        {"start after the offset: the music is sought", 0.25, 3.0, 480, false, 3.25, true, 0.5, 0.25},
        {"negative offset", -0.5, 3.0, 0, false, 2.5, true, 0.0, 0.5},
        {"linked: no music start", 0.25, 3.0, 0, true, 3.25, false, 0.0, 0.0},
    };
    // With no music (musicSeconds -1), the end is the note's 1 s plus one second, so 2 s. In
    // "start after the offset", tick 480 is 0.5 s, so the music starts with the run at 0.5 s,
    // sought 0.5 - 0.25 = 0.25 s in. Its end, 0.25 + 3.0 = 3.25 s, outlasts the chart. An offset
    // of -0.5 seeks 0.5 s in from time zero and ends at 2.5 s.
    for (const Case& c : cases) {
        auto chart = ChuniChart::Create();
        chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, 960));
        chart->header.musicOffset = c.offset;
        PlaybackTimelineOptions options;
        options.startTick = c.start;
        // When linked, the cases expect no MusicStart and no hit sounds, yet the end still counts
        // the music's 3.25 s.
        options.linked = c.linked;
        options.musicSeconds = c.musicSeconds;
        const PlaybackTimeline t = BuildPlaybackTimeline(*chart, options);
        EXPECT_DOUBLE_EQ(t.endTime, c.expectedEnd) << c.name;
        const auto starts = OfKind(t, PlaybackEventKind::MusicStart);
        ASSERT_EQ(starts.size(), c.musicStart ? 1u : 0u) << c.name;
        if (c.musicStart) {
            EXPECT_DOUBLE_EQ(starts[0]->time, c.expectedMusicTime) << c.name;
            EXPECT_DOUBLE_EQ(t.musicSeek, c.expectedSeek) << c.name;
        }
        EXPECT_EQ(OfKind(t, PlaybackEventKind::NoteSound).size(), c.linked ? 0u : 1u) << c.name;
        // The beats run on to the end.
        const auto beats = OfKind(t, PlaybackEventKind::MetronomeBeat);
        ASSERT_FALSE(beats.empty()) << c.name;
        // The last beat must lie no more than 2 s before endTime. The 1e-9 absorbs rounding in the
        // computed times.
        EXPECT_GE(beats.back()->time + 2.0 + 1e-9, t.endTime) << c.name;
    }
}
