/*
 * Exercises the ChuniChart model: the defaults of a new chart, how each event list refuses
 * duplicates, adding, removing and detaching notes, the order of id renumbering, id drawing past
 * the int32 limit, tick shifting, last-tick updates, stable sorts, pruning of invalid note trees,
 * and the steps of FinishAfterRead. Events come from ChuniChartObject::create, notes from
 * MakeNote. Each test builds its own chart, so no state is shared between tests.
 */
#include "chart/ChuniChart.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a created event of type T at the given tick. It only fits types with a tick member; beat
// changes and measure breakers, keyed by measure, are built directly.
template <class T>
std::shared_ptr<T> MakeEvent(int32_t tick) {
    auto e = ChuniChartObject::create<T>();
    e->tick = tick;
    return e;
}

TEST(ChuniChart, NewChartDefaults) {
    auto chart = ChuniChart::Create();
    const auto& h = chart->header;
    EXPECT_EQ(h.ticksPerMeasure, 1920);
    EXPECT_EQ(h.fieldColourIndex, -1);
    EXPECT_TRUE(h.backgroundSync);
    EXPECT_TRUE(h.leadInMeasure);
    EXPECT_TRUE(h.clickSound);
    EXPECT_FALSE(h.tutorial);
    EXPECT_FALSE(h.exLong);
    EXPECT_FALSE(h.waitMusicEnd);
    EXPECT_EQ(h.exVersion, 0);
    EXPECT_EQ(h.formatVersion, 0);
    EXPECT_EQ(h.difficulty, 0);
    EXPECT_EQ(h.chartConstant, 0.0);
    EXPECT_TRUE(h.title.empty());
    EXPECT_TRUE(h.comment.empty());
    EXPECT_EQ(chart->nextId, 0);
    EXPECT_EQ(chart->lastTick, 0);
    EXPECT_EQ(chart->cursorTick, 0);
}

// Duplicates are judged per list. BPM changes compare by tick and keep the first (150 wins over
// 180). Timeline events compare by tick and timeline number, so t1 on timeline 1 stays but t0again
// is dropped. Note speed events compare by tick, and beat changes by measure.
TEST(ChuniChart, EventsRefuseDuplicates) {
    auto chart = ChuniChart::Create();
    auto first = MakeEvent<ChuniChartEventBPMChange>(0);
    first->bpm = 150;
    auto second = MakeEvent<ChuniChartEventBPMChange>(0);
    second->bpm = 180;
    chart->AddBPMChange(first);
    chart->AddBPMChange(second);
    ASSERT_EQ(chart->bpmEvents.size(), 1u);
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 150.0);

    auto t0 = MakeEvent<ChuniChartEventTimeline>(0);
    auto t1 = MakeEvent<ChuniChartEventTimeline>(0);
    t1->timeline = 1;
    auto t0again = MakeEvent<ChuniChartEventTimeline>(0);
    chart->AddTimelineEvent(t0);
    chart->AddTimelineEvent(t1);
    chart->AddTimelineEvent(t0again);
    EXPECT_EQ(chart->timelineEvents.size(), 2u);

    chart->AddNoteSpeedModifier(MakeEvent<ChuniChartEventNoteSpeedModifier>(10));
    chart->AddNoteSpeedModifier(MakeEvent<ChuniChartEventNoteSpeedModifier>(10));
    EXPECT_EQ(chart->noteSpeedEvents.size(), 1u);

    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 2;
    auto sameMeasure = ChuniChartObject::create<ChuniChartEventBeatChange>();
    sameMeasure->measure = 2;
    chart->AddBeatChange(beat);
    chart->AddBeatChange(sameMeasure);
    EXPECT_EQ(chart->beatEvents.size(), 1u);

    // Measure breakers stay sorted; removal goes by object id.
    for (int32_t m : {5, 1, 3, 1}) {
        auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
        breaker->measure = m;
        breaker->objectId = chart->DrawId();
        chart->AddMeasBreaker(breaker);
    }
    ASSERT_EQ(chart->measBreakers.size(), 3u);
    EXPECT_EQ(chart->measBreakers[0]->measure, 1);
    EXPECT_EQ(chart->measBreakers[2]->measure, 5);
    // The probe shares only the object id and keeps measure 0, yet it removes the breaker at
    // measure 3. Removal matches by objectId, not by measure.
    auto probe = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
    probe->objectId = chart->measBreakers[1]->objectId;
    chart->RemoveMeasBreaker(probe);
    ASSERT_EQ(chart->measBreakers.size(), 2u);
    EXPECT_EQ(chart->measBreakers[1]->measure, 5);
}

TEST(ChuniChart, NotesAddRemoveDetach) {
    auto chart = ChuniChart::Create();
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 480);
    hold->AddChild(end);
    // Adding a child note as a root clears its parent link.
    EXPECT_TRUE(chart->AddNote(end));
    EXPECT_TRUE(end->parent.expired());
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    chart->AddNote(tap);
    // hold was never added as a root, so RemoveNote reports false.
    EXPECT_FALSE(chart->RemoveNote(hold));
    EXPECT_EQ(chart->DetachNote(end), end);
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0], tap);
    // The others keep their order, wherever the detached note stood.
    auto second = MakeNote(NoteKind::TAP, LongAttribute::N, 480);
    auto third = MakeNote(NoteKind::TAP, LongAttribute::N, 960);
    chart->AddNote(second);
    chart->AddNote(third);
    EXPECT_EQ(chart->DetachNote(second), second);
    EXPECT_EQ(chart->notes, (ChuniNoteList{tap, third}));
    // Detaching a note that is no longer in the list returns nullptr and leaves the list
    // unchanged.
    EXPECT_EQ(chart->DetachNote(second), nullptr);
    EXPECT_EQ(chart->notes, (ChuniNoteList{tap, third}));
}

// RenumberIds gives noteIds from 1 in pre-order (tap 1, hold 2, relay 3, end 4, click 5). It then
// continues the same count through the objectIds of BPM changes, beat changes and reference
// images: 6, 7, 8, 9. Notes keep objectId 0.
TEST(ChuniChart, RenumberIdsInPreOrderThenEvents) {
    auto chart = ChuniChart::Create();
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto relay = MakeNote(NoteKind::HOLD, LongAttribute::ST, 240);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 480);
    auto click = MakeNote(NoteKind::CLICK, LongAttribute::N, 0);
    hold->AddChildren({relay, end});
    chart->AddNote(tap);
    chart->AddNote(hold);
    chart->AddNote(click);
    chart->AddBPMChange(MakeEvent<ChuniChartEventBPMChange>(0));
    chart->AddBPMChange(MakeEvent<ChuniChartEventBPMChange>(960));
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    chart->AddBeatChange(beat);
    auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    chart->referenceImages.push_back(image);

    chart->RenumberIds();
    EXPECT_EQ(tap->noteId, 1);
    EXPECT_EQ(hold->noteId, 2);
    EXPECT_EQ(relay->noteId, 3);
    EXPECT_EQ(end->noteId, 4);
    EXPECT_EQ(click->noteId, 5);
    EXPECT_EQ(chart->bpmEvents[0]->objectId, 6);
    EXPECT_EQ(chart->bpmEvents[1]->objectId, 7);
    EXPECT_EQ(beat->objectId, 8);
    EXPECT_EQ(image->objectId, 9);
    EXPECT_EQ(tap->objectId, 0);

    // Renumbering never goes back: ids keep growing.
    chart->RenumberChildIds(hold);
    EXPECT_EQ(hold->noteId, 2);
    EXPECT_EQ(relay->noteId, 10);
    EXPECT_EQ(end->noteId, 11);
    // With nullptr the first root, tap, gets 12, continuing from 11 instead of restarting at 1.
    chart->RenumberChildIds(nullptr);
    EXPECT_EQ(tap->noteId, 12);
}

// DrawId returns 1 both when the counter is at INT32_MAX and when it is negative, so an id never
// wraps into negatives.
TEST(ChuniChart, DrawIdNeverOverflows) {
    auto chart = ChuniChart::Create();
    chart->nextId = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(chart->DrawId(), 1);
    chart->nextId = -5;
    EXPECT_EQ(chart->DrawId(), 1);
}

// A shift of -480 moves note ticks, including children, and the ticks of BPM, note-speed and
// timeline events (500 becomes 20, 600 becomes 120). Beat measures, reference image ticks and
// cursorTick stay as they were.
TEST(ChuniChart, ShiftAllTicksMovesTicksButNotMeasures) {
    auto chart = ChuniChart::Create();
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 480);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 960);
    hold->AddChild(end);
    chart->AddNote(hold);
    chart->AddBPMChange(MakeEvent<ChuniChartEventBPMChange>(480));
    chart->AddNoteSpeedModifier(MakeEvent<ChuniChartEventNoteSpeedModifier>(500));
    chart->AddTimelineEvent(MakeEvent<ChuniChartEventTimeline>(600));
    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 1;
    chart->AddBeatChange(beat);
    auto image = MakeEvent<ChuniChartEventReferenceImage>(700);
    chart->referenceImages.push_back(image);
    chart->cursorTick = 800;

    chart->ShiftAllTicks(-480);
    EXPECT_EQ(hold->tick, 0);
    EXPECT_EQ(end->tick, 480);
    EXPECT_EQ(chart->bpmEvents[0]->tick, 0);
    EXPECT_EQ(chart->noteSpeedEvents[0]->tick, 20);
    EXPECT_EQ(chart->timelineEvents[0]->tick, 120);
    EXPECT_EQ(beat->measure, 1);
    EXPECT_EQ(image->tick, 700);
    EXPECT_EQ(chart->cursorTick, 800);
}

// UpdateLastTick recomputes from the notes. A stale 99 on an empty chart becomes 0, and a note at
// -400 still gives 0, so the result never drops below zero. The child EN at 3000 sets the value,
// so pieces below a root count too.
TEST(ChuniChart, UpdateLastTick) {
    auto chart = ChuniChart::Create();
    chart->lastTick = 99;
    chart->UpdateLastTick();
    EXPECT_EQ(chart->lastTick, 0);
    chart->AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, -400));
    chart->UpdateLastTick();
    EXPECT_EQ(chart->lastTick, 0);
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 100);
    hold->AddChild(MakeNote(NoteKind::HOLD, LongAttribute::EN, 3000));
    chart->AddNote(hold);
    chart->UpdateLastTick();
    EXPECT_EQ(chart->lastTick, 3000);
}

// Timeline events are ordered by tick alone, and ties keep list order. earlyA, on timeline 3,
// stays ahead of earlyB, on timeline 1.
TEST(ChuniChart, SortEventsIsStable) {
    auto chart = ChuniChart::Create();
    auto late = MakeEvent<ChuniChartEventTimeline>(960);
    auto earlyA = MakeEvent<ChuniChartEventTimeline>(0);
    earlyA->timeline = 3;
    auto earlyB = MakeEvent<ChuniChartEventTimeline>(0);
    earlyB->timeline = 1;
    chart->timelineEvents = {late, earlyA, earlyB};
    auto beat5 = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat5->measure = 5;
    auto beat1 = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat1->measure = 1;
    chart->beatEvents = {beat5, beat1};
    chart->SortEvents();
    EXPECT_EQ(chart->timelineEvents[0], earlyA);
    EXPECT_EQ(chart->timelineEvents[1], earlyB);
    EXPECT_EQ(chart->timelineEvents[2], late);
    EXPECT_EQ(chart->beatEvents[0], beat1);
}

// The childless SLIDE BG roots are dropped at the first and last positions. Below the TAP, a TAP
// and a childless AIRHOLD are dropped while the AIR stays. The CLICK root stays.
TEST(ChuniChart, RemoveInvalidNotes) {
    auto chart = ChuniChart::Create();
    auto lonelySlide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0);
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    auto tapBelowTap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    auto airOnTap = MakeNote(NoteKind::AIR, LongAttribute::N, 0);
    auto emptyAirHold = MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 0);
    tap->AddChildren({tapBelowTap, airOnTap, emptyAirHold});
    auto click = MakeNote(NoteKind::CLICK, LongAttribute::N, 0);
    auto lastSlide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0);
    chart->notes = {lonelySlide, tap, click, lastSlide};

    chart->RemoveInvalidNotes(chart->notes);
    ASSERT_EQ(chart->notes.size(), 2u);
    EXPECT_EQ(chart->notes[0], tap);
    EXPECT_EQ(chart->notes[1], click);
    ASSERT_EQ(tap->children.size(), 1u);
    EXPECT_EQ(tap->children[0], airOnTap);
}

TEST(ChuniChart, RemoveInvalidNotesLeavesNoEmptyLongNote) {
    // A HOLD whose only piece is a TAP (impossible below a note) loses the TAP and then itself, so the
    // tree rules hold afterwards.
    auto chart = ChuniChart::Create();
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    hold->AddChild(MakeNote(NoteKind::TAP, LongAttribute::N, 480));
    auto air = MakeNote(NoteKind::AIR, LongAttribute::N, 0);
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    auto airHold = MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 0);
    // This AIRHOLD's only piece is a DAMAGE; it goes as well, leaving the AIR as the tap's only
    // child.
    airHold->AddChild(MakeNote(NoteKind::DAMAGE, LongAttribute::N, 480));
    tap->AddChildren({air, airHold});
    chart->notes = {hold, tap};
    chart->RemoveInvalidNotes(chart->notes);
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0], tap);
    ASSERT_EQ(tap->children.size(), 1u);
    EXPECT_EQ(tap->children[0], air);
}

// Bookmarks sort by tick, and ties keep list order, so a stays ahead of c at tick 960.
TEST(ChuniChart, BookmarkSortIsStable) {
    ChuniChartBookmarkList list;
    ChuniChartBookmark a;
    a.tick = 960;
    a.caption = u"a";
    ChuniChartBookmark b;
    b.tick = 0;
    b.caption = u"b";
    ChuniChartBookmark c;
    c.tick = 960;
    c.caption = u"c";
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
    list.Sort();
    EXPECT_EQ(list[0].caption, u"b");
    EXPECT_EQ(list[1].caption, u"a");
    EXPECT_EQ(list[2].caption, u"c");
}

// FinishAfterRead prunes the childless SLIDE and counts it in the first ChartReadLosses field. It
// then renumbers, so the remaining tap gets 1. The BPM event at tick 0, added second, gets
// objectId 2, which shows sorting runs before renumbering. It also sets lastTick to 1920 and sorts
// the bookmarks by tick.
TEST(ChuniChart, FinishAfterReadRunsEveryStep) {
    auto chart = ChuniChart::Create();
    chart->AddNote(MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0)); // invalid: no pieces
    chart->AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, 1920));
    chart->bpmEvents = {MakeEvent<ChuniChartEventBPMChange>(960), MakeEvent<ChuniChartEventBPMChange>(0)};
    ChuniChartBookmark late;
    late.tick = 50;
    ChuniChartBookmark early;
    early.tick = 10;
    chart->bookmarks.push_back(late);
    chart->bookmarks.push_back(early);

    // The note the clean-up removes is counted as left out.
    EXPECT_EQ(chart->FinishAfterRead(), (ChartReadLosses{1, 0, 0}));
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0]->noteId, 1);
    EXPECT_EQ(chart->lastTick, 1920);
    EXPECT_EQ(chart->bpmEvents[0]->tick, 0);
    EXPECT_EQ(chart->bpmEvents[0]->objectId, 2);
    EXPECT_EQ(chart->bookmarks[0].tick, 10);

    // The binary reader keeps every note as it was stored.
    auto kept = ChuniChart::Create();
    kept->AddNote(MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0));
    // Passing false skips the pruning step, so the invalid SLIDE stays.
    kept->FinishAfterRead(false);
    EXPECT_EQ(kept->notes.size(), 1u);
}

} // namespace
