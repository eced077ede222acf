// The event objects' slots: each kind's value record, the values the host refuses, and the copies.

#include "plugin/CTovalundPluginEventImpl.h"
#include "tests/plugin/PluginTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using EventSlots = PluginHostFixture;

TEST_F(EventSlots, EachKindReadsAndWritesItsOwnRecord) {
    // Timeline speed: the timeline number first, the tick second.
    Ref<ITovalundPluginEventTimelineSpeed> line;
    ASSERT_EQ(chart->GetTimelineSpeed(0, 0, line.Out()), 1);
    const std::string before = Dump();
    undo->BeginGroup();
    PluginTimelineSpeedValues lineValues{2, 960, 1.5};
    line->SetValues(&lineValues);
    EXPECT_EQ(doc.chart->timelineEvents[0]->timeline, 2);
    EXPECT_EQ(doc.chart->timelineEvents[0]->tick, 960);
    Ref<ITovalundPluginEventTimelineSpeed> found;
    ASSERT_EQ(chart->GetTimelineSpeed(960, 2, found.Out()), 1);
    EXPECT_EQ(found->GetId(), line->GetId());
    PluginTimelineSpeedValues back{};
    found->GetValues(&back);
    EXPECT_EQ(std::memcmp(&back, &lineValues, sizeof back), 0);

    // BPM and note speed: the four bytes after the tick are neither read nor written.
    Ref<ITovalundPluginEventBpm> bpm;
    ASSERT_EQ(chart->GetBpm(0, bpm.Out()), 1);
    PluginBpmValues bpmValues{};
    std::memset(&bpmValues, 0xAB, sizeof bpmValues);
    bpm->GetValues(&bpmValues);
    EXPECT_EQ(bpmValues.tick, 0);
    EXPECT_EQ(bpmValues.bpm, 120.0);
    for (uint8_t byte : bpmValues.unused) {
        EXPECT_EQ(byte, 0xAB);
    }
    bpmValues.bpm = 200.0;
    bpm->SetValues(&bpmValues);
    EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, 200.0);
    EXPECT_EQ(bpm->GetInternal(), doc.chart->bpmEvents[0].get()) << "the host's own event";

    Ref<ITovalundPluginEvent> speed;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventNoteSpeedModifier, speed.OutVoid()), 1);
    PluginNoteSpeedModifierValues speedValues{};
    speedValues.tick = 480;
    speedValues.speed = -2.0; // any speed is a speed
    speed->SetValues(&speedValues);
    ASSERT_EQ(chart->AddEvent(speed.Get()), 1);
    EXPECT_EQ(doc.chart->noteSpeedEvents.back()->speed, -2.0);

    Ref<ITovalundPluginEventBeatChange> beat;
    ASSERT_EQ(chart->GetBeatChange(0, beat.Out()), 1);
    PluginBeatChangeValues beatValues{0, 3, 4};
    beat->SetValues(&beatValues);
    EXPECT_EQ(doc.chart->beatEvents[0]->numerator, 3);
    undo->Commit();

    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    bpm->GetValues(nullptr);
    bpm->SetValues(nullptr);
}

TEST_F(EventSlots, ATempoOrSignatureNoFileHoldsIsRefusedWhole) {
    Ref<ITovalundPluginEventBpm> bpm;
    ASSERT_EQ(chart->GetBpm(0, bpm.Out()), 1);
    Ref<ITovalundPluginEventBeatChange> beat;
    ASSERT_EQ(chart->GetBeatChange(0, beat.Out()), 1);
    const std::string before = Dump();
    undo->BeginGroup();
    for (double value :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        PluginBpmValues values{};
        values.tick = 480; // refused together with the bad tempo
        values.bpm = value;
        bpm->SetValues(&values);
    }
    // No file keeps a signature before measure 0.
    for (int32_t measure : {-1, std::numeric_limits<int32_t>::min()}) {
        PluginBeatChangeValues values{measure, 3, 4};
        beat->SetValues(&values);
    }
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u);
    undo->Commit();
    EXPECT_EQ(Dump(), before);

    // Tempos of 0 and below and signatures of no beats or of beats of no length are kept as a file keeps
    // them, each undone exactly; the timing passes over them (120 BPM and 4/4 stay in force).
    const std::pair<int32_t, int32_t> signatures[] = {{0, 4}, {4, 0}, {-3, 4}, {3, -4}};
    for (double value : {0.0, -120.0}) {
        for (auto [numerator, denominator] : signatures) {
            SCOPED_TRACE(std::to_string(value) + " " + std::to_string(numerator) + "/" +
                         std::to_string(denominator));
            undo->BeginGroup();
            PluginBpmValues tempo{};
            tempo.bpm = value;
            bpm->SetValues(&tempo);
            PluginBeatChangeValues signature{0, numerator, denominator};
            beat->SetValues(&signature);
            undo->Commit();
            EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, value);
            EXPECT_EQ(doc.chart->beatEvents[0]->numerator, numerator);
            EXPECT_EQ(doc.chart->beatEvents[0]->denominator, denominator);
            EXPECT_EQ(doc.chart->TickToSeconds(1920), 2.0);
            EXPECT_EQ(doc.chart->SecondsToTick(2.0), 1920);
            EXPECT_EQ(doc.chart->MeasureToTick(3), 5760);
            EXPECT_EQ(doc.chart->TickToMeasure(5760), 3);
            ASSERT_TRUE(doc.UndoAndRefresh());
            EXPECT_EQ(Dump(), before);
        }
    }
}

TEST_F(EventSlots, CopiesNeedTheSameKindAndCopyFromTheSameEvent) {
    Ref<ITovalundPluginEventBpm> existing;
    ASSERT_EQ(chart->GetBpm(0, existing.Out()), 1);
    Ref<ITovalundPluginEventBpm> sameEvent;
    ASSERT_EQ(chart->GetBpm(0, sameEvent.Out()), 1);
    Ref<ITovalundPluginEventBpm> other;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, other.OutVoid()), 1);
    PluginBpmValues values{};
    values.tick = 960;
    values.bpm = 60.0;
    other->SetValues(&values);
    Ref<ITovalundPluginEventTimelineSpeed> line;
    ASSERT_EQ(chart->GetTimelineSpeed(0, 0, line.Out()), 1);
    const std::string before = Dump();

    undo->BeginGroup();
    // Another event of the kind: nothing copied, the record left.
    existing->CopyFrom(other.Get());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    // Another kind: nothing at all.
    existing->CopyFrom(line.Get());
    line->CopyTo(existing.Get());
    existing->CopyFrom(nullptr);
    existing->CopyTo(nullptr);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    // CopyTo copies whatever the ids.
    other->CopyTo(existing.Get());
    EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, 60.0);
    EXPECT_EQ(doc.chart->bpmEvents[0]->objectId, existing->GetId()) << "the id stays";
    undo->Commit();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);

    // A fresh BPM (0) copied over the chart's tempo is taken, as a file holds it; the timing passes over
    // it. The same event's values copied onto it change nothing.
    Ref<ITovalundPluginEventBpm> fresh;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, fresh.OutVoid()), 1);
    fresh->CopyTo(existing.Get());
    EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, 0.0);
    EXPECT_EQ(doc.chart->bpmEvents[0]->tick, 0);
    EXPECT_EQ(doc.chart->TickToSeconds(1920), 2.0);
    sameEvent->CopyFrom(existing.Get());
    EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, 0.0);
}

} // namespace
