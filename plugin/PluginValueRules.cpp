#include "plugin/PluginValueRules.h"

#include "chart/ChuniNote.h"
#include "chart/NoteCodes.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

bool HasStorableCodes(const PluginNoteProperties& values) {
    for (int32_t code :
         {values.kind, values.longAttribute, values.direction, values.extra, values.airCrushColour}) {
        if (code < 0 || code > kMaxStoredCode) {
            return false;
        }
    }
    return true;
}

void KeepNoteStorable(ChuniNote& note) {
    note.x = std::clamp(note.x, 0, kLaneCount - 1);
    note.width = std::clamp(note.width, 1, kLaneCount - note.x);
    note.height = std::clamp(note.height, 0, kMaxStoredHeight);
    note.crushInterval = IsBeginOf(note, NoteKind::AIRCRUSH) ? std::max(note.crushInterval, 0) : 0;
}

bool IsAcceptableBpm(double bpm) {
    return std::isfinite(bpm) && bpm > 0.0;
}

bool IsAcceptableBeat(int32_t measure, int32_t numerator, int32_t denominator) {
    return measure >= 0 && numerator > 0 && denominator > 0;
}

bool IsAcceptableSpeed(double speed) {
    return std::isfinite(speed);
}
