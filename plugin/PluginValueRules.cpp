#include "plugin/PluginValueRules.h"

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"

#include <algorithm>
#include <cmath>

void KeepNoteInField(ChuniNote& note) {
    note.x = std::clamp(note.x, 0, kLaneCount - 1);
    note.width = std::clamp(note.width, 1, kLaneCount - note.x);
}

bool IsAcceptableBpm(double bpm) {
    return std::isfinite(bpm) && bpm > 0.0;
}

bool IsAcceptableBeat(int32_t numerator, int32_t denominator) {
    return numerator > 0 && denominator > 0;
}
