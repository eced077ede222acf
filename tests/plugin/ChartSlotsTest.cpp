// The chart object's slots: notes and events in and out of the chart, the lookups, and what each change
// leaves for undo. Undo and redo run through the document, as the user's commands do.

#include "plugin/CTovalundPluginEventImpl.h"
#include "tests/plugin/PluginTestSupport.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

namespace {

using ChartSlots = PluginHostFixture;

// Builds a TAP's properties at the given x, width and tick, with height 80 and every other field
// zero.
PluginNoteProperties Tap(int32_t x, int32_t width, int32_t tick) {
    PluginNoteProperties p{};
    p.kind = NoteKind::TAP;
    p.x = x;
    p.width = width;
    p.height = 80;
    p.tick = tick;
    return p;
}

TEST_F(ChartSlots, ANoteMadeAndAddedInOneGroupIsOneUndoStep) {
    const std::string before = Dump();
    const size_t steps = doc.undoBuffer->Groups().size();
    // The chart's id counter before the note is made; CreateNote hands out the next value.
    const int32_t counter = doc.chart->nextId;

    // Everything until Commit, which is making, setting and adding the note, becomes a single undo
    // step.
    undo->BeginGroup();
    Ref<ITovalundPluginNote> note;
    NewNote(note);
    EXPECT_EQ(note->GetId(), counter + 1) << "the id comes from the chart's counter";
    const PluginNoteProperties tap = Tap(4, 4, 1920);
    note->SetProperties(&tap);
    // A made note is only an object until AddNote places it in the chart.
    EXPECT_EQ(doc.chart->notes.size(), 0u) << "not in the chart before AddNote";
    EXPECT_EQ(chart->AddNote(note.Get()), 1);
    // Commit answers 1 and adds exactly one group to the buffer.
    EXPECT_EQ(undo->Commit(), 1);
    EXPECT_EQ(doc.undoBuffer->Groups().size(), steps + 1);
    EXPECT_TRUE(doc.IsModified());
    const std::string after = Dump();
    // The dump line carries the fields Tap(4, 4, 1920) set.
    EXPECT_NE(after.find(" k1 a0 d0 e0 c0 x4 w4 h80 t1920 "), std::string::npos) << after;

    // Undo must restore the dump text exactly, and redo must give the after text back, not merely
    // an equal note count.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), after);
}

// With no open group, AddNote still changes the chart, marks the document modified and refreshes
// the title, but it records no group, so UndoAndRefresh answers false.
TEST_F(ChartSlots, AChangeOutsideAGroupStaysButMarksTheDocumentModified) {
    ASSERT_FALSE(doc.IsModified());
    const int titles = fakes.app.titleUpdates;
    Ref<ITovalundPluginNote> note;
    NewNote(note);
    const PluginNoteProperties tap = Tap(0, 4, 0);
    note->SetProperties(&tap);
    EXPECT_EQ(chart->AddNote(note.Get()), 1);
    EXPECT_EQ(doc.chart->notes.size(), 1u);
    EXPECT_TRUE(doc.undoBuffer->Groups().empty()) << "nothing to undo";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(fakes.app.titleUpdates, titles);
    EXPECT_FALSE(doc.UndoAndRefresh());
}

// A note lives in one place: a note that is a root of the chart or a piece of a long note (in the chart or
// in a tree still being built) is refused by AddNote and AddChild, and nothing changes; once it has left
// its place it can be put somewhere else.
TEST_F(ChartSlots, ANoteThatHasAPlaceTakesNoSecondOne) {
    // Hold and slide are roots with an end piece each, and the tap is a plain root. Building and
    // its end form a tree the plug-in owns that is outside the chart, and Wrap gives each note a
    // plug-in object.
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    auto holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960);
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 1920);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 2880);
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480);
    auto building = Make(NoteKind::SLIDE, LongAttribute::BG, 3840); // a tree of the plug-in's, not added
    auto buildingEnd = Make(NoteKind::SLIDE, LongAttribute::EN, 4800);
    building->AddChild(buildingEnd);
    Ref<ITovalundPluginNote> holdObject(Wrap(hold));
    Ref<ITovalundPluginNote> holdEndObject(Wrap(holdEnd));
    Ref<ITovalundPluginNote> slideObject(Wrap(slide));
    Ref<ITovalundPluginNote> tapObject(Wrap(tap));
    Ref<ITovalundPluginNote> buildingObject(Wrap(building));
    Ref<ITovalundPluginNote> buildingEndObject(Wrap(buildingEnd));
    const std::string before = Dump();

    const struct {
        const char* name;
        std::function<int32_t()> call;
    } refused[] = {
        {"a root added again", [&] { return chart->AddNote(tapObject.Get()); }},
        {"a piece added as a root", [&] { return chart->AddNote(holdEndObject.Get()); }},
        {"a root below another note", [&] { return slideObject->AddChild(tapObject.Get()); }},
        {"a root of a long note below another", [&] { return slideObject->AddChild(holdObject.Get()); }},
        {"a piece below another long note", [&] { return slideObject->AddChild(holdEndObject.Get()); }},
        {"a piece below its own note again", [&] { return holdObject->AddChild(holdEndObject.Get()); }},
        {"a piece of a tree being built, in the chart",
         [&] { return chart->AddNote(buildingEndObject.Get()); }},
        {"a piece of a tree being built, below a note",
         [&] { return holdObject->AddChild(buildingEndObject.Get()); }},
    };
    // The refused calls run inside an open group, so the test can show that none of them leaves a
    // pending change.
    undo->BeginGroup();
    for (const auto& c : refused) {
        // Each refused call answers 0 and leaves both the dump and the group's pending count as
        // they were.
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(Dump(), before) << c.name;
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u) << c.name;
    }
    undo->Commit();
    // A group that recorded nothing commits to no undo step.
    EXPECT_EQ(doc.undoBuffer->Groups().size(), 0u);
    // The refused calls left buildingEnd attached to its own tree.
    EXPECT_EQ(building->children.size(), 1u);

    // Out of its place a note can go elsewhere, and undo gives back the chart as it was.
    undo->BeginGroup();
    // Once RemoveChild frees the end piece, slide accepts it; the tap likewise goes back in after
    // RemoveNote.
    ASSERT_EQ(holdObject->RemoveChild(holdEndObject.Get()), 1);
    EXPECT_EQ(slideObject->AddChild(holdEndObject.Get()), 1);
    ASSERT_EQ(chart->RemoveNote(tapObject.Get()), 1);
    EXPECT_EQ(chart->AddNote(tapObject.Get()), 1);
    // The plug-in tree's root has no place yet, so the chart takes it together with its child.
    EXPECT_EQ(chart->AddNote(buildingObject.Get()), 1) << "the root of the tree being built";
    undo->Commit();
    EXPECT_EQ(holdEnd->parent.lock(), slide);
    // The re-added tap is in the notes list once, not twice.
    EXPECT_EQ(std::count(doc.chart->notes.begin(), doc.chart->notes.end(), tap), 1);
    // A single undo reverts the whole group, including the end piece's parent link back to hold.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(holdEnd->parent.lock(), hold);
}

// Notes the host made (new notes and copies) are told without a look through the chart until they have a
// place: then, like every note, they take no second place; and none of them goes below itself, below a
// note of its own tree, or below a note whose parent link still leads up to it (a child it held and gave
// up), in a group or outside one, and after a cancelled group.
TEST_F(ChartSlots, ANoteTheHostMadeTakesOnePlaceAndClosesNoLoop) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    Child(hold, NoteKind::HOLD, LongAttribute::EN, 960);
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480);
    auto other = Root(NoteKind::TAP, LongAttribute::N, 1440, 8);
    Ref<ITovalundPluginNote> holdObject(Wrap(hold));
    Ref<ITovalundPluginNote> tapObject(Wrap(tap));
    Ref<ITovalundPluginNote> otherObject(Wrap(other));
    // Each case takes its steps (every one of them taken: 1) with two new AIRs, a and b, and gives back the
    // call that must be refused; objects it makes live in `held` until the case ends.
    using Held = std::deque<Ref<ITovalundPluginNote>>;
    using Refused = std::function<int32_t()>;
    using Steps =
        std::function<Refused(ChartSlots&, ITovalundPluginNote * a, ITovalundPluginNote * b, Held&)>;
    // Each case names itself, says whether it runs inside an undo group, and holds its steps. The
    // cases alternate between group and no group, so each kind of refusal is checked both ways.
    const struct {
        const char* name;
        bool inGroup;
        Steps steps;
    } cases[] = {
        {"a new note added twice", true,
         [](ChartSlots& f, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             EXPECT_EQ(f.chart->AddNote(a), 1);
             // The refused call captures the fixture by reference and a by value; it runs before
             // the case's notes go away.
             return [&f, a] { return f.chart->AddNote(a); };
         }},
        {"a new note added, then hung below a root", false,
         [&](ChartSlots& f, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             EXPECT_EQ(f.chart->AddNote(a), 1);
             return [&, a] { return tapObject->AddChild(a); };
         }},
        {"a new note hung below a root, then added", true,
         [&](ChartSlots& f, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             EXPECT_EQ(tapObject->AddChild(a), 1);
             return [&f, a] { return f.chart->AddNote(a); };
         }},
        {"a new note hung below two roots", false,
         [&](ChartSlots&, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             EXPECT_EQ(tapObject->AddChild(a), 1);
             return [&, a] { return otherObject->AddChild(a); };
         }},
        {"a new note below itself", true,
         [](ChartSlots&, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             return [a] { return a->AddChild(a); };
         }},
        {"a new note below its own child", false,
         [](ChartSlots&, ITovalundPluginNote* a, ITovalundPluginNote* b, Held&) -> Refused {
             EXPECT_EQ(a->AddChild(b), 1);
             // b is a's child, so hanging a below b would close a loop.
             return [a, b] { return b->AddChild(a); };
         }},
        {"a new note below the child it gave up", true,
         [](ChartSlots&, ITovalundPluginNote* a, ITovalundPluginNote* b, Held&) -> Refused {
             EXPECT_EQ(a->AddChild(b), 1);
             EXPECT_EQ(a->RemoveChild(b), 1);
             // After RemoveChild, b's parent link may still lead up to a, as the comment above the
             // test describes, and the refusal must follow it.
             return [a, b] { return b->AddChild(a); };
         }},
        {"a new note below a note below the child it gave up", false,
         [](ChartSlots& f, ITovalundPluginNote* a, ITovalundPluginNote* b, Held& held) -> Refused {
             EXPECT_EQ(a->AddChild(b), 1);
             EXPECT_EQ(a->RemoveChild(b), 1);
             // held.emplace_back() makes a fresh Ref for NewNote to fill. A deque keeps earlier
             // elements in place as it grows, so pointers into held stay valid for the whole case.
             ITovalundPluginNote* c = f.NewNote(held.emplace_back()).Get();
             EXPECT_EQ(b->AddChild(c), 1);
             return [a, c] { return c->AddChild(a); };
         }},
        {"a new note added in a cancelled group, then added twice", false,
         [](ChartSlots& f, ITovalundPluginNote* a, ITovalundPluginNote*, Held&) -> Refused {
             // Cancel undoes the add, so a is free again and the next AddNote succeeds; only a
             // second add after that is refused.
             f.undo->BeginGroup();
             EXPECT_EQ(f.chart->AddNote(a), 1);
             EXPECT_EQ(f.undo->Cancel(), 1);
             EXPECT_EQ(f.chart->AddNote(a), 1);
             return [&f, a] { return f.chart->AddNote(a); };
         }},
        {"a copy of a long note added twice", true,
         [&](ChartSlots& f, ITovalundPluginNote*, ITovalundPluginNote*, Held& held) -> Refused {
             // Out() gives Clone the address of the Ref's pointer slot. The refused call reads
             // *copy later, which the deque keeps valid.
             ITovalundPluginNote** copy = held.emplace_back().Out();
             EXPECT_EQ(holdObject->Clone(copy), 1);
             EXPECT_EQ(f.chart->AddNote(*copy), 1);
             return [&f, copy] { return f.chart->AddNote(*copy); };
         }},
        {"a copy of a long note below its own piece", false,
         [&](ChartSlots&, ITovalundPluginNote*, ITovalundPluginNote*, Held& held) -> Refused {
             ITovalundPluginNote** copy = held.emplace_back().Out();
             EXPECT_EQ(holdObject->Clone(copy), 1);
             ITovalundPluginNote** piece = held.emplace_back().Out();
             // GetChild(0) hands out the copy's end piece, so hanging the copy below it would put
             // the tree under its own piece.
             EXPECT_EQ((*copy)->GetChild(0, piece), 1);
             return [copy, piece] { return (*piece)->AddChild(*copy); };
         }},
        {"a copy of a TAP below the child it gave up", true,
         [&](ChartSlots&, ITovalundPluginNote*, ITovalundPluginNote* b, Held& held) -> Refused {
             ITovalundPluginNote** copy = held.emplace_back().Out();
             EXPECT_EQ(tapObject->Clone(copy), 1);
             EXPECT_EQ((*copy)->AddChild(b), 1);
             // Taking b and giving it up leaves the copy of a tap in the same state as a in the
             // earlier give-up case.
             EXPECT_EQ((*copy)->RemoveChild(b), 1);
             return [copy, b] { return b->AddChild(*copy); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Held held;
        Ref<ITovalundPluginNote> a, b;
        NewNote(a);
        NewNote(b);
        // Fresh AIR notes a and b, with the same properties, are made for every case, so no case
        // inherits the previous one's links.
        const PluginNoteProperties air{NoteKind::AIR, 0, 0, 0, 0, 4, 4, 80, 480, 0, 0};
        a->SetProperties(&air);
        b->SetProperties(&air);
        if (c.inGroup) {
            undo->BeginGroup();
        }
        // The steps run first, and the dump and pending count are taken after them, so only the
        // refused call is measured.
        const Refused refused = c.steps(*this, a.Get(), b.Get(), held);
        const std::string before = Dump();
        const size_t pending = doc.undoBuffer->PendingCount();
        EXPECT_EQ(refused(), 0);
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), pending);
        // The group opened for this case is closed before the next case starts.
        if (c.inGroup) {
            undo->Commit();
        }
    }
}

TEST_F(ChartSlots, RemovingARootTapThenUndoingPutsItBackOnce) {
    Root(NoteKind::TAP, LongAttribute::N, 480);
    Root(NoteKind::TAP, LongAttribute::N, 960, 4);
    const std::string before = Dump();
    Ref<ITovalundPluginNote> note;
    // Position 0 is the first note in the list.
    ASSERT_EQ(chart->GetNote(0, note.Out()), 1);
    undo->BeginGroup();
    EXPECT_EQ(chart->RemoveNote(note.Get()), 1);
    undo->Commit();
    EXPECT_EQ(chart->GetNoteCount(), 1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    // Two notes after undo means the removed tap was put back once, not added twice.
    EXPECT_EQ(chart->GetNoteCount(), 2);
    EXPECT_EQ(Dump(), before);
}

TEST_F(ChartSlots, NotePositionsOutsideTheListHandOutNothing) {
    Root(NoteKind::TAP, LongAttribute::N, 0);
    Ref<ITovalundPluginNote> note;
    // -1, one past the last note and the smallest int32_t all lie outside a one-note list, and the
    // out Ref must stay empty for each.
    for (int32_t position : {-1, 1, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(chart->GetNote(position, note.Out()), 0) << position;
        EXPECT_FALSE(note);
    }
    // Each of these slots refuses a null out pointer or a null note with 0.
    EXPECT_EQ(chart->GetNote(0, nullptr), 0);
    EXPECT_EQ(chart->CreateNote(nullptr), 0);
    EXPECT_EQ(chart->AddNote(nullptr), 0);
    EXPECT_EQ(chart->RemoveNote(nullptr), 0);
}

TEST_F(ChartSlots, CreateEventMakesEachKindWithItsDefaultsAndAFreshId) {
    const struct {
        const TovalundGuid* kind;
        const char* name;
    } kinds[] = {{&IID_ITovalundPluginEventTimelineSpeed, "timeline speed"},
                 {&IID_ITovalundPluginEventNoteSpeedModifier, "note speed"},
                 {&IID_ITovalundPluginEventBpm, "bpm"},
                 {&IID_ITovalundPluginEventBeatChange, "beat"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const int32_t counter = doc.chart->nextId;
        Ref<ITovalundPluginEvent> event;
        ASSERT_EQ(chart->CreateEvent(k.kind, event.OutVoid()), 1);
        // Each new event takes the next value of the chart's id counter.
        EXPECT_EQ(event->GetId(), counter + 1);
        void* same = nullptr;
        ASSERT_EQ(event->QueryInterface(k.kind, &same), 1) << "an object of the asked kind";
        // Releases the reference the successful QueryInterface placed in same.
        event->Release();
    }
    PluginBeatChangeValues beat{};
    Ref<ITovalundPluginEvent> made;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBeatChange, made.OutVoid()), 1);
    made->GetValues(&beat);
    // A new beat change starts at 0/1.
    EXPECT_EQ(beat.numerator, 0);
    EXPECT_EQ(beat.denominator, 1);

    const int32_t counter = doc.chart->nextId;
    void* none = nullptr;
    // Refused here are a note kind, the base event interface, a null kind and a null out pointer.
    // none stays null, and the counter doesn't move, so no refused call draws an id.
    EXPECT_EQ(chart->CreateEvent(&IID_ITovalundPluginNote, &none), 0);
    EXPECT_EQ(chart->CreateEvent(&IID_ITovalundPluginEvent, &none), 0);
    EXPECT_EQ(chart->CreateEvent(nullptr, &none), 0);
    EXPECT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, nullptr), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(doc.chart->nextId, counter);
}

// Makes a BPM event with the values, not in the chart.
void MakeBpm(ITovalundPluginChart* chart, Ref<ITovalundPluginEventBpm>& out, int32_t tick, double bpm) {
    // On failure the ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, out.OutVoid()), 1);
    PluginBpmValues values{};
    values.tick = tick;
    values.bpm = bpm;
    out->SetValues(&values);
}

TEST_F(ChartSlots, EventsAddedInAGroupAreInTickOrderWhenItCloses) {
    const std::string before = Dump();
    Ref<ITovalundPluginEventBpm> late, early;
    MakeBpm(chart.Get(), late, 3840, 180.0);
    MakeBpm(chart.Get(), early, 1920, 90.0);
    undo->BeginGroup();
    EXPECT_EQ(chart->AddEvent(late.Get()), 1);
    EXPECT_EQ(chart->AddEvent(early.Get()), 1);
    // While the group is open, AddEvent appends, so tick 1920, added last, sits at the back.
    EXPECT_EQ(doc.chart->bpmEvents.back()->tick, 1920) << "appended while the group is open";
    ASSERT_EQ(undo->Commit(), 1);
    // Commit sorts the list: the chart's own BPM at tick 0, then 1920, then 3840.
    ASSERT_EQ(doc.chart->bpmEvents.size(), 3u);
    EXPECT_EQ(doc.chart->bpmEvents[1]->tick, 1920);
    EXPECT_EQ(doc.chart->bpmEvents[2]->tick, 3840);
    // The tempo map follows: one measure at 120, one at 90.
    EXPECT_DOUBLE_EQ(doc.chart->TickToSeconds(3840), 2.0 + 2.0 * 120.0 / 90.0);
    const std::string after = Dump();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), after);
}

TEST_F(ChartSlots, AnEventOnATakenPositionStaysOutAndUndoLeavesTheListAlone) {
    Ref<ITovalundPluginEventBpm> second;
    // The new event is placed at tick 0, where the chart's own BPM already sits.
    MakeBpm(chart.Get(), second, 0, 200.0);
    Ref<ITovalundPluginEventBpm> existing;
    ASSERT_EQ(chart->GetBpm(0, existing.Out()), 1);
    const std::string before = Dump();

    undo->BeginGroup();
    // The refusal is silent: AddEvent answers 1, yet neither the list nor the group changes.
    EXPECT_EQ(chart->AddEvent(second.Get()), 1) << "a taken position answers 1";
    // The chart's own event added again: it is already there.
    EXPECT_EQ(chart->AddEvent(existing.Get()), 1);
    undo->Commit();
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(doc.undoBuffer->Groups().empty()) << "nothing was recorded";
    EXPECT_FALSE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(ChartSlots, RemovingAnEventIsUndoneAndAnEventNotInTheChartRemovesNothing) {
    Ref<ITovalundPluginEventBpm> loose;
    MakeBpm(chart.Get(), loose, 960, 150.0);
    Ref<ITovalundPluginEventBpm> existing;
    ASSERT_EQ(chart->GetBpm(0, existing.Out()), 1);
    const std::string before = Dump();

    undo->BeginGroup();
    // The loose event was never in the chart, so RemoveEvent answers 1 but records nothing.
    EXPECT_EQ(chart->RemoveEvent(loose.Get()), 1);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u);
    EXPECT_EQ(chart->RemoveEvent(existing.Get()), 1);
    // Removing the chart's only BPM empties the list within the group; undo brings it back.
    EXPECT_TRUE(doc.chart->bpmEvents.empty());
    undo->Commit();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(chart->RemoveEvent(nullptr), 0);
}

TEST_F(ChartSlots, EventsLeftAtTheirFirstValuesAreAddedAsAFileHoldsThem) {
    // Made by CreateEvent, a BPM is 0 and a signature 0/1 until the plug-in sets them: a file holds both,
    // and the timing passes over them.
    Ref<ITovalundPluginEvent> bpm, beat;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, bpm.OutVoid()), 1);
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBeatChange, beat.OutVoid()), 1);
    PluginBpmValues tempo{};
    tempo.tick = 960;
    // Only the tick is set, so the tempo stays 0.
    bpm->SetValues(&tempo);
    PluginBeatChangeValues signature{};
    signature.measure = 2;
    // The numerator stays 0, so this signature at measure 2 reads 0/4.
    signature.denominator = 4;
    beat->SetValues(&signature);
    const std::string before = Dump();
    undo->BeginGroup();
    EXPECT_EQ(chart->AddEvent(bpm.Get()), 1);
    EXPECT_EQ(chart->AddEvent(beat.Get()), 1);
    undo->Commit();
    EXPECT_EQ(doc.chart->bpmEvents.size(), 2u);
    EXPECT_EQ(doc.chart->beatEvents.size(), 2u);
    // Both events stay in their lists, and the timing passes over them. At the chart's 120, tick
    // 5760 is 12 beats, which is 6 s and still measure 3.
    EXPECT_EQ(doc.chart->TickToMeasure(1920 * 3), 3);
    EXPECT_EQ(doc.chart->TickToSeconds(1920 * 3), 6.0);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(ChartSlots, LookupsFindTheFirstEventAtThePosition) {
    // These events go straight into the chart model rather than through the plug-in slots, with
    // ids drawn by DrawId.
    auto line = ChuniChartObject::create<ChuniChartEventTimeline>();
    line->tick = 960;
    line->timeline = 1;
    line->speed = 2.0;
    line->objectId = doc.chart->DrawId();
    doc.chart->AddTimelineEvent(line);
    auto other = ChuniChartObject::create<ChuniChartEventTimeline>();
    other->tick = 960;
    other->timeline = 2;
    other->objectId = doc.chart->DrawId();
    doc.chart->AddTimelineEvent(other);
    auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    speed->tick = 480;
    speed->objectId = doc.chart->DrawId();
    doc.chart->AddNoteSpeedModifier(speed);

    Ref<ITovalundPluginEventTimelineSpeed> foundLine;
    // The timeline lookup needs both tick and timeline. Tick 960 with timeline 1 finds line, while
    // timeline 3 or tick 961 finds nothing.
    ASSERT_EQ(chart->GetTimelineSpeed(960, 1, foundLine.Out()), 1);
    EXPECT_EQ(foundLine->GetId(), line->objectId);
    EXPECT_EQ(chart->GetTimelineSpeed(960, 3, foundLine.Out()), 0);
    EXPECT_EQ(chart->GetTimelineSpeed(961, 1, foundLine.Out()), 0);
    Ref<ITovalundPluginEventNoteSpeedModifier> foundSpeed;
    EXPECT_EQ(chart->GetNoteSpeedModifier(480, foundSpeed.Out()), 1);
    EXPECT_EQ(chart->GetNoteSpeedModifier(0, foundSpeed.Out()), 0);
    Ref<ITovalundPluginEventBpm> bpm;
    // The chart's own BPM and signature sit at tick 0, and lookups match exact positions only, so
    // position 1 finds nothing.
    EXPECT_EQ(chart->GetBpm(0, bpm.Out()), 1);
    EXPECT_EQ(chart->GetBpm(1, bpm.Out()), 0);
    Ref<ITovalundPluginEventBeatChange> beat;
    EXPECT_EQ(chart->GetBeatChange(0, beat.Out()), 1);
    EXPECT_EQ(chart->GetBeatChange(1, beat.Out()), 0);
    EXPECT_EQ(chart->GetBpm(0, nullptr), 0);
}

TEST_F(ChartSlots, ShiftingTheWholeChartIsOneUndoStepAndLeavesSignaturesInPlace) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 3);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 3);
    Root(NoteKind::TAP, LongAttribute::N, 480);
    const std::string before = Dump();

    undo->BeginGroup();
    // One call moves every note, child piece, BPM and timeline event by 1920 ticks, and the open
    // group makes it a single undo step.
    chart->ShiftAllTicks(1920);
    undo->Commit();
    EXPECT_EQ(slide->tick, 1920);
    EXPECT_EQ(slide->children[0]->tick, 2880);
    EXPECT_EQ(doc.chart->bpmEvents[0]->tick, 1920);
    EXPECT_EQ(doc.chart->timelineEvents[0]->tick, 1920);
    // Beat changes are placed by measure, and the shift leaves them at measure 0.
    EXPECT_EQ(doc.chart->beatEvents[0]->measure, 0);
    const std::string after = Dump();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), after);

    // Outside a group the shift stays, and the document counts as modified.
    doc.undoBuffer->MarkSavedPosition();
    ASSERT_FALSE(doc.IsModified());
    // Shifting back by -1920 outside a group returns the slide to tick 0, yet it still counts as a
    // change.
    chart->ShiftAllTicks(-1920);
    EXPECT_EQ(slide->tick, 0);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
