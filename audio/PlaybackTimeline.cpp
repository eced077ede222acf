#include "audio/PlaybackTimeline.h"

#include "chart/JudgePoint.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kMaxTick = std::numeric_limits<int32_t>::max();

// Pieces of a long note that carry no note of their own are silent: relay points without a note, curve
// control points and ends without a note. AIR-CRUSH never comes here (its sounds follow its interval), so
// the kinds are those whose pieces belong to a long note, the raw AIR-CRUSH code included.
bool SilentPiece(const ChuniNote& note) {
    return IsLongOrRawCrushKind(note.kind) &&
           (IsControlPoint(note) || note.longAttribute == LongAttribute::EX);
}

PlaybackEvent MakeEvent(double time, int32_t kind) {
    PlaybackEvent e;
    e.time = time;
    e.kind = kind;
    return e;
}

void SortByTime(std::vector<PlaybackEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const PlaybackEvent& a, const PlaybackEvent& b) { return a.time < b.time; });
}

} // namespace

void AddNoteSoundEvents(const ChuniChart& chart, const ChuniNoteList& notes, int32_t startTick,
                        std::vector<PlaybackEvent>& out) {
    size_t made = 0;
    auto add = [&](int64_t tick) {
        if (made >= kMaxPlaybackSounds) {
            return false;
        }
        out.push_back(
            MakeEvent(chart.TickToSeconds(static_cast<int32_t>(tick)), PlaybackEventKind::NoteSound));
        ++made;
        return true;
    };
    // Depth first, without recursion: trees read from files may be deep.
    std::vector<const ChuniNote*> stack;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty() && made < kMaxPlaybackSounds) {
        const ChuniNote* note = stack.back();
        stack.pop_back();
        if (note == nullptr || (note->children.empty() && note->tick < startTick)) {
            continue;
        }
        if (note->kind == NoteKind::AIRCRUSH) {
            const int64_t interval = note->crushInterval;
            if (interval == 0) {
                continue; // silent
            }
            // Once at the head: the head-only marker, a negative interval, or no piece to repeat up to.
            if (interval == kCrushIntervalHeadOnly || interval < 0 || note->children.empty()) {
                if (note->tick >= startTick) {
                    add(note->tick);
                }
                continue;
            }
            // At the head and every interval after it, up to the last piece; its pieces are not visited.
            const int64_t last = note->children.back() ? note->children.back()->tick : note->tick;
            int64_t tick = note->tick;
            if (tick < startTick) {
                tick += (startTick - tick + interval - 1) / interval * interval;
            }
            for (; tick <= last; tick += interval) {
                if (!add(tick)) {
                    break;
                }
            }
            continue;
        }
        if (SilentPiece(*note)) {
            continue;
        }
        if (note->tick >= startTick && !add(note->tick)) {
            break;
        }
        for (auto it = note->children.rbegin(); it != note->children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
}

void AddMetronomeEvents(const ChuniChart& chart, int32_t startTick, int32_t endTick,
                        std::vector<PlaybackEvent>& out) {
    const int64_t endMeasure = chart.TickToMeasure(endTick);
    // The signature in force: `beats` beats of 1920 / `unit` ticks to the measure. Products are formed
    // before the division, so that whole ticks stay whole.
    int64_t beats = 4;
    int64_t unit = 4;
    double segmentTick = 0.0;
    int64_t segmentMeasure = 0;
    size_t made = 0;
    // Steps allowed in all, so that no signature can keep the walk going for long.
    int64_t budget = static_cast<int64_t>(kMaxPlaybackBeats) * 4;
    bool done = false;

    auto walk = [&](int64_t first, int64_t last) {
        const double beatTicks = 1920.0 / static_cast<double>(unit);
        const double measureTicks = beatTicks * static_cast<double>(beats);
        int64_t k = first;
        // Measures that end before the start hold no beat to click: pass over them at once.
        if (startTick > segmentTick) {
            const double before = std::floor((startTick - segmentTick) / measureTicks) - 1.0;
            if (before > 0.0) {
                k = std::max(k, segmentMeasure + static_cast<int64_t>(std::min(before, 1e15)));
            }
        }
        for (; k <= last && !done; ++k) {
            if (--budget < 0) {
                done = true;
                break;
            }
            const double measureStart =
                std::trunc(static_cast<double>(k - segmentMeasure) * 1920.0 * static_cast<double>(beats) /
                               static_cast<double>(unit) +
                           segmentTick);
            if (measureStart > kMaxTick) {
                done = true;
                break;
            }
            int64_t j = 0;
            if (startTick > measureStart) {
                const double before = std::floor((startTick - measureStart) / beatTicks) - 1.0;
                j = before > 0.0 ? static_cast<int64_t>(std::min(before, static_cast<double>(beats))) : 0;
            }
            for (; j < beats; ++j) {
                if (--budget < 0) {
                    done = true;
                    break;
                }
                const double tick =
                    std::trunc(static_cast<double>(j) * 1920.0 / static_cast<double>(unit) + measureStart);
                if (tick > kMaxTick) {
                    done = true;
                    break;
                }
                if (tick < startTick) {
                    continue;
                }
                if (made >= kMaxPlaybackBeats) {
                    done = true;
                    break;
                }
                PlaybackEvent e = MakeEvent(chart.TickToSeconds(static_cast<int32_t>(tick)),
                                            PlaybackEventKind::MetronomeBeat);
                e.measure = static_cast<int32_t>(k);
                e.beat = static_cast<int32_t>(j);
                out.push_back(e);
                ++made;
            }
        }
    };

    for (const auto& e : chart.beatEvents) {
        // A signature without beats or with a zero beat unit describes no measure.
        if (!e || e->numerator <= 0 || e->denominator <= 0) {
            continue;
        }
        walk(segmentMeasure, int64_t{e->measure} - 1);
        segmentTick = std::trunc(static_cast<double>(int64_t{e->measure} - segmentMeasure) * 1920.0 *
                                     static_cast<double>(beats) / static_cast<double>(unit) +
                                 segmentTick);
        beats = e->numerator;
        unit = e->denominator;
        segmentMeasure = e->measure;
    }
    walk(segmentMeasure, endMeasure);
}

PlaybackTimeline BuildPlaybackTimeline(const ChuniChart& chart, const PlaybackTimelineOptions& options) {
    PlaybackTimeline timeline;
    auto& events = timeline.events;
    const double start = chart.TickToSeconds(options.startTick);
    timeline.startTime = start;

    if (!options.linked) {
        AddNoteSoundEvents(chart, chart.notes, options.startTick, events);
    }
    // Every combo point, also before the start: the count jumps to those passed at the first step.
    for (const JudgePoint& point :
         CollectSortedJudgePoints(chart, options.forceFixedJudgment, &timeline.comboComplete)) {
        events.push_back(MakeEvent(chart.TickToSeconds(point.tick), PlaybackEventKind::ComboCount));
    }
    PlaybackEvent tempo = MakeEvent(-1.0, PlaybackEventKind::TempoChange);
    tempo.bpm = 120.0;
    events.push_back(tempo);
    for (const auto& e : chart.bpmEvents) {
        if (e) {
            tempo = MakeEvent(chart.TickToSeconds(e->tick), PlaybackEventKind::TempoChange);
            tempo.bpm = e->bpm;
            events.push_back(tempo);
        }
    }
    SortByTime(events);

    // One second after the last event, or the end of the music when that comes later. The music begins
    // at the music offset on the chart's time axis.
    const double offset = std::isfinite(chart.header.musicOffset) ? chart.header.musicOffset : 0.0;
    timeline.endTime = events.back().time + 1.0;
    const bool music = options.musicSeconds >= 0.0 && std::isfinite(options.musicSeconds);
    if (music && offset + options.musicSeconds >= timeline.endTime) {
        timeline.endTime = offset + options.musicSeconds;
    }

    AddMetronomeEvents(chart, options.startTick, chart.SecondsToTick(timeline.endTime), events);

    if (music && !options.linked) {
        timeline.musicSeek = std::max(start - offset, 0.0);
        events.push_back(MakeEvent(std::max(start, offset), PlaybackEventKind::MusicStart));
    }
    SortByTime(events);
    return timeline;
}
