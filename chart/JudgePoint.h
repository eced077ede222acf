#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ChuniChart;

// One combo point of a chart: a note that is judged, or a repeat point along the body of a long note.
// `ChuniChart::CollectJudgePoints` (older rules) and `ChuniChart::CollectJudgePointsNew` make them, in
// visiting order (each note's own points, then its descendants'); callers sort them by tick.
struct JudgePoint {
    int32_t tick = 0;
    // `NoteKind` of the note; for repeat points, of the long note's begin note.
    int32_t kind = 0;
    // `LongAttribute` of the note; 0 for repeat points; always ST for AIR-CRUSH points.
    int32_t longAttribute = 0;
    // 0 for the point of a note, 1 for a repeat point along a body.
    int32_t repeat = 0;

    bool operator==(const JudgePoint&) const = default;
};

// Most points one collection appends. Real charts have a few thousand; a long note spanning the whole
// tick range at a slow tempo would otherwise ask for tens of millions of repeat points, and a chart of
// many such notes for more memory than there is. Collection stops at this count and says so.
constexpr size_t kMaxJudgePoints = size_t{1} << 22;

// The points of all the chart's notes sorted by tick, as the combo count and playback use them: under the
// newer rules when the chart's EXVER is above 0 or `forceFixedJudgment` is set, else the older ones.
// `complete`, when given, is false when collection stopped at `kMaxJudgePoints` with more points left.
std::vector<JudgePoint> CollectSortedJudgePoints(const ChuniChart& chart, bool forceFixedJudgment,
                                                 bool* complete = nullptr);
