#include "chart/ChartTreeRules.h"
#include "chart/ChuniNoteCurveCache.h"
#include "chart/NoteKinds.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Obj = std::shared_ptr<ChuniChartObject>;

// A chart with one of each placement the insert rules look at.
class NoteEdits : public EditorFixture {
public:
    NoteEdits() {
        tap = Root(NoteKind::TAP, 0, 1920, 3, 4);
        tapWithAir = Root(NoteKind::TAP, 0, 960, 0, 2);
        Child(tapWithAir, NoteKind::AIR, 0, 960, 0, 2);
        hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 6, 2);
        holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 480, 6, 2);
        slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
        slideRelay = Child(slide, NoteKind::SLIDE, LongAttribute::LC, 480, 2, 4);
        slideEnd = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 4);
        tapWithAirHold = Root(NoteKind::TAP, 0, 2880, 8, 4);
        airHold = Child(tapWithAirHold, NoteKind::AIRHOLD, LongAttribute::BG, 2880, 8, 4, 120);
        airHoldEnd = Child(airHold, NoteKind::AIRHOLD, LongAttribute::EN, 3840, 8, 4, 120);
    }

    ChuniNotePtr tap, tapWithAir, hold, holdEnd, slide, slideRelay, slideEnd, tapWithAirHold, airHold,
        airHoldEnd;
};

struct InsertCase {
    const char* name;
    int32_t kind;
    int32_t attribute;
    int32_t lane;
    int32_t width;
    int32_t tick;
    int32_t endOffset;
    // Which prepared note is the parent (empty for none).
    std::function<ChuniNotePtr(NoteEdits&)> parent;
    // Empty: the insert is refused. Otherwise checks the returned note.
    std::function<void(NoteEdits&, const ChuniNotePtr&)> check;
};

ChuniNotePtr TapOf(NoteEdits& f) {
    return f.tap;
}
ChuniNotePtr TapWithAirOf(NoteEdits& f) {
    return f.tapWithAir;
}
ChuniNotePtr HoldOf(NoteEdits& f) {
    return f.hold;
}
ChuniNotePtr HoldEndOf(NoteEdits& f) {
    return f.holdEnd;
}
ChuniNotePtr SlideOf(NoteEdits& f) {
    return f.slide;
}
ChuniNotePtr AirHoldOf(NoteEdits& f) {
    return f.airHold;
}
ChuniNotePtr TapWithAirHoldOf(NoteEdits& f) {
    return f.tapWithAirHold;
}

const InsertCase kInsertCases[] = {
    {"HoldBeginMakesItsEnd", NoteKind::HOLD, LongAttribute::BG, 2, 3, 960, 240, nullptr,
     [](NoteEdits& f, const ChuniNotePtr& end) {
         EXPECT_EQ(end->longAttribute, LongAttribute::EN);
         EXPECT_EQ(end->tick, 1200);
         auto begin = end->parent.lock();
         ASSERT_TRUE(begin);
         EXPECT_EQ(begin->tick, 960);
         EXPECT_EQ(begin->children.size(), 1u);
         EXPECT_TRUE(begin->parent.expired());
         EXPECT_EQ(f.doc.chart->notes.back(), begin);
         EXPECT_EQ(end->noteId, begin->noteId + 1);
         EXPECT_EQ(f.doc.undoBuffer->PendingCount(), 1u); // the end needs no record of its own
     }},
    {"WidthClampedThenLane", NoteKind::TAP, 0, 10, 20, 0, 0, nullptr,
     [](NoteEdits&, const ChuniNotePtr& n) {
         EXPECT_EQ(n->width, 16);
         EXPECT_EQ(n->x, 0);
     }},
    {"WidthAtLeastOne", NoteKind::TAP, 0, 15, 0, 0, 0, nullptr,
     [](NoteEdits&, const ChuniNotePtr& n) {
         EXPECT_EQ(n->width, 1);
         EXPECT_EQ(n->x, 15);
     }},
    {"GroundNoteIgnoresParent", NoteKind::FLICK, 0, 1, 2, 240, 0, HoldOf,
     [](NoteEdits& f, const ChuniNotePtr& n) {
         EXPECT_TRUE(n->parent.expired());
         EXPECT_EQ(HoldOf(f)->children.size(), 1u);
     }},
    {"AirOnATapThatHasOne", NoteKind::AIR, 0, 0, 1, 0, 0, TapWithAirOf, nullptr},
    {"AirOnAHoldBegin", NoteKind::AIR, 0, 0, 1, 0, 0, HoldOf, nullptr},
    {"AirWithoutParent", NoteKind::AIR, 0, 0, 1, 0, 0, nullptr, nullptr},
    {"AirTakesItsCarrier", NoteKind::AIR, 0, 0, 1, 5, 0, HoldEndOf,
     [](NoteEdits& f, const ChuniNotePtr& air) {
         EXPECT_EQ(air->parent.lock(), HoldEndOf(f));
         EXPECT_EQ(air->x, 6);
         EXPECT_EQ(air->width, 2);
         EXPECT_EQ(air->tick, 480);
     }},
    {"AirSlideStandsOnTap", NoteKind::AIRSLIDE, LongAttribute::BG, 0, 1, 0, 480, TapOf,
     [](NoteEdits& f, const ChuniNotePtr& end) {
         auto begin = end->parent.lock();
         ASSERT_TRUE(begin);
         EXPECT_EQ(begin->parent.lock(), TapOf(f));
         EXPECT_EQ(begin->x, 3);
         EXPECT_EQ(begin->width, 4);
         EXPECT_EQ(begin->tick, 1920);
         EXPECT_EQ(begin->height, 80);
         EXPECT_EQ(end->tick, 2400);
         EXPECT_EQ(end->x, 3);
     }},
    {"SecondAirShapeOnOneCarrier", NoteKind::AIRSLIDE, LongAttribute::BG, 0, 1, 0, 480, TapWithAirHoldOf,
     nullptr},
    {"RelayOnAnExistingTick", NoteKind::SLIDE, LongAttribute::ST, 0, 4, 480, 0, SlideOf, nullptr},
    {"RelayAtTheBegin", NoteKind::SLIDE, LongAttribute::ST, 0, 4, 0, 0, SlideOf, nullptr},
    {"RelayAtTheEnd", NoteKind::SLIDE, LongAttribute::ST, 0, 4, 960, 0, SlideOf, nullptr},
    {"RelayAfterTheEnd", NoteKind::SLIDE, LongAttribute::ST, 0, 4, 1000, 0, SlideOf, nullptr},
    {"RelayOfAnotherKind", NoteKind::SLIDE, LongAttribute::ST, 0, 4, 240, 0, HoldOf, nullptr},
    {"RelayInsideSlide", NoteKind::SLIDE, LongAttribute::ST, 9, 2, 720, 0, SlideOf,
     [](NoteEdits& f, const ChuniNotePtr& relay) {
         EXPECT_EQ(relay->x, 9); // keeps its own position
         const auto& c = SlideOf(f)->children;
         ASSERT_EQ(c.size(), 3u);
         EXPECT_EQ(c[0]->tick, 480);
         EXPECT_EQ(c[1], relay);
         EXPECT_EQ(c[2]->tick, 960);
     }},
    {"AirHoldPointTakesItsLine", NoteKind::AIRHOLD, LongAttribute::LC, 0, 1, 3000, 0, AirHoldOf,
     [](NoteEdits& f, const ChuniNotePtr& point) {
         EXPECT_EQ(point->x, AirHoldOf(f)->x);
         EXPECT_EQ(point->width, 4);
         EXPECT_EQ(point->height, 120);
     }},
    {"EndsAreNeverInsertedAlone", NoteKind::SLIDE, LongAttribute::EN, 0, 4, 720, 0, SlideOf, nullptr},
    {"UnknownKind", 0, 0, 0, 4, 0, 0, nullptr, nullptr},
};

class InsertNoteTest : public NoteEdits, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertNoteTest, PlacesOrRefuses) {
    const InsertCase& c = GetParam();
    ChuniNotePtr parent = c.parent ? c.parent(*this) : nullptr;
    const std::string before = Dump();
    ChuniNotePtr result;
    EditUndoRedo([&] {
        result = doc.InsertNote(c.kind, c.attribute, 0, 0, c.lane, c.width, c.tick, 0, c.endOffset, parent);
        if (c.check) {
            ASSERT_TRUE(result);
            c.check(*this, result);
        } else {
            EXPECT_FALSE(result);
            EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
        }
    });
    if (!c.check) {
        EXPECT_EQ(Dump(), before);
    } else {
        EXPECT_NE(Dump(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertNoteTest, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteEdits, InsertSlideMakesOneTreeFromItsPoints) {
    EXPECT_FALSE(doc.InsertSlide({{1, 2, 0}}, 0, 0));
    ChuniNotePtr begin;
    EditUndoRedo([&] {
        begin = doc.InsertSlide({{1, 2, 0}, {3, 4, 480}, {5, 2, 240}}, 2, 1920);
        ASSERT_TRUE(begin);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    });
    EXPECT_EQ(begin->longAttribute, LongAttribute::BG);
    EXPECT_EQ(begin->tick, 1920);
    EXPECT_EQ(begin->timeline, 2);
    ASSERT_EQ(begin->children.size(), 2u);
    // The points are put in tick order first: the latest point is the end, whatever the input order.
    EXPECT_EQ(begin->children[0]->tick, 2160);
    EXPECT_EQ(begin->children[0]->x, 5);
    EXPECT_EQ(begin->children[0]->longAttribute, LongAttribute::LC);
    EXPECT_EQ(begin->children[1]->tick, 2400);
    EXPECT_EQ(begin->children[1]->x, 3);
    EXPECT_EQ(begin->children[1]->longAttribute, LongAttribute::EN);
    ASSERT_TRUE(begin->curveCache);
    EXPECT_FALSE(begin->curveCache->samples.empty());
    EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
}

TEST_F(NoteEdits, InsertSlideBeginsAtTheEarliestPointAndKeepsPiecesInTheField) {
    struct Case {
        SlideElement point;
        int32_t x, width;
    };
    // Lane first (0..15), then the width within what is left of the field.
    const Case cases[] = {
        {{-3, 20, 480}, 0, 16}, {{15, 4, 960}, 15, 1}, {{7, 0, 1440}, 7, 1},
        {{16, 1, 1920}, 15, 1}, {{2, -5, 2400}, 2, 1}, {{12, 4, 2880}, 12, 4},
    };
    std::vector<SlideElement> points;
    for (const auto& c : cases) {
        points.push_back(c.point);
    }
    // The earliest point given last must still become the begin note.
    points.push_back({4, 2, 0});
    auto begin = doc.InsertSlide(points, 0, 0);
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->tick, 0);
    EXPECT_EQ(begin->x, 4);
    EXPECT_EQ(begin->width, 2);
    ASSERT_EQ(begin->children.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& piece = begin->children[i];
        EXPECT_EQ(piece->tick, cases[i].point.tick);
        EXPECT_EQ(piece->x, cases[i].x);
        EXPECT_EQ(piece->width, cases[i].width);
        EXPECT_EQ(piece->longAttribute, i + 1 == std::size(cases) ? LongAttribute::EN : LongAttribute::LC);
    }
    EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
}

struct MoveCase {
    const char* name;
    std::function<ChuniNotePtr(NoteEdits&)> note;
    int32_t lane, tick, width, height;
    bool withChildren;
    bool result;
    // Expected lane, tick, width, height of the note afterwards.
    int32_t x, t, w, h;
    // Expected tick of its last child afterwards (not checked when unchanged).
    int32_t lastChildTick = NOTE_VALUE_UNCHANGED;
};

constexpr int32_t U = NOTE_VALUE_UNCHANGED;

ChuniNotePtr SlideEndOf(NoteEdits& f) {
    return SlideOf(f)->children.back();
}
ChuniNotePtr SlideRelayOf(NoteEdits& f) {
    return SlideOf(f)->children.front();
}
ChuniNotePtr AirOf(NoteEdits& f) {
    return TapWithAirOf(f)->children.front();
}
ChuniNotePtr AirHoldEndOf(NoteEdits& f) {
    return AirHoldOf(f)->children.back();
}

const MoveCase kMoveCases[] = {
    {"AirNeverMoves", AirOf, 5, 1000, U, U, false, false, 0, 960, 2, 80},
    {"EndOntoThePointBeforeKeepsTick", SlideEndOf, 6, 480, U, U, false, true, 6, 960, 4, 80},
    {"EndLaterMoves", SlideEndOf, U, 1200, U, U, false, true, 4, 1200, 4, 80},
    {"RelayPastTheEndKeepsTick", SlideRelayOf, U, 960, U, U, false, true, 2, 480, 4, 80},
    {"RelayInsideMoves", SlideRelayOf, U, 700, 3, U, false, true, 2, 700, 3, 80},
    {"OutOfLanesKeepsLaneWidthButMovesTick", TapOf, 14, 2400, 4, U, false, true, 3, 2400, 4, 80},
    {"GroundNoteHeightStays", TapOf, U, U, U, 200, false, true, 3, 1920, 4, 80},
    {"AirHoldPieceMovesOnlyInTime", AirHoldEndOf, 0, 4000, 2, 100, false, true, 8, 4000, 4, 120},
    {"AirHoldBeginOnlyRises", AirHoldOf, 0, 100, 2, 200, false, true, 8, 2880, 4, 200},
    {"AirHeightAbove360Refused", AirHoldOf, U, U, U, 361, false, true, 8, 2880, 4, 120},
    {"HoldBeginAloneCannotPassItsEnd", HoldOf, U, 600, U, U, false, true, 6, 0, 2, 80},
    {"HoldBeginWithItsEndMoves", HoldOf, 4, 600, U, U, true, true, 4, 600, 2, 80, 1080},
    // Near the ends of the 32-bit tick range: a change that does not fit is dropped, the children that
    // move along stop at the largest tick.
    {"TickChangeBeyondTheValueRangeIsDropped", TapOf, U, std::numeric_limits<int32_t>::min(), U, U, false,
     true, 3, 1920, 4, 80},
    {"ChildTicksStopAtTheLargestTick", HoldOf, U, std::numeric_limits<int32_t>::max() - 100, U, U, true, true,
     6, std::numeric_limits<int32_t>::max() - 100, 2, 80, std::numeric_limits<int32_t>::max()},
    {"EndUpToTheLargestTick", SlideEndOf, U, std::numeric_limits<int32_t>::max(), U, U, false, true, 4,
     std::numeric_limits<int32_t>::max(), 4, 80},
};

class MoveNoteTest : public NoteEdits, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveNoteTest, AppliesOnlyWhatTheRulesAllow) {
    const MoveCase& c = GetParam();
    ChuniNotePtr note = c.note(*this);
    EditUndoRedo([&] {
        EXPECT_EQ(doc.MoveNote(note, c.lane, c.tick, c.width, c.height, c.withChildren), c.result);
        EXPECT_EQ(note->x, c.x);
        EXPECT_EQ(note->tick, c.t);
        EXPECT_EQ(note->width, c.w);
        EXPECT_EQ(note->height, c.h);
        if (c.lastChildTick != U) {
            ASSERT_FALSE(note->children.empty());
            EXPECT_EQ(note->children.back()->tick, c.lastChildTick);
        }
        // The pieces of the note's family stay sorted.
        if (auto parent = note->parent.lock()) {
            EXPECT_TRUE(std::is_sorted(parent->children.begin(), parent->children.end(),
                                       [](const auto& a, const auto& b) { return a->tick < b->tick; }));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveNoteTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Moving a piece puts the pieces in tick order again; undo gives back their order before, also that of a
// piece that shared its tick with another.
TEST_F(NoteEdits, UndoOfAPieceMovedAwayFromAnEqualTickGivesBackTheOrder) {
    const ChuniNotePtr line = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    const ChuniNotePtr first = Child(line, NoteKind::SLIDE, LongAttribute::ST, 480, 4, 4);
    const ChuniNotePtr second = Child(line, NoteKind::SLIDE, LongAttribute::ST, 480, 8, 4);
    Child(line, NoteKind::SLIDE, LongAttribute::EN, 1920, 4, 4);
    EditUndoRedo([&] { EXPECT_TRUE(doc.MoveNote(first, U, 960, U, U, false)); });
    EXPECT_EQ(line->children[0], second);
    EXPECT_EQ(line->children[1], first);
}

TEST_F(NoteEdits, MovingWithChildrenCarriesTheWholeTree) {
    EditUndoRedo([&] { EXPECT_TRUE(doc.MoveNote(hold, 4, 600, U, U, true)); });
    EXPECT_EQ(holdEnd->tick, 1080);
    EXPECT_EQ(holdEnd->x, 4);
    // A child that would leave the lanes stops the sideways part for all.
    EditUndoRedo([&] { EXPECT_TRUE(doc.MoveNote(slide, 8, U, U, U, true)); });
    EXPECT_EQ(slide->x, 8);
    EXPECT_EQ(slideEnd->x, 12);
    EditUndoRedo([&] { EXPECT_TRUE(doc.MoveNote(slide, 9, 100, U, U, true)); });
    EXPECT_EQ(slide->x, 8); // the end, at lane 12 with width 4, would leave the lanes
    EXPECT_EQ(slideEnd->x, 12);
    EXPECT_EQ(slide->tick, 100);
    EXPECT_EQ(slideEnd->tick, 1060);
}

TEST_F(NoteEdits, ManyMovesInOneGroupKeepOneRecordPerNote) {
    doc.undoBuffer->BeginGroup();
    for (int32_t t : {2000, 2100, 2200, 1920}) {
        doc.MoveNote(tap, U, t, U, U, false);
    }
    doc.MoveNote(tap, 5, U, U, U, false);
    ASSERT_EQ(doc.undoBuffer->PendingCount(), 1u);
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(tap->x, 3);
    EXPECT_EQ(tap->tick, 1920);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(tap->x, 5);
    EXPECT_EQ(tap->tick, 1920);
}

TEST_F(NoteEdits, RecordsBelongToOneNoteAndOneGroup) {
    // A change made while no group is open is not recorded, and leaves nothing behind that a later
    // group would take its before-state from.
    doc.MoveNote(tap, 1, U, U, U, false);
    // Two notes that carry the same id get a record each.
    auto twin = Root(NoteKind::TAP, 0, 100, 9, 2);
    twin->noteId = tap->noteId;
    doc.undoBuffer->BeginGroup();
    doc.MoveNote(tap, 2, U, U, U, false);
    doc.MoveNote(twin, 10, U, U, U, false);
    doc.MoveNote(tap, 3, U, U, U, false);
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(tap->x, 1);
    EXPECT_EQ(twin->x, 9);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(tap->x, 3);
    EXPECT_EQ(twin->x, 10);
}

TEST_F(NoteEdits, UndoOfAPieceRestoresAllElevenValuesAndMarksItsLongNote) {
    const NoteSnapshot start = NoteSnapshot::Of(*slideRelay);
    const int32_t id = slideRelay->noteId;
    doc.undoBuffer->BeginGroup();
    doc.MoveNote(slideRelay, 7, 600, 3, U, false);
    doc.SetNoteDirection(slideRelay, NoteDirection::UL);
    doc.SetNoteColor(slideRelay, CrushColour::Red);
    doc.MoveNote(slideRelay, 8, 700, U, U, false);
    ASSERT_EQ(doc.undoBuffer->PendingCount(), 1u);
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.undoBuffer->UndoStep()); // the step alone, without the command's clean-up
    EXPECT_EQ(NoteSnapshot::Of(*slideRelay), start);
    EXPECT_EQ(slideRelay->noteId, id);
    EXPECT_NE(slide->workFlags & ChuniNote::kWorkFlagResortChildren, 0);
    doc.resortMarks.SortChildrenIfFlagged(doc.chart->notes);
    EXPECT_EQ(slide->workFlags, 0);
}

TEST_F(NoteEdits, CancelPutsLongNotePiecesBackInOrder) {
    auto second = Child(slide, NoteKind::SLIDE, LongAttribute::LC, 720, 2, 4);
    // A gesture changes ticks itself and re-sorts the family, as the selection move does.
    doc.undoBuffer->BeginGroup();
    auto record = doc.NotePropertyRecord(slideRelay);
    record->CaptureBefore(slideRelay);
    slideRelay->tick = 800;
    record->CaptureAfter(*slideRelay);
    doc.undoBuffer->Register(record);
    slide->SortChildren();
    ASSERT_EQ(slide->children[0], second);
    ASSERT_TRUE(doc.CancelUndoGroup());
    ASSERT_EQ(slide->children.size(), 3u);
    EXPECT_EQ(slide->children[0], slideRelay);
    EXPECT_EQ(slide->children[0]->tick, 480);
    EXPECT_EQ(slide->children[1], second);
    // No re-sort mark is left behind for a later gesture to trip over.
    EXPECT_EQ(slide->workFlags, 0);
    EXPECT_TRUE(doc.undoBuffer->Groups().empty());
}

TEST_F(NoteEdits, CancelRestoresTheStateBeforeAGesture) {
    const std::string before = Dump();
    doc.undoBuffer->BeginGroup();
    for (int i = 1; i <= 5; ++i) {
        doc.MoveNote(tap, i, 1920 + i * 10, U, U, false);
    }
    auto deleted = std::vector<Obj>{hold, doc.chart->bpmEvents.front()};
    doc.DeleteObjects(deleted);
    doc.InsertNote(NoteKind::TAP, 0, 0, 0, 0, 4, 5000, 0, 0, nullptr);
    ASSERT_TRUE(doc.CancelUndoGroup());
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(doc.IsModified());
    // The cancelled group's records are gone: the next group records the note afresh.
    doc.undoBuffer->BeginGroup();
    EXPECT_FALSE(doc.NotePropertyRecord(tap)->captured);
    EXPECT_TRUE(doc.undoBuffer->CloseUndoGroup());
}

TEST_F(NoteEdits, DeletingEnds) {
    // A long note never loses its only piece.
    EditUndoRedo([&] { doc.DeleteObjects({holdEnd}); });
    EXPECT_EQ(hold->children.size(), 1u);
    EXPECT_TRUE(doc.undoBuffer->Groups().empty());
    // With a relay, the relay becomes the end.
    EditUndoRedo([&] { doc.DeleteObjects({slideEnd}); });
    ASSERT_EQ(slide->children.size(), 1u);
    EXPECT_EQ(slide->children[0], slideRelay);
    EXPECT_EQ(slideRelay->longAttribute, LongAttribute::EN);
    // An end that stands as a root has no long note to keep a piece for: it goes, whatever its kind.
    const struct {
        int32_t kind, attribute;
    } roots[] = {{NoteKind::HOLD, LongAttribute::EN}, {255, LongAttribute::EX}, {0, LongAttribute::EN}};
    for (const auto& r : roots) {
        SCOPED_TRACE(r.kind);
        auto end = Root(r.kind, r.attribute, 3840);
        EditUndoRedo([&] { doc.DeleteObjects({end}); });
        EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), end), 0);
    }
}

// Role and tick (from the top's) of every note of a tree, in pre-order, with a dot per level below the top;
// "a" marks an AIR.
std::string Outline(const ChuniNotePtr& top) {
    std::string out;
    ForEachNoteRecursive(ChuniNoteList{top}, [&out, &top](const ChuniNotePtr& n) {
        int depth = 0;
        for (auto p = n; p != top; p = p->parent.lock()) {
            ++depth;
        }
        out += std::string(static_cast<size_t>(depth), '.') + (n->kind == NoteKind::AIR ? "a" : "") +
               std::to_string(n->longAttribute) + "@" + std::to_string(n->tick - top->tick) + " ";
    });
    return out;
}

// Files, pasted text and plug-ins can give a long note an AIR on its begin (which the chart file keeps
// there, before any end) or leave it without an end. Whichever way a note is removed, a long note keeps its
// last piece, its begin keeps a note below it, and the piece before a deleted end is a piece: the chart
// after the edit is the chart that saving and opening it give.
TEST_F(NoteEdits, ALongNoteKeepsItsLastPieceAndItsBeginANoteBelowIt) {
    namespace LA = LongAttribute;
    enum class Way { Delete, Cut };
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> below; // role (0 for an AIR) and tick of each note below
        size_t removed;                                 // which of them is removed
        const char* outline;                            // the begin's tree afterwards
    } shapes[] = {
        {"the only note below the begin, an AIR", {{0, 0}}, 0, "1@0 .a0@0 "},
        {"the end, with an AIR on the begin", {{0, 0}, {LA::EN, 480}}, 1, "1@0 .a0@0 .5@480 "},
        {"the AIR on the begin, with the end", {{0, 0}, {LA::EN, 480}}, 0, "1@0 .5@480 "},
        {"the only piece, a relay without an end", {{LA::ST, 240}}, 0, "1@0 .2@240 "},
        {"the end, with a relay and an AIR on the begin",
         {{0, 0}, {LA::ST, 240}, {LA::EN, 480}},
         2,
         "1@0 .a0@0 .5@240 "},
        {"a relay, with an AIR on the begin and the end",
         {{0, 0}, {LA::ST, 240}, {LA::EN, 480}},
         1,
         "1@0 .a0@0 .5@480 "},
    };
    const int32_t kinds[] = {NoteKind::HOLD, NoteKind::SLIDE, NoteKind::AIRCRUSH, NoteKind::AIRHOLD,
                             NoteKind::AIRSLIDE};
    for (const Way way : {Way::Delete, Way::Cut}) {
        for (const int32_t kind : kinds) {
            for (const auto& shape : shapes) {
                SCOPED_TRACE(std::string(shape.name) + ", kind " + std::to_string(kind) +
                             (way == Way::Cut ? ", cut" : ", deleted"));
                ChuniNotePtr begin;
                if (IsStandingLongKind(kind)) {
                    auto air =
                        Child(Root(NoteKind::TAP, LA::N, 7680, 0, 4), NoteKind::AIR, LA::N, 7680, 0, 4);
                    begin = Child(air, kind, LA::BG, 7680, 0, 4);
                } else {
                    begin = Root(kind, LA::BG, 7680, 0, 4);
                }
                ChuniNoteList below;
                for (const auto& [role, tick] : shape.below) {
                    below.push_back(role == 0 ? Child(begin, NoteKind::AIR, LA::N, 7680 + tick, 0, 4)
                                              : Child(begin, kind, role, 7680 + tick, 0, 4));
                }
                ASSERT_EQ(ContentAfterRoundTrip(doc.chart), ChartContent(*doc.chart))
                    << "a tree a file gives";

                const std::vector<Obj> removed{below[shape.removed]};
                EditUndoRedo([&] {
                    if (way == Way::Cut) {
                        doc.CutToClipboard(removed, 0);
                    } else {
                        doc.DeleteObjects(removed);
                    }
                });
                EXPECT_EQ(Outline(begin), shape.outline);
                EXPECT_EQ(ChartContent(*doc.chart), ContentAfterRoundTrip(doc.chart));
                EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
                // The next case starts afresh.
                doc.DeleteObjects({begin->GetRoot()});
            }
        }
    }
}

// The long notes that lose a piece get their drawn paths again, a long note standing on a note of
// another tree too, whatever else the same call deletes.
TEST_F(NoteEdits, DeletingPiecesRedrawsTheirLongNotes) {
    auto airSlide = Child(tapWithAir->children[0], NoteKind::AIRSLIDE, LongAttribute::BG, 960, 0, 2, 80);
    Child(airSlide, NoteKind::AIRSLIDE, LongAttribute::ST, 1440, 4, 2, 80);
    Child(airSlide, NoteKind::AIRSLIDE, LongAttribute::EN, 1920, 8, 2, 80);
    ChuniChart::UpdateCurveCache(doc.chart->notes);
    auto lastSampleTick = [](const ChuniNotePtr& note) {
        return note->curveCache && !note->curveCache->samples.empty() ? note->curveCache->samples.back().tick
                                                                      : -1;
    };
    ASSERT_EQ(lastSampleTick(slide), 960);
    ASSERT_EQ(lastSampleTick(airSlide), 1920);
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.DeleteObjects({slideEnd, airSlide->children.back(), tap, hold}));
    doc.CommitUndoGroup();
    EXPECT_EQ(lastSampleTick(slide), 480);
    EXPECT_EQ(lastSampleTick(airSlide), 1440);
    EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
}

TEST_F(NoteEdits, DeletingAnAirCrushEndPutsTheLastStepOnTheLine) {
    // An AIR that a file stands on the begin is no point of the line.
    for (const bool airOnBegin : {false, true}) {
        SCOPED_TRACE(airOnBegin);
        auto crush = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
        if (airOnBegin) {
            Child(crush, NoteKind::AIR, LongAttribute::N, 0, 12, 4);
        }
        auto step = Child(crush, NoteKind::AIRCRUSH, LongAttribute::ST, 120, 10, 2);
        Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, 480, 8, 8);
        EditUndoRedo([&] { doc.DeleteObjects({crush->children.back()}); });
        ASSERT_EQ(crush->children.back(), step);
        EXPECT_EQ(step->longAttribute, LongAttribute::EN);
        // A quarter of the way from (x 0, width 4) to (x 8, width 8).
        EXPECT_EQ(step->x, 2);
        EXPECT_EQ(step->width, 5);
    }
}

TEST_F(NoteEdits, DeletingNotesAndEvents) {
    auto bpm = doc.chart->bpmEvents.front();
    auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
    breaker->measure = 2;
    doc.chart->AddMeasBreaker(breaker);
    const size_t roots = doc.chart->notes.size();
    EditUndoRedo([&] {
        // A note listed twice and a child whose root goes too are deleted once.
        doc.DeleteObjects({tap, slide, tap, bpm, breaker, slideRelay});
    });
    EXPECT_EQ(doc.chart->notes.size(), roots - 2);
    EXPECT_TRUE(doc.chart->bpmEvents.empty());
    EXPECT_EQ(doc.chart->measBreakers.size(), 1u);
    // Deleting what is no longer in the chart records nothing.
    doc.undoBuffer->BeginGroup();
    doc.DeleteObjects({tap, bpm});
    EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
    doc.CommitUndoGroup();
    // Undo brings every note back exactly once.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(doc.chart->notes.size(), roots);
    EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), tap), 1);
    EXPECT_EQ(std::count(slide->children.begin(), slide->children.end(), slideRelay), 1);
    ASSERT_EQ(doc.chart->bpmEvents.size(), 1u);
    EXPECT_EQ(doc.chart->bpmEvents[0], bpm);
}

TEST_F(NoteEdits, NormalisingPutsPiecesInStrictOrder) {
    auto line = Root(NoteKind::SLIDE, LongAttribute::BG, 100, 0, 4);
    auto a = Child(line, NoteKind::SLIDE, LongAttribute::LC, 100);
    auto b = Child(line, NoteKind::SLIDE, LongAttribute::EN, 100);
    auto carrier = Root(NoteKind::TAP, 0, 300, 0, 4);
    auto air = Child(carrier, NoteKind::AIR, 0, 300);
    auto lowAir = Child(b, NoteKind::AIR, 0, 50);
    EditUndoRedo([&] {
        std::vector<ChuniNotePtr> roots{line, carrier};
        NormalizeLongNoteChildTicks(doc, roots.begin(), roots.end());
    });
    EXPECT_EQ(a->tick, 101);
    EXPECT_EQ(b->tick, 102);
    EXPECT_EQ(lowAir->tick, 102); // raised to its carrier, not past it
    EXPECT_EQ(air->tick, 300);
}

TEST_F(NoteEdits, TreesStayWithinTheDepthFilesCanHold) {
    // AIR-SLIDE lines stacked on each other's ends, until the depth limit refuses the next one.
    ChuniNotePtr carrier = tap;
    int made = 0;
    doc.undoBuffer->BeginGroup();
    for (int i = 0; i < kMaxNoteDepth; ++i) {
        auto end = doc.InsertNote(NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, 0, 1, 0, 0, 10, carrier);
        if (!end) {
            break;
        }
        carrier = end;
        ++made;
    }
    doc.CommitUndoGroup();
    EXPECT_EQ(made, (kMaxNoteDepth - 1) / 2);
    int depth = 1;
    for (auto up = carrier->parent.lock(); up; up = up->parent.lock()) {
        ++depth;
    }
    EXPECT_LE(depth, kMaxNoteDepth);
}

} // namespace
