#pragma once

// The benchmark chart: 100,000 notes (or any count) in a mix like a dense real chart.

#include "chart/ChuniChart.h"

#include <cstddef>

struct BenchmarkChartShape {
    // Every other HOLD ends where a second HOLD ends, only one of the two ends carrying an AIR, and has
    // an ExTAP carrying an AIR on its begin: the long-note twins that proofreading looks for.
    bool longNoteTwins = false;
};

// TAPs, ExTAPs with AIRs, HOLDs, SLIDEs with relay points, AIR-CRUSH lines; a tempo change every 64
// measures.
inline ChuniChartPtr BuildBenchmarkChart(size_t noteCount, BenchmarkChartShape shape = {}) {
    auto chart = ChuniChart::Create();
    chart->header.title = u"Benchmark";
    for (int32_t m = 0; m < 4000; m += 64) {
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->tick = m * kTicksPerMeasure;
        bpm->bpm = 150.0 + m % 7;
        chart->bpmEvents.push_back(bpm);
    }
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->numerator = 4;
    beat->denominator = 4;
    chart->beatEvents.push_back(beat);
    size_t count = 0;
    int32_t tick = 0;
    for (int pattern = 0; count < noteCount; ++pattern, tick += 240) {
        const int32_t x = (pattern * 3) % 12;
        switch (pattern % 5) {
        case 0:
            chart->AddNote(MakeNote(NoteKind::TAP, 0, tick, x, 4));
            count += 1;
            break;
        case 1: {
            auto ex = MakeNote(NoteKind::ExTAP, 0, tick, x, 4);
            ex->direction = NoteDirection::U;
            ex->AddChild(MakeNote(NoteKind::AIR, 0, tick, x, 4));
            chart->AddNote(ex);
            count += 2;
            break;
        }
        case 2: {
            auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, tick, x, 4);
            auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, tick + 480, x, 4);
            hold->AddChild(end);
            chart->AddNote(hold);
            count += 2;
            if (shape.longNoteTwins && pattern % 10 == 2) {
                auto air = MakeNote(NoteKind::AIR, 0, tick + 480, x, 4);
                air->direction = NoteDirection::U;
                end->AddChild(air);
                auto twin = MakeNote(NoteKind::HOLD, LongAttribute::BG, tick + 240, x, 4);
                twin->AddChild(MakeNote(NoteKind::HOLD, LongAttribute::EN, tick + 480, x, 4));
                chart->AddNote(twin);
                auto ex = MakeNote(NoteKind::ExTAP, 0, tick, x, 4);
                ex->direction = NoteDirection::U;
                ex->AddChild(MakeNote(NoteKind::AIR, 0, tick, x, 4));
                chart->AddNote(ex);
                count += 5;
            }
            break;
        }
        case 3: {
            auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, tick, x, 4);
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::ST, tick + 120, x + 2, 4));
            slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::EN, tick + 240, x + 4, 4));
            chart->AddNote(slide);
            count += 3;
            break;
        }
        default: {
            auto crush = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, tick, 0, 16);
            crush->crushInterval = 60;
            crush->AddChild(MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, tick + 480, 0, 16));
            chart->AddNote(crush);
            count += 2;
            break;
        }
        }
    }
    chart->UpdateLastTick();
    chart->RenumberIds();
    return chart;
}
