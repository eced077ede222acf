// Notes and events a plug-in keeps after the user took them out of the chart: a later change made outside
// any undo group leaves no record, so it is refused, and undoing the user's delete gives back exactly
// what was deleted. Inside a group the change is taken, and undo takes it back before it puts the note
// back.

#include "tests/plugin/PluginTestSupport.h"

#include "chart/ChartTreeRules.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using KeptObjects = PluginHostFixture;

PluginNoteProperties ValuesOf(ITovalundPluginNote* note) {
    PluginNoteProperties p{};
    note->GetProperties(&p);
    return p;
}

bool SameValues(const PluginNoteProperties& a, const PluginNoteProperties& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(KeptObjects, AChangeOutsideAGroupNeverReachesANoteTheUserDeleted) {
    // What the plug-in does with what it kept: the note the user deleted (`kept`; for a HOLD its begin,
    // and `end` its end piece). Each answers what the slot returned, or 1 for slots without a result.
    using Change =
        std::function<int32_t(KeptObjects&, ITovalundPluginNote * kept, ITovalundPluginNote * end)>;
    const struct {
        const char* name;
        bool hold; // the user deletes the HOLD (begin and end), else the TAP
        Change change;
        int32_t result;
    } cases[] = {
        {"values of a HOLD begin written into a TAP", false,
         [](KeptObjects&, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             PluginNoteProperties p = ValuesOf(kept);
             p.kind = NoteKind::HOLD;
             p.longAttribute = LongAttribute::BG;
             kept->SetProperties(&p);
             return 1;
         },
         1},
        {"the end piece's values", true,
         [](KeptObjects&, ITovalundPluginNote*, ITovalundPluginNote* end) {
             PluginNoteProperties p = ValuesOf(end);
             p.tick = 4800;
             end->SetProperties(&p);
             return 1;
         },
         1},
        {"another note's values copied in", false,
         [](KeptObjects& f, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             Ref<ITovalundPluginNote> other;
             EXPECT_EQ(f.chart->GetNote(0, other.Out()), 1);
             other->CopyTo(kept);
             return 1;
         },
         1},
        {"a changed clone copied back", true,
         [](KeptObjects&, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             Ref<ITovalundPluginNote> copy;
             EXPECT_EQ(kept->Clone(copy.Out()), 1);
             Ref<ITovalundPluginNote> copyEnd;
             EXPECT_EQ(copy->GetChild(0, copyEnd.Out()), 1);
             PluginNoteProperties p = ValuesOf(copyEnd.Get());
             p.x = 9;
             copyEnd->SetProperties(&p); // the clone is the plug-in's own: taken
             EXPECT_EQ(ValuesOf(copyEnd.Get()).x, 9);
             kept->CopyFrom(copy.Get(), 1);
             return 1;
         },
         1},
        {"mirrored with its piece", true,
         [](KeptObjects&, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             kept->Mirror(1);
             return 1;
         },
         1},
        {"its piece mirrored", true,
         [](KeptObjects&, ITovalundPluginNote*, ITovalundPluginNote* end) {
             end->Mirror(0);
             return 1;
         },
         1},
        {"its pieces shifted", true,
         [](KeptObjects&, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             kept->ShiftChildrenTick(480);
             return 1;
         },
         1},
        {"its piece taken off", true,
         [](KeptObjects&, ITovalundPluginNote* kept, ITovalundPluginNote* end) {
             return kept->RemoveChild(end);
         },
         0},
        {"a new piece hung below it", true,
         [](KeptObjects& f, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             Ref<ITovalundPluginNote> piece;
             f.NewNote(piece);
             PluginNoteProperties p{};
             p.kind = NoteKind::HOLD;
             p.longAttribute = LongAttribute::EN;
             p.width = 4;
             p.tick = 1920;
             piece->SetProperties(&p); // a new note is the plug-in's own: taken
             EXPECT_EQ(ValuesOf(piece.Get()).tick, 1920);
             return kept->AddChild(piece.Get());
         },
         0},
        {"it added to the chart again", false,
         [](KeptObjects& f, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             return f.chart->AddNote(kept);
         },
         0},
        {"it hung below a note of the chart", false,
         [](KeptObjects& f, ITovalundPluginNote* kept, ITovalundPluginNote*) {
             Ref<ITovalundPluginNote> hold;
             EXPECT_EQ(f.chart->GetNote(0, hold.Out()), 1);
             return hold->AddChild(kept);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        auto holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        auto tap = Root(NoteKind::TAP, LongAttribute::N, 480, 8, 4);
        // A first command keeps the note (and the piece).
        Ref<ITovalundPluginNote> kept(Wrap(c.hold ? hold : tap));
        Ref<ITovalundPluginNote> end(Wrap(holdEnd));
        const std::string beforeDelete = Dump();

        // The user deletes it.
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.DeleteObjects({c.hold ? hold : tap}));
        doc.CommitUndoGroup();
        const std::string deleted = Dump();
        const PluginNoteProperties keptValues = ValuesOf(kept.Get());
        const PluginNoteProperties endValues = ValuesOf(end.Get());
        const size_t steps = doc.undoBuffer->Groups().size();

        // A later command changes it, outside any group.
        EXPECT_EQ(c.change(*this, kept.Get(), end.Get()), c.result);
        EXPECT_EQ(Dump(), deleted) << "the chart did not change";
        EXPECT_TRUE(SameValues(ValuesOf(kept.Get()), keptValues)) << "refused";
        EXPECT_TRUE(SameValues(ValuesOf(end.Get()), endValues)) << "refused";
        EXPECT_EQ(doc.undoBuffer->Groups().size(), steps);

        // Undo of the delete gives back what was deleted.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Dump(), beforeDelete);
        EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
    }
}

// The same change inside a group is taken: it is recorded, and undo takes it back before it undoes the
// delete. A note that no kept record puts back (one the plug-in took out itself, outside a group) is the
// plug-in's to change, in or out of a group.
TEST_F(KeptObjects, AChangeInAGroupOrOfANoteNoRecordKeepsIsTaken) {
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480, 8, 4);
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 1920, 0, 4);
    auto relay = Child(slide, NoteKind::SLIDE, LongAttribute::ST, 2400, 4, 4);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 2880, 8, 4);
    Ref<ITovalundPluginNote> kept(Wrap(tap));
    Ref<ITovalundPluginNote> piece(Wrap(relay));
    const std::string beforeDelete = Dump();
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.DeleteObjects({tap}));
    doc.CommitUndoGroup();

    undo->BeginGroup();
    PluginNoteProperties p = ValuesOf(kept.Get());
    p.kind = NoteKind::HOLD;
    p.longAttribute = LongAttribute::BG;
    kept->SetProperties(&p);
    EXPECT_EQ(tap->kind, NoteKind::HOLD) << "taken inside a group";
    EXPECT_EQ(undo->Commit(), 1);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(tap->kind, NoteKind::TAP);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), beforeDelete);

    // The relay point taken out by the plug-in, outside a group: no record keeps it.
    Ref<ITovalundPluginNote> slideObject(Wrap(slide));
    EXPECT_EQ(slideObject->RemoveChild(piece.Get()), 1);
    p = ValuesOf(piece.Get());
    p.tick = 2600;
    piece->SetProperties(&p);
    EXPECT_EQ(relay->tick, 2600);
    EXPECT_EQ(slideObject->AddChild(piece.Get()), 1);
    EXPECT_EQ(slide->children.size(), 2u);
}

// A note a command added, whose step the user undid: redo puts it back, so outside a group it takes no
// change either, and redo gives it back as the command added it.
TEST_F(KeptObjects, AChangeOutsideAGroupNeverReachesANoteRedoPutsBack) {
    Ref<ITovalundPluginNote> added;
    NewNote(added);
    PluginNoteProperties p{};
    p.kind = NoteKind::TAP;
    p.width = 4;
    p.tick = 1920;
    added->SetProperties(&p);
    undo->BeginGroup();
    ASSERT_EQ(chart->AddNote(added.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    const std::string withNote = Dump();
    ASSERT_TRUE(doc.UndoAndRefresh());
    const std::string withoutNote = Dump();

    p.kind = NoteKind::HOLD;
    p.longAttribute = LongAttribute::BG;
    added->SetProperties(&p);
    EXPECT_EQ(ValuesOf(added.Get()).kind, NoteKind::TAP) << "refused";
    EXPECT_EQ(chart->AddNote(added.Get()), 0);
    EXPECT_EQ(Dump(), withoutNote);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), withNote);
}

// Whether a note is kept out is told once and kept while only the plug-in's own slots change the chart
// outside a group; a delete by the user, an undo, a redo and a group of the plug-in's own each have it told
// again. Here notes the plug-in changed outside a group (so told as in the chart) go out of the chart by
// the user's delete, by a redo and by the plug-in's group, and come back by an undo.
TEST_F(KeptObjects, WhatWasToldOfANoteIsToldAgainOnceTheUserOrAnUndoMovesIt) {
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480, 8, 4);
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 1920, 0, 4);
    Child(hold, NoteKind::HOLD, LongAttribute::EN, 2880, 0, 4);
    Ref<ITovalundPluginNote> tapObject(Wrap(tap));
    Ref<ITovalundPluginNote> holdObject(Wrap(hold));
    auto newAir = [this](Ref<ITovalundPluginNote>& air) {
        NewNote(air);
        PluginNoteProperties p{};
        p.kind = NoteKind::AIR;
        p.x = 8;
        p.width = 4;
        p.tick = 480;
        air->SetProperties(&p);
    };
    auto moveTo = [](ITovalundPluginNote* note, int32_t x) {
        PluginNoteProperties p = ValuesOf(note);
        p.x = x;
        note->SetProperties(&p);
        return ValuesOf(note).x;
    };
    Ref<ITovalundPluginNote> first;
    newAir(first);
    ASSERT_EQ(tapObject->AddChild(first.Get()), 1);
    ASSERT_EQ(moveTo(first.Get(), 9), 9);

    // The user deletes the TAP with its AIR.
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.DeleteObjects({tap}));
    doc.CommitUndoGroup();
    const std::string deleted = Dump();
    Ref<ITovalundPluginNote> second;
    newAir(second);
    EXPECT_EQ(tapObject->AddChild(second.Get()), 0);
    EXPECT_EQ(moveTo(first.Get(), 10), 9) << "refused";
    EXPECT_EQ(Dump(), deleted);

    // Undo puts them back: they take changes again.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(moveTo(first.Get(), 10), 10);
    EXPECT_EQ(tapObject->AddChild(second.Get()), 1);

    // The user deletes the HOLD and undoes it; the plug-in moves the first AIR below the HOLD, outside a
    // group. Redo takes the HOLD out again, and the AIR with it.
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.DeleteObjects({hold}));
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.UndoAndRefresh());
    ASSERT_EQ(tapObject->RemoveChild(first.Get()), 1);
    ASSERT_EQ(holdObject->AddChild(first.Get()), 1);
    ASSERT_EQ(moveTo(first.Get(), 2), 2);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(moveTo(first.Get(), 6), 2) << "refused";
    ASSERT_TRUE(doc.UndoAndRefresh());
    ASSERT_EQ(hold->children.size(), 2u);
    EXPECT_EQ(ValuesOf(first.Get()).x, 2);

    // The plug-in takes the TAP out itself, in a group: once the group is closed, the AIR below the TAP
    // takes no change outside a group either.
    ASSERT_EQ(moveTo(second.Get(), 3), 3);
    undo->BeginGroup();
    ASSERT_EQ(chart->RemoveNote(tapObject.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    EXPECT_EQ(moveTo(second.Get(), 5), 3) << "refused";
}

// Events the user deleted: values written outside a group, or the event added again, are refused;
// undoing the delete gives back the event as it was.
TEST_F(KeptObjects, AChangeOutsideAGroupNeverReachesAnEventTheUserDeleted) {
    const struct {
        const char* name;
        std::function<int32_t(KeptObjects&, ITovalundPluginEventBpm*)> change;
        int32_t result;
    } cases[] = {
        {"values written",
         [](KeptObjects&, ITovalundPluginEventBpm* kept) {
             PluginBpmValues v{1920, {}, 90.0};
             kept->SetValues(&v);
             return 1;
         },
         1},
        {"another event's values copied in",
         [](KeptObjects& f, ITovalundPluginEventBpm* kept) {
             Ref<ITovalundPluginEventBpm> first;
             EXPECT_EQ(f.chart->GetBpm(0, first.Out()), 1);
             first->CopyTo(kept);
             return 1;
         },
         1},
        {"added again", [](KeptObjects& f, ITovalundPluginEventBpm* kept) { return f.chart->AddEvent(kept); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
        bpm->objectId = doc.chart->DrawId();
        bpm->tick = 960;
        bpm->bpm = 180.0;
        doc.chart->AddBPMChange(bpm);
        Ref<ITovalundPluginEventBpm> kept;
        ASSERT_EQ(chart->GetBpm(960, kept.Out()), 1);
        const std::string beforeDelete = Dump();
        doc.undoBuffer->BeginGroup();
        EventsByKind events;
        events.bpmEvents.push_back(bpm);
        ASSERT_TRUE(doc.DeleteEvent(events));
        doc.CommitUndoGroup();
        const std::string deleted = Dump();

        EXPECT_EQ(c.change(*this, kept.Get()), c.result);
        EXPECT_EQ(Dump(), deleted);
        EXPECT_EQ(bpm->tick, 960);
        EXPECT_EQ(bpm->bpm, 180.0);
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Dump(), beforeDelete);
    }
}

} // namespace
