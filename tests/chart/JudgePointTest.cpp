#include "chart/JudgePoint.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const JudgePoint& p, std::ostream* os) {
    *os << "{" << p.tick << " k" << p.kind << " a" << p.longAttribute << (p.repeat != 0 ? " rep" : "") << "}";
}

namespace {

using Points = std::vector<JudgePoint>;

// The point of a note.
JudgePoint P(int32_t tick, int32_t kind, int32_t attribute = 0) {
    return {tick, kind, attribute, 0};
}

// Repeat points of a long note of `kind` at first, first + step, .., last.
Points Repeats(int32_t kind, int32_t first, int32_t last, int32_t step) {
    Points out;
    for (int32_t t = first; t <= last; t += step) {
        out.push_back({t, kind, 0, 1});
    }
    return out;
}

Points Join(std::initializer_list<Points> parts) {
    Points out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

void AddBpm(ChuniChart& chart, int32_t tick, double bpm) {
    auto e = Event<ChuniChartEventBPMChange>();
    e->tick = tick;
    e->bpm = bpm;
    chart.AddBPMChange(e);
    chart.SortEvents();
}

// A long note from `tick` to an end at `endTick` (attribute EN unless given).
ChuniNotePtr Long(int32_t kind, int32_t tick, int32_t endTick, int32_t endAttribute = LongAttribute::EN) {
    auto begin = Note(kind, LongAttribute::BG, tick);
    Child(begin, Note(kind, endAttribute, endTick));
    return begin;
}

struct JudgeCase {
    const char* name;
    std::function<void(ChuniChart&)> build;
    Points older;
    Points newer;
};

const JudgeCase kCases[] = {
    {"TapGivesOneClickNone",
     [](ChuniChart& c) {
         c.AddNote(Note(NoteKind::TAP, 0, 480));
         c.AddNote(Note(NoteKind::CLICK, 0, 960));
         c.AddNote(Note(NoteKind::DAMAGE, 0, 1440));
     },
     {P(480, NoteKind::TAP), P(1440, NoteKind::DAMAGE)},
     {P(480, NoteKind::TAP), P(1440, NoteKind::DAMAGE)}},
    {"HoldAt120",
     [](ChuniChart& c) { c.AddNote(Long(NoteKind::HOLD, 0, 1920)); },
     Join({{P(0, NoteKind::HOLD, 1), P(1920, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 1680, 240)}),
     Join({{P(0, NoteKind::HOLD, 1), P(1920, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 1680, 240)})},
    {"HoldEndingOffTheStep",
     [](ChuniChart& c) { c.AddNote(Long(NoteKind::HOLD, 0, 1900)); },
     Join({{P(0, NoteKind::HOLD, 1), P(1900, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 1440, 240)}),
     Join({{P(0, NoteKind::HOLD, 1), P(1900, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 1680, 240)})},
    {"StepAt60Bpm",
     [](ChuniChart& c) {
         AddBpm(c, 0, 60.0);
         c.AddNote(Long(NoteKind::HOLD, 0, 960));
     },
     Join({{P(0, NoteKind::HOLD, 1), P(960, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 120, 840, 120)}),
     Join({{P(0, NoteKind::HOLD, 1), P(960, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 120, 840, 120)})},
    {"StepBelow60Bpm",
     [](ChuniChart& c) {
         AddBpm(c, 0, 59.5);
         c.AddNote(Long(NoteKind::HOLD, 0, 240));
     },
     Join({{P(0, NoteKind::HOLD, 1), P(240, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 60, 180, 60)}),
     Join({{P(0, NoteKind::HOLD, 1), P(240, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 60, 180, 60)})},
    {"StepAt200Bpm",
     [](ChuniChart& c) {
         AddBpm(c, 0, 200.0);
         c.AddNote(Long(NoteKind::HOLD, 0, 960));
     },
     Join({{P(0, NoteKind::HOLD, 1), P(960, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 720, 240)}),
     Join({{P(0, NoteKind::HOLD, 1), P(960, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 720, 240)})},
    {"StepAt960Bpm",
     [](ChuniChart& c) {
         AddBpm(c, 0, 960.0);
         c.AddNote(Long(NoteKind::HOLD, 0, 5760));
     },
     Join({{P(0, NoteKind::HOLD, 1), P(5760, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 1920, 3840, 1920)}),
     Join({{P(0, NoteKind::HOLD, 1), P(5760, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 1920, 3840, 1920)})},
    // The newer rules step by the tempo at each repeat: 240 up to 960, then 120 at 60 BPM. The older
    // ones keep the step of the segment start.
    {"TempoChangeInsideASegment",
     [](ChuniChart& c) {
         AddBpm(c, 0, 120.0);
         AddBpm(c, 960, 60.0);
         c.AddNote(Long(NoteKind::HOLD, 0, 1920));
     },
     Join({{P(0, NoteKind::HOLD, 1), P(1920, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 1680, 240)}),
     Join({{P(0, NoteKind::HOLD, 1), P(1920, NoteKind::HOLD, 5)}, Repeats(NoteKind::HOLD, 240, 960, 240),
           Repeats(NoteKind::HOLD, 1080, 1800, 120)})},
    // Relays: LC is passed over; ST gets a point and starts a new segment.
    {"SlideWithRelays",
     [](ChuniChart& c) {
         auto s = Note(NoteKind::SLIDE, LongAttribute::BG, 0);
         Child(s, Note(NoteKind::SLIDE, LongAttribute::LC, 480, 2));
         Child(s, Note(NoteKind::SLIDE, LongAttribute::ST, 960, 4));
         Child(s, Note(NoteKind::SLIDE, LongAttribute::CC, 1200, 6));
         Child(s, Note(NoteKind::SLIDE, LongAttribute::EN, 1920, 4));
         c.AddNote(s);
     },
     Join({{P(0, NoteKind::SLIDE, 1), P(960, NoteKind::SLIDE, 2), P(1920, NoteKind::SLIDE, 5)},
           Repeats(NoteKind::SLIDE, 240, 720, 240), Repeats(NoteKind::SLIDE, 1200, 1680, 240)}),
     Join({{P(0, NoteKind::SLIDE, 1), P(960, NoteKind::SLIDE, 2), P(1920, NoteKind::SLIDE, 5)},
           Repeats(NoteKind::SLIDE, 240, 720, 240), Repeats(NoteKind::SLIDE, 1200, 1680, 240)})},
    // An AIR on the end cuts the body: no end point, the AIR has its own. The older cut is one step of the
    // tempo at the piece before the end (120 BPM: 1680); the newer one the step at end - 480 (60 BPM from
    // 1440: 1800), with repeats stepping by the tempo where they are.
    {"HoldEndCarryingAnAir",
     [](ChuniChart& c) {
         AddBpm(c, 0, 120.0);
         AddBpm(c, 1440, 60.0);
         auto h = Long(NoteKind::HOLD, 0, 1920);
         Child(h->children.back(), Note(NoteKind::AIR, 0, 1920));
         c.AddNote(h);
     },
     Join({{P(0, NoteKind::HOLD, 1)}, Repeats(NoteKind::HOLD, 240, 1680, 240), {P(1920, NoteKind::AIR)}}),
     Join({{P(0, NoteKind::HOLD, 1)}, Repeats(NoteKind::HOLD, 240, 1440, 240),
           Repeats(NoteKind::HOLD, 1560, 1800, 120), {P(1920, NoteKind::AIR)}})},
    {"TutorialHoldWithAirHasNoRepeats",
     [](ChuniChart& c) {
         c.header.tutorial = true;
         auto h = Long(NoteKind::HOLD, 0, 1920);
         Child(h->children.back(), Note(NoteKind::AIR, 0, 1920));
         c.AddNote(h);
     },
     {P(0, NoteKind::HOLD, 1), P(1920, NoteKind::AIR)},
     {P(0, NoteKind::HOLD, 1), P(1920, NoteKind::AIR)}},
    {"AirHoldOnATap",
     [](ChuniChart& c) {
         auto tap = Note(NoteKind::TAP, 0, 0);
         Child(tap, Long(NoteKind::AIRHOLD, 0, 1920));
         c.AddNote(tap);
     },
     Join({{P(0, NoteKind::TAP), P(1920, NoteKind::AIRHOLD, 5)}, Repeats(NoteKind::AIRHOLD, 480, 1680, 240)}),
     Join({{P(0, NoteKind::TAP), P(1920, NoteKind::AIRHOLD, 5)}, Repeats(NoteKind::AIRHOLD, 480, 1680, 240)})},
    // An end without a note has no point. The older rules count whole steps of each segment (960 to
    // 2040: floor(1080 / 240) - 1 = 3, so 1440 and 1680); the newer ones step on to one step before the
    // end (2040 - 240 = 1800).
    {"AirSlideEndingWithoutANote",
     [](ChuniChart& c) {
         auto tap = Note(NoteKind::TAP, 0, 0);
         auto air = Note(NoteKind::AIRSLIDE, LongAttribute::BG, 0);
         Child(air, Note(NoteKind::AIRSLIDE, LongAttribute::ST, 960, 2));
         Child(air, Note(NoteKind::AIRSLIDE, LongAttribute::EX, 2040, 4));
         Child(tap, air);
         c.AddNote(tap);
     },
     Join({{P(0, NoteKind::TAP), P(960, NoteKind::AIRSLIDE, 2)}, Repeats(NoteKind::AIRSLIDE, 480, 720, 240),
           Repeats(NoteKind::AIRSLIDE, 1440, 1680, 240)}),
     Join({{P(0, NoteKind::TAP), P(960, NoteKind::AIRSLIDE, 2)}, Repeats(NoteKind::AIRSLIDE, 480, 720, 240),
           Repeats(NoteKind::AIRSLIDE, 1440, 1800, 240)})},
    {"TutorialAirSlideSkipsStoppedTimeline",
     [](ChuniChart& c) {
         c.header.tutorial = true;
         auto stop = Event<ChuniChartEventTimeline>();
         stop->timeline = 2;
         stop->tick = 960;
         stop->speed = 0.0;
         c.AddTimelineEvent(stop);
         auto go = Event<ChuniChartEventTimeline>();
         go->timeline = 2;
         go->tick = 1440;
         go->speed = 1.0;
         c.AddTimelineEvent(go);
         // Another timeline standing still everywhere changes nothing.
         auto other = Event<ChuniChartEventTimeline>();
         other->timeline = 0;
         other->tick = 0;
         other->speed = 0.0;
         c.AddTimelineEvent(other);
         auto tap = Note(NoteKind::TAP, 0, 0);
         auto air = Long(NoteKind::AIRSLIDE, 0, 1920);
         air->timeline = 2;
         Child(tap, air);
         c.AddNote(tap);
     },
     Join({{P(0, NoteKind::TAP), P(1920, NoteKind::AIRSLIDE, 5)}, Repeats(NoteKind::AIRSLIDE, 480, 720, 240),
           Repeats(NoteKind::AIRSLIDE, 1440, 1680, 240)}),
     Join({{P(0, NoteKind::TAP), P(1920, NoteKind::AIRSLIDE, 5)}, Repeats(NoteKind::AIRSLIDE, 480, 720, 240),
           Repeats(NoteKind::AIRSLIDE, 1440, 1680, 240)})},
    {"AirCrushInterval480",
     [](ChuniChart& c) {
         auto crush = Long(NoteKind::AIRCRUSH, 0, 1000);
         crush->crushInterval = 480;
         c.AddNote(crush);
     },
     {P(0, NoteKind::AIRCRUSH, 2), P(480, NoteKind::AIRCRUSH, 2), P(960, NoteKind::AIRCRUSH, 2)},
     {P(0, NoteKind::AIRCRUSH, 2), P(480, NoteKind::AIRCRUSH, 2), P(960, NoteKind::AIRCRUSH, 2)}},
    {"AirCrushIntervalZeroAndHeadOnly",
     [](ChuniChart& c) {
         auto none = Long(NoteKind::AIRCRUSH, 0, 1000);
         c.AddNote(none);
         auto head = Long(NoteKind::AIRCRUSH, 240, 1000);
         head->crushInterval = kCrushIntervalHeadOnly;
         c.AddNote(head);
     },
     {P(240, NoteKind::AIRCRUSH, 2)},
     {P(240, NoteKind::AIRCRUSH, 2)}},
    // A negative interval never reaches the last piece: the head alone, and the collection ends.
    {"AirCrushNegativeInterval",
     [](ChuniChart& c) {
         auto crush = Long(NoteKind::AIRCRUSH, 480, 1920);
         crush->crushInterval = -240;
         c.AddNote(crush);
         auto backwards = Long(NoteKind::AIRCRUSH, 4000, 3000);
         backwards->crushInterval = -1;
         c.AddNote(backwards);
     },
     {P(480, NoteKind::AIRCRUSH, 2)},
     {P(480, NoteKind::AIRCRUSH, 2)}},
    // With the chart's ExTAP rules an ExTAP on a SLIDE begin takes it and has no point; a second one
    // finds it taken. Under the newer rules an ExTAP carrying an AIR never takes a long note.
    {"ExTapJoinsSlideBegin",
     [](ChuniChart& c) {
         c.header.exLong = true;
         auto withAir = Note(NoteKind::ExTAP, 0, 0, 2, 4);
         Child(withAir, Note(NoteKind::AIR, 0, 0, 2, 4));
         c.AddNote(withAir);
         c.AddNote(Note(NoteKind::ExTAP, 0, 0, 2, 4));
         c.AddNote(Note(NoteKind::ExTAP, 0, 0, 2, 4));
         auto s = Note(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 4);
         Child(s, Note(NoteKind::SLIDE, LongAttribute::EN, 480, 2, 4));
         c.AddNote(s);
     },
     Join({{P(0, NoteKind::AIR), P(0, NoteKind::ExTAP), P(0, NoteKind::ExTAP), P(0, NoteKind::SLIDE, 1),
            P(480, NoteKind::SLIDE, 5)},
           Repeats(NoteKind::SLIDE, 240, 240, 240)}),
     Join({{P(0, NoteKind::ExTAP), P(0, NoteKind::AIR), P(0, NoteKind::ExTAP), P(0, NoteKind::SLIDE, 1),
            P(480, NoteKind::SLIDE, 5)},
           Repeats(NoteKind::SLIDE, 240, 240, 240)})},
    {"ExTapWithoutJoinRules",
     [](ChuniChart& c) {
         c.AddNote(Note(NoteKind::ExTAP, 0, 0, 2, 4));
         c.AddNote(Long(NoteKind::HOLD, 0, 240));
         c.notes.back()->x = 2;
     },
     {P(0, NoteKind::ExTAP), P(0, NoteKind::HOLD, 1), P(240, NoteKind::HOLD, 5)},
     {P(0, NoteKind::ExTAP), P(0, NoteKind::HOLD, 1), P(240, NoteKind::HOLD, 5)}},
};

void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}

class JudgePoints : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgePoints, BothRuleSets) {
    const JudgeCase& c = GetParam();
    auto chart = ChuniChart::Create();
    c.build(*chart);
    Points older;
    chart->CollectJudgePoints(chart->notes, older);
    EXPECT_EQ(older, c.older) << "older rules";
    Points newer;
    chart->CollectJudgePointsNew(chart->notes, newer);
    EXPECT_EQ(newer, c.newer) << "newer rules";
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgePoints, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chart mixing every kind, counted by hand: TAP 1, ExTAP 1, FLICK 1, HOLD 2 + 7, SLIDE 3 + 6, AIR 1,
// AIR-HOLD on the TAP 1 + 6, AIR-CRUSH with interval 240 over 960 ticks 5, CLICK 0.
TEST(JudgePointsCount, MixedChartTotal) {
    auto c = ChuniChart::Create();
    auto tap = Note(NoteKind::TAP, 0, 0);
    Child(tap, Long(NoteKind::AIRHOLD, 0, 1920));
    c->AddNote(tap);
    c->AddNote(Note(NoteKind::ExTAP, 0, 100));
    auto flick = Note(NoteKind::FLICK, 0, 200, 8, 2);
    c->AddNote(flick);
    auto hold = Long(NoteKind::HOLD, 0, 1920);
    hold->x = 4;
    c->AddNote(hold);
    auto slide = Note(NoteKind::SLIDE, LongAttribute::BG, 1920, 8);
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::ST, 2880, 10));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::EN, 3840, 12));
    Child(slide->children.back(), Note(NoteKind::AIR, 0, 3840, 12));
    c->AddNote(slide);
    auto crush = Long(NoteKind::AIRCRUSH, 3840, 4800);
    crush->crushInterval = 240;
    c->AddNote(crush);
    c->AddNote(Note(NoteKind::CLICK, 0, 480));

    // The SLIDE's end carries an AIR: cut at 3840 - 240 = 3600, so the end has no point but the AIR has.
    Points older;
    c->CollectJudgePoints(c->notes, older);
    EXPECT_EQ(older.size(), 1u + 1 + 1 + 9 + (2 + 6 + 1) + 7 + 5);
    Points newer;
    c->CollectJudgePointsNew(c->notes, newer);
    EXPECT_EQ(newer.size(), older.size());
}

// Long notes over the whole tick range at the slowest step would ask for tens of millions of repeat
// points; collection stops at the limit, under both rule sets.
TEST(JudgePointsCount, StopsAtTheLimit) {
    auto c = ChuniChart::Create();
    AddBpm(*c, 0, 30.0);
    for (int i = 0; i < 3; ++i) {
        c->AddNote(Long(NoteKind::HOLD, 0, std::numeric_limits<int32_t>::max()));
    }
    auto crush = Long(NoteKind::AIRCRUSH, 0, std::numeric_limits<int32_t>::max());
    crush->crushInterval = 1;
    c->AddNote(crush);
    Points older;
    EXPECT_FALSE(c->CollectJudgePoints(c->notes, older)); // says that it stopped
    EXPECT_EQ(older.size(), kMaxJudgePoints);
    Points newer{JudgePoint{}};
    EXPECT_FALSE(c->CollectJudgePointsNew(c->notes, newer));
    // The limit counts what one collection appends.
    EXPECT_EQ(newer.size(), kMaxJudgePoints + 1);
    EXPECT_EQ(newer[1], P(0, NoteKind::HOLD, 1));
    EXPECT_EQ(newer.back().tick % 60, 0);
}

// A collection says whether it counted every point: an AIR-CRUSH of interval 1 with as many points as
// the limit is complete, with one point more it is not, nor over the whole tick range through the sorted
// points that the combo count and playback use.
TEST(JudgePointsCount, SaysWhetherItCountedEveryPoint) {
    const int32_t fits = static_cast<int32_t>(kMaxJudgePoints) - 1;
    auto crushTo = [](int32_t last) {
        auto c = ChuniChart::Create();
        auto crush = Long(NoteKind::AIRCRUSH, 0, last);
        crush->crushInterval = 1;
        c->AddNote(crush);
        return c;
    };
    Points points;
    const auto exact = crushTo(fits);
    EXPECT_TRUE(exact->CollectJudgePointsNew(exact->notes, points));
    EXPECT_EQ(points.size(), kMaxJudgePoints);
    points.clear();
    const auto over = crushTo(fits + 1);
    EXPECT_FALSE(over->CollectJudgePoints(over->notes, points));
    EXPECT_EQ(points.size(), kMaxJudgePoints);
    bool complete = true;
    EXPECT_EQ(CollectSortedJudgePoints(*crushTo(std::numeric_limits<int32_t>::max()), true, &complete).size(),
              kMaxJudgePoints);
    EXPECT_FALSE(complete);
}

// Trees far deeper than any reader builds are walked without recursion.
TEST(JudgePointsCount, DeepTree) {
    auto c = ChuniChart::Create();
    auto root = Note(NoteKind::TAP, 0, 0);
    c->AddNote(root);
    ChuniNotePtr at = root;
    for (int i = 0; i < 100000; ++i) {
        at = Child(at, Note(NoteKind::AIR, 0, 0));
    }
    Points points;
    c->CollectJudgePointsNew(c->notes, points);
    EXPECT_EQ(points.size(), 100001u);
}

} // namespace

namespace {

// The rule set follows the chart's EXVER and the fixed-judgement setting; the points come sorted.
TEST(JudgePointsCount, SortedPointsUnderTheChosenRules) {
    auto c = ChuniChart::Create();
    // Ends off the step: 6 repeats under the older rules, 7 under the newer.
    c->AddNote(Long(NoteKind::HOLD, 0, 1900));
    c->AddNote(Note(NoteKind::TAP, 0, 100));
    struct Case {
        int32_t exVersion;
        bool force;
        size_t count;
    };
    for (const Case& k : {Case{0, false, 9u}, Case{0, true, 10u}, Case{1, false, 10u}}) {
        c->header.exVersion = k.exVersion;
        const Points points = CollectSortedJudgePoints(*c, k.force);
        EXPECT_EQ(points.size(), k.count) << k.exVersion << k.force;
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                                   [](const JudgePoint& a, const JudgePoint& b) { return a.tick < b.tick; }));
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points[1], P(100, NoteKind::TAP));
    }
}

} // namespace
