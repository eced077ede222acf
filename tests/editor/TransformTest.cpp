#include "tests/editor/ChartRoundTrip.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Every child refers back to the note that holds it and every root to none: the links that undo and
// redo must restore along with the values.
void ExpectLinksConsistent(const ChuniChart& chart) {
    for (const auto& root : chart.notes) {
        EXPECT_TRUE(root->parent.expired()) << "root #" << root->noteId;
    }
    ForEachNoteRecursive(chart.notes, [](const ChuniNotePtr& note) {
        for (const auto& child : note->children) {
            EXPECT_EQ(child->parent.lock(), note) << "child #" << child->noteId;
        }
    });
}

class Transforms : public EditorFixture {
public:
    // Runs the transform in a group and checks undo and redo, then the links of the result.
    std::string Run(const std::function<void()>& edit) {
        const std::string after = EditUndoRedo(edit);
        ExpectLinksConsistent(*doc.chart);
        return after;
    }
    size_t ClearSelectionHints() const {
        return static_cast<size_t>(
            std::count(view.hints.begin(), view.hints.end(), UPDATE_HINT_CLEAR_SELECTION));
    }
};

TEST_F(Transforms, FlipOfOneTickChangesNothingAndRecordsNothing) {
    auto tap = Root(NoteKind::TAP, 0, 960);
    const std::string before = Dump();
    doc.undoBuffer->BeginGroup();
    EXPECT_FALSE(doc.FlipNotesInTime({tap}, 960, 960));
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
}

// A note's flipped tick is low + high - tick, kept inside the 32-bit tick range.
TEST_F(Transforms, FlippedTicksStayInsideTheTickRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        const char* name;
        int32_t tick, low, high, expected;
    } cases[] = {
        {"inside", 100, 0, 960, 860},
        {"onto the largest tick", kMax - 10, kMax - 10, kMax, kMax},
        {"past the largest tick", 0, kMax - 10, kMax, kMax},
        {"past the smallest tick", 0, kMin, kMin + 10, kMin},
        {"a whole range's width", kMin, kMin, kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = Root(NoteKind::TAP, 0, c.tick);
        Run([&] { EXPECT_TRUE(doc.FlipNotesInTime({tap}, c.low, c.high)); });
        EXPECT_EQ(tap->tick, c.expected);
    }
}

TEST_F(Transforms, FlipTurnsASlideRoundKeepingItsBeginFirst) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 4);
    auto relay = Child(slide, NoteKind::SLIDE, LongAttribute::ST, 120, 0, 3);
    auto end = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 480, 6, 2);
    end->timeline = 3;
    Run([&] { EXPECT_TRUE(doc.FlipNotesInTime({slide}, 0, 960)); });
    EXPECT_EQ(slide->tick, 480);
    EXPECT_EQ(slide->x, 6);
    EXPECT_EQ(slide->width, 2);
    EXPECT_EQ(slide->timeline, 3);
    EXPECT_EQ(slide->longAttribute, LongAttribute::BG);
    ASSERT_EQ(slide->children.size(), 2u);
    EXPECT_EQ(slide->children[0], relay);
    EXPECT_EQ(relay->tick, 840);
    EXPECT_EQ(slide->children[1], end);
    EXPECT_EQ(end->tick, 960);
    EXPECT_EQ(end->x, 2);
    EXPECT_EQ(end->width, 4);
    EXPECT_EQ(end->timeline, 0);
    EXPECT_EQ(end->longAttribute, LongAttribute::EN);
}

TEST_F(Transforms, FlipLeavesNotesBoundByTheirAir) {
    auto airSlideCarrier = Root(NoteKind::TAP, 0, 0, 0, 4);
    auto air = Child(airSlideCarrier, NoteKind::AIR, 0, 0, 0, 4);
    auto airSlide = Child(air, NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, 4);
    Child(airSlide, NoteKind::AIRSLIDE, LongAttribute::EN, 480, 4, 4);
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 4, 4);
    auto holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 240, 4, 4);
    Child(holdEnd, NoteKind::AIR, 0, 240, 4, 4);
    auto plain = Root(NoteKind::TAP, 0, 100, 8, 4);
    auto plainAir = Child(plain, NoteKind::AIR, 0, 100, 8, 4);
    const ChuniNotePtr loose = plainAir; // a child listed by mistake is not flipped on its own

    Run([&] { EXPECT_TRUE(doc.FlipNotesInTime({airSlideCarrier, hold, plain, loose}, 0, 960)); });
    EXPECT_EQ(airSlideCarrier->tick, 0);
    EXPECT_EQ(airSlide->children.back()->tick, 480);
    EXPECT_EQ(hold->tick, 0);
    EXPECT_EQ(holdEnd->tick, 240);
    EXPECT_EQ(plain->tick, 860);
    EXPECT_EQ(plainAir->tick, 860);
}

TEST_F(Transforms, JoinThreeSlidesInOneCall) {
    // C, A, B listed out of order: A's end meets B's begin, B's end meets C's begin.
    auto a = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto aEnd = Child(a, NoteKind::SLIDE, LongAttribute::EN, 480, 2, 4);
    auto b = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 2, 4);
    auto bRelay = Child(b, NoteKind::SLIDE, LongAttribute::CC, 600, 6, 4);
    auto bEnd = Child(b, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 4);
    auto c = Root(NoteKind::SLIDE, LongAttribute::BG, 960, 4, 4);
    auto cEnd = Child(c, NoteKind::SLIDE, LongAttribute::EN, 1440, 8, 4);
    // A SLIDE elsewhere is untouched.
    auto other = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 3, 4);
    Child(other, NoteKind::SLIDE, LongAttribute::EN, 720, 3, 4);

    Run([&] { EXPECT_TRUE(doc.JoinSlides({c, a, b, other}, true)); });
    EXPECT_EQ(ClearSelectionHints(), 1u);
    ASSERT_EQ(a->children.size(), 4u);
    EXPECT_EQ(a->children[0], aEnd);
    EXPECT_EQ(aEnd->longAttribute, LongAttribute::LC);
    EXPECT_EQ(a->children[1], bRelay);
    EXPECT_EQ(a->children[2], bEnd);
    EXPECT_EQ(bEnd->longAttribute, LongAttribute::LC);
    EXPECT_EQ(a->children[3], cEnd);
    EXPECT_EQ(doc.chart->notes.size(), 2u);
    EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), b), 0);
    EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), c), 0);
    EXPECT_TRUE(b->children.empty());
}

TEST_F(Transforms, JoinSkipsASlideWhoseEndCarriesSomething) {
    auto a = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto aEnd = Child(a, NoteKind::SLIDE, LongAttribute::EN, 480, 0, 4);
    Child(aEnd, NoteKind::AIR, 0, 480, 0, 4);
    auto b = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 0, 4);
    Child(b, NoteKind::SLIDE, LongAttribute::EN, 960, 0, 4);
    const std::string after = Run([&] { EXPECT_TRUE(doc.JoinSlides({a, b}, false)); });
    EXPECT_EQ(doc.chart->notes.size(), 2u);
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    // The same lines as AIR-CRUSH: joined, the joint a control point, the end keeping what it carries.
    a->kind = aEnd->kind = b->kind = b->children[0]->kind = NoteKind::AIRCRUSH;
    a->crushInterval = 240;
    b->crushInterval = 120;
    Run([&] { EXPECT_TRUE(doc.JoinAirCrushes({a, b})); });
    EXPECT_EQ(doc.chart->notes.size(), 1u);
    EXPECT_EQ(aEnd->longAttribute, LongAttribute::LC);
    EXPECT_EQ(aEnd->children.size(), 1u);
    EXPECT_EQ(a->crushInterval, 240);
    EXPECT_EQ(a->children.size(), 2u);
}

TEST_F(Transforms, AirCrushLinesOfDifferentHeightsStayApart) {
    auto a = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4, 80);
    Child(a, NoteKind::AIRCRUSH, LongAttribute::EN, 480, 0, 4, 120);
    auto b = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 480, 0, 4, 100);
    Child(b, NoteKind::AIRCRUSH, LongAttribute::EN, 960, 0, 4, 80);
    Run([&] { EXPECT_TRUE(doc.JoinAirCrushes({a, b})); });
    EXPECT_EQ(doc.chart->notes.size(), 2u);
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
}

TEST_F(Transforms, SplitSlidesAtARelay) {
    auto s = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    Child(s, NoteKind::SLIDE, LongAttribute::ST, 240, 2, 4);
    auto relay = Child(s, NoteKind::SLIDE, LongAttribute::LC, 480, 4, 2);
    relay->timeline = 5;
    relay->height = 100;
    auto later = Child(s, NoteKind::SLIDE, LongAttribute::ST, 720, 6, 4);
    auto end = Child(s, NoteKind::SLIDE, LongAttribute::EN, 960, 8, 4);
    // A SLIDE with only its end at the tick is left as it is.
    auto endOnly = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 10, 2);
    Child(endOnly, NoteKind::SLIDE, LongAttribute::EN, 480, 10, 2);
    const int32_t nextId = doc.chart->nextId;

    Run([&] { EXPECT_TRUE(doc.SplitSlides(480)); });
    EXPECT_EQ(ClearSelectionHints(), 0u);
    ASSERT_EQ(s->children.size(), 2u);
    EXPECT_EQ(s->children.back(), relay);
    EXPECT_EQ(relay->longAttribute, LongAttribute::EN);
    ASSERT_EQ(doc.chart->notes.size(), 3u);
    const ChuniNotePtr n = doc.chart->notes.back();
    EXPECT_EQ(n->kind, NoteKind::SLIDE);
    EXPECT_EQ(n->longAttribute, LongAttribute::BG);
    EXPECT_EQ(n->noteId, nextId + 1);
    EXPECT_EQ(n->tick, 480);
    EXPECT_EQ(n->x, 4);
    EXPECT_EQ(n->width, 2);
    EXPECT_EQ(n->timeline, 5);
    EXPECT_EQ(n->height, 100);
    ASSERT_EQ(n->children.size(), 2u);
    EXPECT_EQ(n->children[0], later);
    EXPECT_EQ(n->children[1], end);
    EXPECT_EQ(endOnly->children.size(), 1u);
    ASSERT_TRUE(n->curveCache);
}

TEST_F(Transforms, SplitAirCrushCarriesIntervalAndColour) {
    auto c = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4, 120);
    c->crushInterval = 120;
    c->crushColour = CrushColour::Aqua;
    Child(c, NoteKind::AIRCRUSH, LongAttribute::LC, 480, 2, 4, 160);
    Child(c, NoteKind::AIRCRUSH, LongAttribute::EN, 960, 4, 4, 120);
    Run([&] { EXPECT_TRUE(doc.SplitAirCrushes(480)); });
    ASSERT_EQ(doc.chart->notes.size(), 2u);
    const ChuniNotePtr n = doc.chart->notes.back();
    EXPECT_EQ(n->crushInterval, 120);
    EXPECT_EQ(n->crushColour, CrushColour::Aqua);
    EXPECT_EQ(n->height, 160);
    EXPECT_EQ(c->children.size(), 1u);
    EXPECT_EQ(n->children.size(), 1u);
}

TEST_F(Transforms, SlideToAirSlideAndBack) {
    auto tap = Root(NoteKind::TAP, 0, 480, 4, 4);
    auto air = Child(tap, NoteKind::AIR, 0, 480, 4, 4);
    air->direction = NoteDirection::UL;
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 4, 4);
    auto curve = Child(slide, NoteKind::SLIDE, LongAttribute::CC, 600, 6, 4);
    auto end = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 8, 4);
    end->extraFlag = NoteExtraFlag::IV;
    // Another SLIDE at the same place but with an AIR on its end is never taken.
    auto carrying = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 4, 4);
    auto carryingEnd = Child(carrying, NoteKind::SLIDE, LongAttribute::EN, 720, 4, 4);
    Child(carryingEnd, NoteKind::AIR, 0, 720, 4, 4);

    Run([&] { EXPECT_TRUE(doc.ConvertSlidesToAirSlides({carrying, tap, slide})); });
    EXPECT_EQ(ClearSelectionHints(), 1u);
    ASSERT_EQ(air->children.size(), 1u);
    EXPECT_EQ(air->children[0], slide);
    EXPECT_EQ(air->direction, NoteDirection::U);
    EXPECT_EQ(slide->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(curve->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(curve->longAttribute, LongAttribute::LC);
    EXPECT_EQ(end->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), slide), 0);
    EXPECT_EQ(carrying->parent.lock(), nullptr);

    // Back: only at the tick where it begins; control points stay LC.
    Run([&] { doc.ConvertAirSlidesToSlides(470); });
    EXPECT_EQ(slide->kind, NoteKind::AIRSLIDE);
    Run([&] { doc.ConvertAirSlidesToSlides(480); });
    EXPECT_EQ(slide->kind, NoteKind::SLIDE);
    EXPECT_TRUE(air->children.empty());
    EXPECT_EQ(doc.chart->notes.back(), slide);
    EXPECT_EQ(curve->kind, NoteKind::SLIDE);
    EXPECT_EQ(curve->longAttribute, LongAttribute::LC);
    EXPECT_EQ(end->extraFlag, NoteExtraFlag::N);
    EXPECT_EQ(air->direction, NoteDirection::U);
}

// A file may stand an AIR on a long note's begin. The splits and the conversion to AIR-SLIDE take only a
// long note's own pieces for its pieces: a line is split only at a piece, the AIR staying on the begin,
// and a SLIDE whose begin carries a note is not made an AIR-SLIDE (the AIR would become a piece of it). A
// join takes the AIR along with the later line's pieces, at its place. Every result is a chart that
// saving and opening give back as it is.
TEST_F(Transforms, ANoteOnALinesBeginIsNoPieceOfIt) {
    struct Notes {
        ChuniNotePtr other, tap, line, air, relay, end;
    };
    const struct {
        const char* name;
        int32_t kind; // of the lines
        std::function<void(CTovalundDoc&, const Notes&)> run;
        std::function<void(const Notes&)> check; // empty: the chart stays as it was
    } cases[] = {
        {"join of SLIDEs", NoteKind::SLIDE,
         [](CTovalundDoc& d, const Notes& n) {
             d.JoinSlides({n.other, n.line}, true);
         },
         [](const Notes& n) {
             EXPECT_EQ(n.air->parent.lock(), n.other);
             EXPECT_EQ(n.other->children.back(), n.end);
         }},
        {"join of AIR-CRUSH lines", NoteKind::AIRCRUSH,
         [](CTovalundDoc& d, const Notes& n) {
             d.JoinAirCrushes({n.other, n.line});
         },
         [](const Notes& n) {
             EXPECT_EQ(n.air->parent.lock(), n.other);
             EXPECT_EQ(n.other->children.back(), n.end);
         }},
        {"split at the begin",
         NoteKind::SLIDE,
         [](CTovalundDoc& d, const Notes&) { d.SplitSlides(480); },
         {}},
        {"split at the relay", NoteKind::AIRCRUSH,
         [](CTovalundDoc& d, const Notes&) { d.SplitAirCrushes(720); },
         [](const Notes& n) {
             EXPECT_EQ(n.line->children, (ChuniNoteList{n.air, n.relay}));
             EXPECT_EQ(n.relay->longAttribute, LongAttribute::EN);
         }},
        {"SLIDE to AIR-SLIDE",
         NoteKind::SLIDE,
         [](CTovalundDoc& d, const Notes& n) {
             d.ConvertSlidesToAirSlides({n.tap, n.line});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.chart->notes.clear();
        // A line from 480 to 960 with a relay at 720 and an AIR on its begin; a line of the same kind that
        // ends where it begins; a TAP with an AIR at its begin, on which an AIR-SLIDE could stand.
        Notes n;
        n.other = Root(c.kind, LongAttribute::BG, 0, 4, 4);
        Child(n.other, c.kind, LongAttribute::EN, 480, 4, 4);
        n.tap = Root(NoteKind::TAP, 0, 480, 4, 4);
        Child(n.tap, NoteKind::AIR, 0, 480, 4, 4)->direction = NoteDirection::U;
        n.line = Root(c.kind, LongAttribute::BG, 480, 4, 4);
        n.air = Child(n.line, NoteKind::AIR, 0, 480, 4, 4);
        n.relay = Child(n.line, c.kind, LongAttribute::LC, 720, 6, 4);
        n.end = Child(n.line, c.kind, LongAttribute::EN, 960, 8, 4);
        ASSERT_EQ(ContentAfterRoundTrip(doc.chart), ChartContent(*doc.chart));
        const std::string before = Dump();

        const std::string after = Run([&] { c.run(doc, n); });
        EXPECT_EQ(n.air->kind, NoteKind::AIR);
        EXPECT_EQ(ContentAfterRoundTrip(doc.chart), ChartContent(*doc.chart));
        if (c.check) {
            c.check(n);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(Transforms, ScaleAboutAPivot) {
    auto tap = Root(NoteKind::TAP, 0, 2400);
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 1920);
    auto holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 2880);
    Run([&] { EXPECT_TRUE(doc.ScaleNotesInTime({tap, hold}, 2.0f, 1920, NOTE_VALUE_UNCHANGED)); });
    EXPECT_EQ(tap->tick, 2880);
    EXPECT_EQ(hold->tick, 1920);
    EXPECT_EQ(holdEnd->tick, 3840);

    // A factor of 1 with a target moves without stretching.
    Run([&] { EXPECT_TRUE(doc.ScaleNotesInTime({tap}, 1.0f, 2880, 100)); });
    EXPECT_EQ(tap->tick, 100);
}

TEST_F(Transforms, HalvingForcesPiecesAfterTheirPredecessor) {
    auto s = Root(NoteKind::SLIDE, LongAttribute::BG, 1000);
    auto p1 = Child(s, NoteKind::SLIDE, LongAttribute::ST, 1001);
    auto p2 = Child(s, NoteKind::SLIDE, LongAttribute::ST, 1002);
    auto end = Child(s, NoteKind::SLIDE, LongAttribute::EN, 1960);
    Run([&] { EXPECT_TRUE(doc.ScaleNotesInTime({s}, 0.5f, 1000, NOTE_VALUE_UNCHANGED)); });
    EXPECT_EQ(s->tick, 1000);
    EXPECT_EQ(p1->tick, 1001); // 1000.5 truncated to 1000, then after the begin
    EXPECT_EQ(p2->tick, 1002); // 1001 collides with its predecessor
    EXPECT_EQ(end->tick, 1480);
}

// A factor that would carry a note (or a piece of one) past the last tick or before the chart's start is
// refused whole: nothing moves, nothing is held at the end of the range.
TEST_F(Transforms, ScalingRefusesAFactorThatCarriesANotePastTheTickRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        const char* name;
        int32_t begin, end; // a HOLD's two ticks
        float factor;
        int32_t pivot, target;
        bool scaled;
    } cases[] = {
        {"a large factor past the end", 1920, 2400, 10000000.0f, 1920, NOTE_VALUE_UNCHANGED, false},
        {"the float maximum", 1920, 2400, std::numeric_limits<float>::max(), 1920, NOTE_VALUE_UNCHANGED,
         false},
        {"only the end passes", 0, 1000000, 4000.0f, 0, NOTE_VALUE_UNCHANGED, false},
        {"the end lands just inside", 0, 1000000, 2000.0f, 0, NOTE_VALUE_UNCHANGED, true},
        {"moved past the end by the target", 1920, 2400, 1.0f, 1920, kMax - 100, false},
        {"moved before the start", 1920, 2400, 1.0f, 1920, -1, false},
        {"stretched before the start about a later pivot", 1920, 2400, 2.0f, 9600, NOTE_VALUE_UNCHANGED,
         false},
        {"a note already before the start may move forward", -960, 0, 2.0f, -960, NOTE_VALUE_UNCHANGED, true},
        {"but not before where it was", -960, 0, 1.0f, -960, -961, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.OnNewDocument();
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, c.begin);
        auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, c.end);
        const std::string before = Dump();
        doc.undoBuffer->BeginGroup();
        EXPECT_EQ(doc.ScaleNotesInTime({hold}, c.factor, c.pivot, c.target), c.scaled);
        doc.CommitUndoGroup();
        if (c.scaled) {
            EXPECT_NE(Dump(), before);
            EXPECT_LT(end->tick, kMax);
        } else {
            EXPECT_EQ(Dump(), before);
            EXPECT_FALSE(doc.undoBuffer->CanUndo());
        }
    }
}

// The largest factor taken is exact: scaling by it keeps every note inside the range, and the next float
// above it is refused.
TEST_F(Transforms, TheLargestScaleFactorIsTheLastOneThatFits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t begin, end, pivot;
    } cases[] = {{1920, 2400, 1920}, {0, 1, 0}, {0, 1000000, 0}, {5000, 2000000000, 5000}, {100, 300, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end << " about " << c.pivot);
        doc.OnNewDocument();
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, c.begin);
        auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, c.end);
        const float largest = CTovalundDoc::LargestTimeScaleFactor({hold}, c.pivot, NOTE_VALUE_UNCHANGED);
        const double ideal = double(kMax - c.pivot) / (c.end - c.pivot);
        EXPECT_NEAR(largest, ideal, ideal * 1e-6);
        const std::string before = Dump();
        const float above = std::nextafter(largest, std::numeric_limits<float>::infinity());
        doc.undoBuffer->BeginGroup();
        EXPECT_FALSE(doc.ScaleNotesInTime({hold}, above, c.pivot, NOTE_VALUE_UNCHANGED));
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(doc.ScaleNotesInTime({hold}, largest, c.pivot, NOTE_VALUE_UNCHANGED));
        doc.CommitUndoGroup();
        EXPECT_GT(end->tick, kMax - 1000);
        EXPECT_LT(end->tick, kMax);
    }
    // Notes all on the pivot stay where they are whatever the factor; a pivot beyond the range's last
    // float leaves no factor at all.
    doc.OnNewDocument();
    auto tap = Root(NoteKind::TAP, 0, 960);
    EXPECT_EQ(CTovalundDoc::LargestTimeScaleFactor({tap}, 960, NOTE_VALUE_UNCHANGED),
              std::numeric_limits<float>::max());
    auto last = Root(NoteKind::TAP, 0, kMax - 10);
    EXPECT_LT(CTovalundDoc::LargestTimeScaleFactor({last}, kMax - 10, NOTE_VALUE_UNCHANGED), 0.0f);
}

TEST_F(Transforms, ScaleByNoNumberChangesNothing) {
    auto tap = Root(NoteKind::TAP, 0, 2400);
    const std::string before = Dump();
    doc.undoBuffer->BeginGroup();
    EXPECT_FALSE(
        doc.ScaleNotesInTime({tap}, std::numeric_limits<float>::quiet_NaN(), 0, NOTE_VALUE_UNCHANGED));
    EXPECT_FALSE(
        doc.ScaleNotesInTime({tap}, std::numeric_limits<float>::infinity(), 0, NOTE_VALUE_UNCHANGED));
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);
}

} // namespace
