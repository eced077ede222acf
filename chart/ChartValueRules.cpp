#include "chart/ChartValueRules.h"

#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

bool HasAcceptableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                        int32_t crushColour) {
    if (kind < 0 || kind > kHighestAcceptableKind) {
        return false;
    }
    for (int32_t code : {longAttribute, direction, extraFlag, crushColour}) {
        if (code < 0 || code > kMaxStoredCode) {
            return false;
        }
    }
    return true;
}

bool HasStorableLaneAndWidth(const ChuniNote& note) {
    return note.x >= 0 && note.x <= kMaxStoredLaneOrWidth && note.width >= 0 &&
           note.width <= kMaxStoredLaneOrWidth;
}

void KeepNoteStorable(ChuniNote& note) {
    note.height = std::clamp(note.height, 0, kMaxStoredHeight);
    if (!IsBeginOf(note, NoteKind::AIRCRUSH)) {
        note.crushInterval = 0;
    }
}

void KeepNoteInField(ChuniNote& note) {
    note.x = std::clamp(note.x, 0, kLaneCount - 1);
    note.width = std::clamp(note.width, 1, kLaneCount - note.x);
    KeepNoteStorable(note);
}

bool IsAcceptableBpm(double bpm) {
    return std::isfinite(bpm);
}

bool IsAcceptableSpeed(double speed) {
    return std::isfinite(speed);
}

bool IsAcceptableBeat(int32_t measure, int32_t /*numerator*/, int32_t /*denominator*/) {
    return measure >= 0;
}
