#pragma once

#include "chart/ChuniChart.h"
#include "chart/RvcRawNote.h"
#include "chart/SusRawNote.h"

#include <cstdint>
#include <memory>
#include <vector>

// The steps both text readers (sus and the simulator's chart text) run after their last line: a time
// signature at measure 0, positions to ticks, ordering, linking the pieces of long notes, setting AIR
// notes onto the notes beneath them and building chart notes from the linked raw notes. The two readers
// differ in a few points, chosen by `TextReaderRules`.

// Measure arithmetic over a chart's time signatures, as the readers turn positions into ticks and the
// simulator chart writer turns ticks back into positions. Beat changes at negative measures and those
// whose numerator or denominator is not positive take no part, as in the chart's own timing.
class MeasureTable {
public:
    explicit MeasureTable(const std::vector<ChuniChartEventBeatChangePtr>& beats);

    // Tick of the start of a measure (a negative measure is taken as 0); the same value as
    // `ChuniChart::MeasureToTick` gives once the beat list is sorted.
    int32_t MeasureStart(int32_t measure) const;
    // Length of a measure in 4/4 measures: numerator / denominator of the signature in force.
    double Signature(int32_t measure) const;
    // The measure a tick lies in and its offset from that measure's start, chosen so that
    // `MeasureStart(measure) + offset` is the tick again. Ticks below 0 lie in measure 0.
    MeasurePosition PositionOfTick(int32_t tick) const;

private:
    struct Segment {
        int64_t measure;
        double ratio;
        double sum;    // measure start as the running double sum
        int64_t start; // the truncated start tick, past the int32 range where it lies there
    };
    int64_t StartInSegment(const Segment& segment, int64_t measure) const;
    std::vector<Segment> segments_;
};

// What differs between the two readers' post-processing.
struct TextReaderRules {
    // The simulator chart text: AIR-SLIDE, AIR-CRUSH and kind-12 long notes, chain-end markers, AIR notes
    // set only onto notes of their recorded kind, AIR-SLIDE begins onto AIRs, CLICK roots.
    bool simulatorText = false;
    // File version of the simulator chart text (AIR-CRUSH ends below 8).
    int32_t version = 0;
    // Factor of raw heights read from records (simulator chart text only).
    double heightFactor = 1.0;
    // Number of long-note begin notes among the raw notes when the reader has counted them; the
    // linking counts them itself otherwise.
    size_t longNoteBegins = kUncounted;
    static constexpr size_t kUncounted = ~size_t{0};
};

// Appends a 4/4 beat change at measure 0 when the chart has no beat change there, then sorts the beat
// list by measure (stable).
void EnsureBeatChangeAtMeasureZero(ChuniChart& chart);

// Orders raw notes by tick, then by priority descending (end pieces, then AIR notes, then the rest);
// notes equal in both keep their reading order.
void SortRawNotes(std::vector<SusRawNotePtr>& notes);
void SortRawNotes(std::vector<RvcRawNotePtr>& notes);

// Collects the later pieces of every long note on its begin note, in the notes' current order.
void LinkRawLongNotes(std::vector<SusRawNotePtr>& notes, const TextReaderRules& rules);
void LinkRawLongNotes(std::vector<RvcRawNotePtr>& notes, const TextReaderRules& rules);

// Sets each AIR onto the first free note beneath it, and AIR-HOLD (and AIR-SLIDE) begins onto AIRs.
void AttachRawAirNotes(std::vector<SusRawNotePtr>& notes, const TextReaderRules& rules);
void AttachRawAirNotes(std::vector<RvcRawNotePtr>& notes, const TextReaderRules& rules);

// Converts every root raw note with its linked pieces into chart notes, appended to the chart's notes in
// the raw notes' order. Long notes without a proper end are left out. Returns how many raw notes (chain-end
// markers are none) were not converted: such long notes with their pieces, pieces linked to no long note
// or left out of it, notes set onto no note, what lies deeper than the trees are built.
size_t BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<SusRawNotePtr>& notes,
                              const TextReaderRules& rules);
size_t BuildChartNotesFromRaw(ChuniChart& chart, const std::vector<RvcRawNotePtr>& notes,
                              const TextReaderRules& rules);
