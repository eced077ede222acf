#include "chart/TextReaderPostProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <ostream>
#include <random>

// Positions as bar'offset in failure messages.
static void PrintTo(const MeasurePosition& p, std::ostream* out) {
    *out << p.measure << '\'' << p.offset;
}

namespace {

ChuniChartEventBeatChangePtr Beat(int32_t measure, int32_t numerator, int32_t denominator) {
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = measure;
    beat->numerator = numerator;
    beat->denominator = denominator;
    return beat;
}

// Random signature lists sorted by measure: common, odd (5/7), tiny and huge signatures, repeated
// measures, and unusable ones (a zero or negative part) that the timing passes over.
std::vector<ChuniChartEventBeatChangePtr> RandomBeats(std::mt19937& random) {
    static const int32_t kSignatures[][2] = {{4, 4},  {3, 4},  {5, 7}, {7, 8},         {1, 4096},
                                             {13, 3}, {0, 4},  {4, 0}, {-3, 4},        {2147483647, 1},
                                             {1, 3},  {9, 16}, {6, 4}, {1, 2147483647}};
    std::uniform_int_distribution<int> count(0, 6);
    std::uniform_int_distribution<int> step(0, 5);
    std::uniform_int_distribution<size_t> pick(0, std::size(kSignatures) - 1);
    std::vector<ChuniChartEventBeatChangePtr> beats;
    int32_t measure = 0;
    for (int i = count(random); i > 0; --i) {
        const auto& s = kSignatures[pick(random)];
        beats.push_back(Beat(measure, s[0], s[1]));
        measure += step(random);
    }
    return beats;
}

TEST(MeasureTable, MeasureStartsAreTheChartTimingsOnes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> measureOf(-3, 40);
    for (int round = 0; round < 2000; ++round) {
        auto chart = ChuniChart::Create();
        chart->beatEvents = RandomBeats(random);
        const MeasureTable table(chart->beatEvents);
        for (int i = 0; i < 20; ++i) {
            const int32_t m = measureOf(random);
            ASSERT_EQ(table.MeasureStart(m), chart->MeasureToTick(std::max(m, 0))) << "round " << round;
        }
    }
}

TEST(MeasureTable, SignatureInForce) {
    const MeasureTable table({Beat(0, 4, 4), Beat(2, 3, 4), Beat(2, 7, 8), Beat(5, 0, 4), Beat(6, 5, 7)});
    EXPECT_EQ(table.Signature(-1), 1.0);
    EXPECT_EQ(table.Signature(1), 1.0);
    EXPECT_EQ(table.Signature(2), 7.0 / 8.0); // the later of two changes at one measure
    EXPECT_EQ(table.Signature(5), 7.0 / 8.0); // 0/4 takes no part
    EXPECT_EQ(table.Signature(100), 5.0 / 7.0);
}

// The position of every tick reads back as that tick, also where measures are not a whole number of
// ticks long (5/7 lasts 1371.43 ticks): the measure is the last one starting at or before the tick.
TEST(MeasureTable, PositionsReadBackExactly) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> tickOf(-5000, 60000);
    std::uniform_int_distribution<int32_t> anyTick(0, std::numeric_limits<int32_t>::max());
    for (int round = 0; round < 2000; ++round) {
        const auto beats = RandomBeats(random);
        const MeasureTable table(beats);
        for (int i = 0; i < 50; ++i) {
            const int32_t tick = i % 5 == 0 ? anyTick(random) : tickOf(random);
            const MeasurePosition p = table.PositionOfTick(tick);
            ASSERT_EQ(int64_t{table.MeasureStart(p.measure)} + p.offset, tick) << "round " << round;
            if (tick > 0) {
                ASSERT_GE(p.offset, 0);
                if (p.measure < std::numeric_limits<int32_t>::max()) {
                    ASSERT_GT(table.MeasureStart(p.measure + 1), tick)
                        << "round " << round << " tick " << tick;
                }
            }
        }
    }
}

TEST(MeasureTable, PositionExamples) {
    const MeasureTable threeFour({Beat(0, 3, 4)});
    EXPECT_EQ(threeFour.PositionOfTick(2880), (MeasurePosition{2, 0}));
    EXPECT_EQ(threeFour.PositionOfTick(3000), (MeasurePosition{2, 120}));
    // 5/7: measure 2 starts at tick 2742 (2742.86 truncated); the position is 2'0, not 1'1371.
    const MeasureTable fiveSeven({Beat(0, 5, 7)});
    EXPECT_EQ(fiveSeven.MeasureStart(2), 2742);
    EXPECT_EQ(fiveSeven.PositionOfTick(2742), (MeasurePosition{2, 0}));
    EXPECT_EQ(fiveSeven.PositionOfTick(2741), (MeasurePosition{1, 1370}));
    // A change of signature at measure 2 after 4/4: its first tick is offset 0 of measure 2.
    const MeasureTable change({Beat(0, 4, 4), Beat(2, 3, 4)});
    EXPECT_EQ(change.PositionOfTick(3840), (MeasurePosition{2, 0}));
    EXPECT_EQ(change.PositionOfTick(5279), (MeasurePosition{2, 1439}));
    // Ticks before the chart start stay in measure 0 whatever their distance.
    EXPECT_EQ(change.PositionOfTick(-5000), (MeasurePosition{0, -5000}));
}

TEST(TextReaderPostProcessing, MeasureZeroGetsASignature) {
    auto chart = ChuniChart::Create();
    chart->beatEvents = {Beat(3, 3, 4), Beat(1, 2, 4)};
    EnsureBeatChangeAtMeasureZero(*chart);
    ASSERT_EQ(chart->beatEvents.size(), 3u);
    EXPECT_EQ(chart->beatEvents[0]->measure, 0);
    EXPECT_EQ(chart->beatEvents[0]->numerator, 4);
    EXPECT_EQ(chart->beatEvents[1]->measure, 1);
    EXPECT_EQ(chart->beatEvents[2]->measure, 3);

    auto own = ChuniChart::Create();
    own->beatEvents = {Beat(0, 3, 4)};
    EnsureBeatChangeAtMeasureZero(*own);
    ASSERT_EQ(own->beatEvents.size(), 1u);
    EXPECT_EQ(own->beatEvents[0]->numerator, 3);
}

TEST(TextReaderPostProcessing, RawNotesSortByTickThenEndsThenAirs) {
    std::vector<SusRawNotePtr> notes;
    const int32_t ticks[] = {480, 0, 480, 480, 0};
    const int32_t priorities[] = {0, 5, 10, 5, 0};
    for (int i = 0; i < 5; ++i) {
        auto n = SusRawNote::Create();
        n->tick = ticks[i];
        n->priority = priorities[i];
        n->chainId = i;
        notes.push_back(n);
    }
    SortRawNotes(notes);
    std::vector<int32_t> order;
    for (const auto& n : notes) {
        order.push_back(n->chainId);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{1, 4, 2, 3, 0}));
}

// The literal rule: each AIR, in order, goes onto the first note from the front at its place that can
// carry it and has no AIR yet; then each AIR-HOLD begin onto the first upward AIR at its place without
// one, then each AIR-SLIDE begin the same way.
void ReferenceAttach(std::vector<RvcRawNotePtr>& notes) {
    auto carries = [](const RvcRawNote& n) {
        return (n.kind >= NoteKind::TAP && n.kind <= NoteKind::DAMAGE) ||
               ((n.kind == NoteKind::HOLD || n.kind == NoteKind::SLIDE) &&
                (n.longAttribute == LongAttribute::EN || n.longAttribute == LongAttribute::EX));
    };
    auto has = [](const RvcRawNote& n, auto test) {
        return std::any_of(n.pieces.begin(), n.pieces.end(), [&](const auto& p) { return test(*p); });
    };
    for (const auto& air : notes) {
        if (air->kind != NoteKind::AIR) {
            continue;
        }
        for (const auto& n : notes) {
            if (n->tick == air->tick && n->x == air->x && n->width == air->width && carries(*n) &&
                n->kind == air->previousKind &&
                !has(*n, [](const auto& p) { return p.kind == NoteKind::AIR; })) {
                n->pieces.push_back(air);
                break;
            }
        }
    }
    for (const int32_t kind : {NoteKind::AIRHOLD, NoteKind::AIRSLIDE}) {
        for (const auto& begin : notes) {
            if (begin->kind != kind || begin->longAttribute != LongAttribute::BG) {
                continue;
            }
            for (const auto& n : notes) {
                if (n->kind == NoteKind::AIR && n->direction == NoteDirection::U && n->tick == begin->tick &&
                    n->x == begin->x && n->width == begin->width && !has(*n, [](const auto& p) {
                        return (p.kind == NoteKind::AIRHOLD || p.kind == NoteKind::AIRSLIDE) &&
                               p.longAttribute == LongAttribute::BG;
                    })) {
                    n->pieces.push_back(begin);
                    break;
                }
            }
        }
    }
}

// Setting AIR notes gives what the literal search from the front gives, also for crowds of notes at
// one tick (which take the path through a table of places) and for lists not in tick order.
TEST(TextReaderPostProcessing, AirNotesGoWhereTheSearchFromTheFrontPutsThem) {
    std::mt19937 random(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        // Every tenth round crowds a thousand notes, mostly AIR notes and air long-note begins, onto two
        // ticks.
        const bool crowd = round % 10 == 0;
        const int count = crowd ? pick(800, 1200) : pick(0, 40);
        std::vector<RvcRawNotePtr> a;
        std::vector<RvcRawNotePtr> b;
        for (int i = 0; i < count; ++i) {
            auto n = RvcRawNote::Create();
            n->kind = crowd ? std::array{NoteKind::TAP, NoteKind::AIR, NoteKind::AIR, NoteKind::AIRHOLD,
                                         NoteKind::AIRSLIDE}[static_cast<size_t>(pick(0, 4))]
                            : pick(1, 9);
            n->longAttribute = pick(0, 1) ? 0 : (crowd ? LongAttribute::BG : pick(1, 6));
            n->tick = pick(0, crowd ? 1 : 2) * 480;
            n->x = pick(0, 2);
            n->width = pick(1, 2);
            n->direction = pick(0, 3) ? NoteDirection::U : NoteDirection::D;
            n->previousKind = pick(1, 6);
            n->chainId = i;
            auto copy = RvcRawNote::Create();
            copy->CopyRawFrom(*n);
            a.push_back(n);
            b.push_back(copy);
        }
        AttachRawAirNotes(a, {true, 8, 1.0});
        ReferenceAttach(b);
        for (int i = 0; i < count; ++i) {
            std::vector<int32_t> got;
            std::vector<int32_t> expected;
            for (const auto& p : a[i]->pieces) {
                got.push_back(p->chainId);
            }
            for (const auto& p : b[i]->pieces) {
                expected.push_back(p->chainId);
            }
            ASSERT_EQ(got, expected) << "round " << round << ", note " << i;
        }
    }
}

} // namespace
