/*
 * Checks that the document's edit methods change the chart and its undo history as intended: note
 * setters, tempo, beat, timeline and note-speed events, measure breakers, mirroring and bookmarks.
 * Most cases run their edits inside the fixture's EditUndoRedo helper and then check the result;
 * others open and close a group by hand with BeginGroup and CommitUndoGroup. PendingCount, read
 * while a group is open, tells how many records the edits added, and equal Dump snapshots show
 * that refused edits left the chart as it was.
 */
#include "chart/ChuniNoteCurveCache.h"
#include "editor/ChartFileCodec.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using PropertyEdits = EditorFixture;

// Pairs a document setter with the ChuniNote field it writes, through member pointers, so one
// parametrised test covers every setter in kSetters.
struct SetterCase {
    const char* name;
    void (CTovalundDoc::*setter)(const ChuniNotePtr&, int32_t);
    int32_t ChuniNote::*field;
};

const SetterCase kSetters[] = {
    {"Kind", &CTovalundDoc::SetNoteKind, &ChuniNote::kind},
    {"Direction", &CTovalundDoc::SetNoteDirection, &ChuniNote::direction},
    {"LongAttribute", &CTovalundDoc::SetNoteLongAttribute, &ChuniNote::longAttribute},
    {"Extra", &CTovalundDoc::SetNoteExtra, &ChuniNote::extraFlag},
    {"Interval", &CTovalundDoc::SetNoteInterval, &ChuniNote::crushInterval},
    {"Color", &CTovalundDoc::SetNoteColor, &ChuniNote::crushColour},
    {"Timeline", &CTovalundDoc::SetNoteTimeline, &ChuniNote::timeline},
};

class SetterTest : public EditorFixture, public ::testing::WithParamInterface<SetterCase> {};

// Two sets of the same note in one group leave the last value and a single pending record, and
// give the piece no children; the null call, made outside any group, is only required not to fail.
TEST_P(SetterTest, StoresTheValueWithOneRecordPerGroup) {
    const SetterCase& c = GetParam();
    // The piece is the END of an AIRCRUSH line, so the setters act on a child note rather than a
    // root.
    auto crush = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    auto piece = Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, 480);
    EditUndoRedo([&] {
        (doc.*c.setter)(piece, 3);
        (doc.*c.setter)(piece, 9);
        EXPECT_EQ((*piece).*c.field, 9);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
        EXPECT_TRUE(piece->children.empty());
    });
    // A missing note is no error.
    (doc.*c.setter)(nullptr, 1);
}

INSTANTIATE_TEST_SUITE_P(Setters, SetterTest, ::testing::ValuesIn(kSetters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyEdits, ChangingAPieceAttributeRebuildsItsLineShape) {
    auto line = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto relay = Child(line, NoteKind::SLIDE, LongAttribute::LC, 480, 8, 4);
    Child(line, NoteKind::SLIDE, LongAttribute::EN, 960, 0, 4);
    // Building the cache first makes straight the sample count with a plain relay; the larger
    // count right after the commit shows the cache was rebuilt by then.
    ChuniChart::UpdateCurveCache(doc.chart->notes);
    const size_t straight = line->curveCache->samples.size();
    doc.undoBuffer->BeginGroup();
    doc.SetNoteLongAttribute(relay, LongAttribute::CC); // a curve control point: the path is sampled
    doc.CommitUndoGroup();
    EXPECT_GT(line->curveCache->samples.size(), straight);
}

TEST_F(PropertyEdits, BpmChanges) {
    // New events get at least 1 BPM; an existing one takes the value as given.
    EditUndoRedo([&] { EXPECT_TRUE(doc.SetBpmChange(960, 0.5)); });
    ASSERT_EQ(doc.chart->bpmEvents.size(), 2u);
    auto added = doc.chart->bpmEvents[1];
    EXPECT_EQ(added->bpm, 1.0);
    // The event already exists, so 0.5 and then 150 are stored as given with one record; undo
    // returns to 1.0, the value before the group, not to 0.5.
    EditUndoRedo([&] {
        EXPECT_TRUE(doc.SetBpmChange(960, 0.5));
        EXPECT_TRUE(doc.SetBpmChange(960, 150));
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    });
    EXPECT_EQ(added->bpm, 150.0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(added->bpm, 1.0);
    ASSERT_TRUE(doc.RedoAndRefresh());

    // Moving onto another event's tick is refused; moving to its own tick with a new value is not.
    auto first = doc.chart->bpmEvents[0];
    doc.undoBuffer->BeginGroup();
    // 960 is now taken, so the move is refused and leaves no record.
    EXPECT_FALSE(doc.ModifyBpmChange(first, 960, 200));
    EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
    EXPECT_TRUE(doc.ModifyBpmChange(first, 0, 200));
    doc.CommitUndoGroup();
    EXPECT_EQ(first->tick, 0);
    EXPECT_EQ(first->bpm, 200.0);
}

// Zero, negative, NaN and infinite tempos, a zero numerator or denominator, a negative numerator,
// a NaN timeline speed and an infinite note speed are each refused with false and no record.
TEST_F(PropertyEdits, TempoAndSignatureWithoutLengthNeverEnterTheChart) {
    auto bpm = doc.chart->bpmEvents[0];
    const std::string before = Dump();
    doc.undoBuffer->BeginGroup();
    for (double value : {0.0, -120.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(doc.ModifyBpmChange(bpm, 480, value)) << value;
        EXPECT_FALSE(doc.SetBpmChange(0, value)) << value; // an existing event: a modify
    }
    // NaN is refused at a free tick too: the at-least-1 rule for new events does not turn it into
    // 1.
    EXPECT_FALSE(doc.SetBpmChange(480, std::nan("")));
    EXPECT_FALSE(doc.SetBeatChange(0, 0, 4));
    EXPECT_FALSE(doc.SetBeatChange(2, 3, 0));
    EXPECT_FALSE(doc.SetBeatChange(2, -3, 4));
    EXPECT_FALSE(doc.SetTimelineSpeed(0, std::nan(""), 0));
    EXPECT_FALSE(doc.SetNoteSpeedModifier(0, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);
    // Negative and zero speeds stay allowed: they are part of the charts' vocabulary.
    doc.undoBuffer->BeginGroup();
    EXPECT_TRUE(doc.SetNoteSpeedModifier(0, -1.0));
    EXPECT_TRUE(doc.SetTimelineSpeed(0, 0.0, 0));
    doc.CommitUndoGroup();
}

// A timeline 1 event at tick 0 is added beside main's rather than changing it, and blocks only
// moves on timeline 1.
TEST_F(PropertyEdits, TimelineEventsAreKeyedByTickAndTimeline) {
    auto main = doc.chart->timelineEvents[0];
    EditUndoRedo([&] { EXPECT_TRUE(doc.SetTimelineSpeed(0, 2.0, 1)); });
    ASSERT_EQ(doc.chart->timelineEvents.size(), 2u); // another timeline's event at the same tick
    auto other = doc.chart->timelineEvents[1];
    EditUndoRedo([&] {
        EXPECT_TRUE(doc.SetTimelineSpeed(480, 0.5, 1));
        // May move onto a tick used by another timeline, not onto one of its own timeline.
        EXPECT_TRUE(doc.ModifyTimelineSpeed(main, 480, 1.5, 0));
        EXPECT_FALSE(doc.ModifyTimelineSpeed(other, 480, 1.5, 1));
        // Nor onto another timeline where that timeline has an event at the tick.
        EXPECT_FALSE(doc.ModifyTimelineSpeed(main, 480, 1.5, 1));
    });
    EXPECT_EQ(main->tick, 480);
    EXPECT_EQ(main->speed, 1.5);
    EXPECT_EQ(other->tick, 0);
}

// Setting at an occupied tick changes that event: 960 gets 2.0 then 3.0 and 0 is added, two events
// in all from an empty list.
TEST_F(PropertyEdits, NoteSpeedEvents) {
    EditUndoRedo([&] {
        EXPECT_TRUE(doc.SetNoteSpeedModifier(960, 2.0));
        EXPECT_TRUE(doc.SetNoteSpeedModifier(960, 3.0));
        EXPECT_TRUE(doc.SetNoteSpeedModifier(0, 0.5));
    });
    ASSERT_EQ(doc.chart->noteSpeedEvents.size(), 2u);
    EXPECT_EQ(doc.chart->noteSpeedEvents[0]->tick, 0); // sorted when the group closed
    EXPECT_EQ(doc.chart->noteSpeedEvents[1]->speed, 3.0);
    auto later = doc.chart->noteSpeedEvents[1];
    doc.undoBuffer->BeginGroup();
    EXPECT_FALSE(doc.ModifyNoteSpeedModifier(later, 0, 1.0));
    EXPECT_TRUE(doc.ModifyNoteSpeedModifier(later, 1920, 1.0));
    doc.CommitUndoGroup();
    EXPECT_EQ(later->tick, 1920);
}

// One beat-change edit: start is the beat list before it, expected the list after, and records the
// pending records the edit adds.
struct BeatCase {
    const char* name;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> start; // measure, numerator/denominator
    int32_t measure, numerator, denominator;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> expected;
    size_t records;
};

// Later changes land on the first measure start at or after their old tick. With a 4/4 measure of
// 1920 ticks, the first case's change at measure 4 sat at 7680; 3/4 measures are 1440, 7680 / 1440
// = 5.33, so it moves to 6. In the second, measures 0 and 1 take 3840, leaving 15360 at 1680 per
// 7/8 measure, 9.14, so it lands ten measures after 2, at 12.
const BeatCase kBeatCases[] = {
    {"ThreeFourMovesTheNextChange", {{0, {4, 4}}, {4, {4, 4}}}, 0, 3, 4, {{0, {3, 4}}, {6, {4, 4}}}, 2},
    {"SevenEighthsAtMeasureTwo",
     {{0, {4, 4}}, {10, {4, 4}}},
     2,
     7,
     8,
     {{0, {4, 4}}, {2, {7, 8}}, {12, {4, 4}}},
     2},
    {"LastChangeInPlace", {{0, {4, 4}}, {4, {3, 4}}}, 4, 6, 8, {{0, {4, 4}}, {4, {6, 8}}}, 1},
    {"LongerMeasuresPullLaterChangesIn",
     {{0, {4, 4}}, {4, {4, 4}}, {8, {2, 4}}},
     0,
     8,
     4,
     {{0, {8, 4}}, {2, {4, 4}}, {6, {2, 4}}},
     3},
    {"UnchangedLengthStillRecordsEachLater",
     {{0, {4, 4}}, {4, {3, 4}}},
     0,
     8,
     8,
     {{0, {8, 8}}, {4, {3, 4}}},
     2},
    {"NoChangeBeforeTheMeasureCountsAsFourFour", {{4, {4, 4}}}, 2, 2, 4, {{2, {2, 4}}, {6, {4, 4}}}, 2},
};

class BeatChangeTest : public EditorFixture, public ::testing::WithParamInterface<BeatCase> {};

// In LongerMeasures, 8/4 measures are 3840 ticks, so the change at 7680 moves to 2 and the one at
// 15360 to 2 + 7680 / 1920 = 6, three records with the edit; a later change left in place still
// adds a record, and measures before the first change count as 4/4.
TEST_P(BeatChangeTest, ShiftsLaterChangesByWholeMeasures) {
    const BeatCase& c = GetParam();
    // Clears the list so the case's start list is the whole beat list.
    doc.chart->beatEvents.clear();
    for (const auto& [m, sig] : c.start) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = m;
        e->numerator = sig.first;
        e->denominator = sig.second;
        e->objectId = doc.chart->DrawId();
        doc.chart->AddBeatChange(e);
    }
    EditUndoRedo([&] {
        EXPECT_TRUE(doc.SetBeatChange(c.measure, c.numerator, c.denominator));
        EXPECT_EQ(doc.undoBuffer->PendingCount(), c.records);
    });
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> got;
    for (const auto& e : doc.chart->beatEvents) {
        got.push_back({e->measure, {e->numerator, e->denominator}});
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeatChangeTest, ::testing::ValuesIn(kBeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The default tempo, beat and timeline events plus the added note-speed event make four, so
// deleting all adds four records, and a second delete finds nothing left to remove.
TEST_F(PropertyEdits, DeleteEventRemovesEachKind) {
    doc.undoBuffer->BeginGroup();
    doc.SetNoteSpeedModifier(480, 2.0);
    doc.CommitUndoGroup();
    EventsByKind events;
    events.timelineEvents = doc.chart->timelineEvents;
    events.bpmEvents = doc.chart->bpmEvents;
    events.beatEvents = doc.chart->beatEvents;
    events.noteSpeedEvents = doc.chart->noteSpeedEvents;
    EditUndoRedo([&] {
        EXPECT_TRUE(doc.DeleteEvent(events));
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 4u);
        // Deleting them again records nothing.
        doc.DeleteEvent(events);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 4u);
    });
    EXPECT_TRUE(doc.chart->bpmEvents.empty());
    EXPECT_TRUE(doc.chart->beatEvents.empty());
    EXPECT_TRUE(doc.chart->timelineEvents.empty());
    EXPECT_TRUE(doc.chart->noteSpeedEvents.empty());
}

// The insert's event is already gone, so undoing it must still succeed and leave Dump unchanged.
TEST_F(PropertyEdits, UndoOfAnInsertWhoseEventIsGoneChangesNothing) {
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(960, 180);
    doc.CommitUndoGroup();
    auto added = doc.chart->bpmEvents.back();
    RemoveEventById(*doc.chart, *added); // removed behind the history's back
    const std::string before = Dump();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

// Toggling measure 3 twice adds then removes a breaker, two records that cancel out; the later
// pair shows the list kept sorted by measure, 1 before 5.
TEST_F(PropertyEdits, ToggleMeasureBreakerTwiceLeavesTheListAsItWas) {
    const std::string before = Dump();
    doc.undoBuffer->BeginGroup();
    doc.ToggleMeasureBreaker(3);
    ASSERT_EQ(doc.chart->measBreakers.size(), 1u);
    EXPECT_EQ(doc.chart->measBreakers[0]->measure, 3);
    doc.ToggleMeasureBreaker(3);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 2u);
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);
    EditUndoRedo([&] {
        doc.ToggleMeasureBreaker(5);
        doc.ToggleMeasureBreaker(1);
    });
    ASSERT_EQ(doc.chart->measBreakers.size(), 2u);
    EXPECT_EQ(doc.chart->measBreakers[0]->measure, 1);
}

// Mirroring records once per note of the tree and maps x to 16 - x - width: 0 with width 4 becomes
// 12, 2 becomes 10, 6 with width 2 becomes 8; UR becomes UL, RL becomes RR and C stays.
TEST_F(PropertyEdits, MirrorFlipsTheTreeAndDirectionPairs) {
    auto line = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    line->direction = NoteDirection::RL;
    auto a = Child(line, NoteKind::SLIDE, LongAttribute::LC, 480, 2, 4);
    a->direction = NoteDirection::C;
    auto b = Child(line, NoteKind::SLIDE, LongAttribute::EN, 960, 6, 2);
    b->direction = NoteDirection::UR;
    EditUndoRedo([&] {
        doc.MirrorNote(line);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 3u);
    });
    EXPECT_EQ(line->x, 12);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(b->x, 8);
    EXPECT_EQ(line->direction, NoteDirection::RR);
    EXPECT_EQ(a->direction, NoteDirection::C);
    EXPECT_EQ(b->direction, NoteDirection::UL);
}

// A note that a file placed outside the field (lane 20, or lane 200 width 200, which the chart file
// keeps) mirrors into the field, as a plug-in's mirror does, never to a lane the file would save as
// another: the chart saves and reopens as it is held.
TEST_F(PropertyEdits, MirrorKeepsNotesOutsideTheFieldToWhatTheFileKeeps) {
    // By 16 - x - width far would land at -8 and is placed at 0, wide becomes the whole field, 0
    // with width 16, and narrow's 13 is kept; the chart then writes without error.
    auto far = Root(NoteKind::TAP, 0, 0, 20, 4);
    auto wide = Root(NoteKind::TAP, 0, 480, 200, 200);
    auto narrow = Root(NoteKind::TAP, 0, 960, 3, 0);
    EditUndoRedo([&] {
        for (const auto& n : {far, wide, narrow}) {
            doc.MirrorNote(n);
        }
    });
    EXPECT_EQ(std::make_pair(far->x, far->width), std::make_pair(0, 4));
    EXPECT_EQ(std::make_pair(wide->x, wide->width), std::make_pair(0, 16));
    EXPECT_EQ(std::make_pair(narrow->x, narrow->width),
              std::make_pair(13, 0)); // its image is in the file's range
    std::ostringstream out;
    EXPECT_TRUE(WriteNativeChart(doc.chart, out));
}

// Bookmarks are matched by id, kept sorted by tick and left out of the undo history, yet each
// change marks the document modified; SetBookmark returns true when it adds one or moves its tick,
// false for an edit at the same tick.
TEST_F(PropertyEdits, Bookmarks) {
    ChuniChartBookmark first;
    first.id[0] = 1;
    first.tick = 960;
    ChuniChartBookmark second;
    second.id[0] = 2;
    second.tick = 480;
    EXPECT_TRUE(doc.SetBookmark(first));
    EXPECT_TRUE(doc.SetBookmark(second));
    ASSERT_EQ(doc.chart->bookmarks.size(), 2u);
    EXPECT_EQ(doc.chart->bookmarks[0].id[0], 2); // sorted by tick
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.undoBuffer->Groups().empty()); // not part of the history

    doc.undoBuffer->MarkSavedPosition();
    first.caption = u"chorus";
    EXPECT_FALSE(doc.SetBookmark(first)); // same tick: no re-sort, but modified
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.chart->bookmarks[1].caption, u"chorus");
    first.tick = 0;
    EXPECT_TRUE(doc.SetBookmark(first));
    EXPECT_EQ(doc.chart->bookmarks[0].id[0], 1);

    doc.undoBuffer->MarkSavedPosition();
    doc.RemoveBookmark(second);
    ASSERT_EQ(doc.chart->bookmarks.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
