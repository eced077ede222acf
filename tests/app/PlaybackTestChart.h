#pragma once

// The notes of the playback tests' chart.

#include "chart/ChuniChart.h"
#include "chart/NoteCodes.h"

#include <cstdint>

// A TAP of width 4 on every beat of the first two measures.
inline void AddTapOnEveryBeat(ChuniChart& chart) {
    for (int32_t tick = 0; tick < 3840; tick += 480) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::TAP;
        note->tick = tick;
        note->width = 4;
        note->noteId = chart.DrawId();
        chart.AddNote(note);
    }
}
