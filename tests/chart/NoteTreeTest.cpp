/*
 * Tests of the chart note tree, in which each note owns its children in a vector kept in tick
 * order and links back to its parent through a weak pointer. Most tests build small HOLD or SLIDE
 * trees with MakeNote, whose arguments are used here as kind, long attribute, tick, lane and
 * width. They then check the order of the children, the parent links, and the lanes and ticks
 * after a tree edit. Copying between notes and between chart events only takes effect when the two
 * objects' ids match, except for CopyTo. One test builds a 200000-deep chain so that every walk
 * must cope with depth without running out of stack.
 */
#include "chart/ChuniChart.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A fresh note has width 1 and height 80, every other integer field at 0, no children, no parent
// and no curve cache.
TEST(ChuniNote, FactoryDefaults) {
    auto note = ChuniChartObject::create<ChuniNote>();
    EXPECT_EQ(note->width, 1);
    EXPECT_EQ(note->height, 80);
    for (int32_t value :
         {note->noteId, note->kind, note->longAttribute, note->direction, note->extraFlag, note->crushColour,
          note->x, note->crushInterval, note->workFlags, note->tick, note->timeline, note->objectId}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(note->children.empty());
    EXPECT_TRUE(note->parent.expired());
    EXPECT_EQ(note->curveCache, nullptr);
    // The factory wires the self reference.
    EXPECT_EQ(note->SharedSelf(), note);

    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    EXPECT_EQ(beat->numerator, 0);
    EXPECT_EQ(beat->denominator, 1);
    EXPECT_EQ(ChuniChartObject::create<ChuniChartEventReferenceImage>()->length, 1);
    EXPECT_EQ(ChuniChartObject::create<ChuniChartEventBPMChange>()->bpm, 0.0);
}

// CreateFrom copies the fields of a raw note only while its noteId is 0; once the id is 5, the
// result is a default note with kind 0, width 1 and height 80.
TEST(ChuniNote, CreateFromCopiesOnlyNotesWithoutId) {
    auto raw = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 480, 3, 4);
    raw->height = 120;
    auto copy = ChuniNote::CreateFrom(*raw);
    EXPECT_EQ(copy->kind, NoteKind::SLIDE);
    EXPECT_EQ(copy->tick, 480);
    EXPECT_EQ(copy->width, 4);
    EXPECT_EQ(copy->height, 120);

    raw->noteId = 5;
    auto fresh = ChuniNote::CreateFrom(*raw);
    EXPECT_EQ(fresh->kind, 0);
    EXPECT_EQ(fresh->width, 1);
    EXPECT_EQ(fresh->height, 80);
}

// AddChild keeps the children sorted by tick whatever the insertion order: inserting 960, 480 and
// 10 gives 10, 480, 960.
TEST(ChuniNote, AddChildSortsAndLinksParent) {
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 960);
    auto relay = MakeNote(NoteKind::HOLD, LongAttribute::ST, 480);
    auto early = MakeNote(NoteKind::HOLD, LongAttribute::ST, 10);
    EXPECT_TRUE(hold->AddChild(end));
    EXPECT_TRUE(hold->AddChild(relay));
    EXPECT_TRUE(hold->AddChild(early));
    ASSERT_EQ(hold->children.size(), 3u);
    EXPECT_EQ(hold->children[0], early);
    EXPECT_EQ(hold->children[1], relay);
    EXPECT_EQ(hold->children[2], end);
    EXPECT_EQ(end->parent.lock(), hold);

    // An empty batch changes nothing; the batch {700, 5} merges into 5, 10, 480, 700, 960, which
    // puts the note at tick 700 at index 3.
    hold->AddChildren({});
    EXPECT_EQ(hold->children.size(), 3u);
    auto a = MakeNote(NoteKind::HOLD, LongAttribute::ST, 700);
    auto b = MakeNote(NoteKind::HOLD, LongAttribute::ST, 5);
    hold->AddChildren({a, b});
    ASSERT_EQ(hold->children.size(), 5u);
    EXPECT_EQ(hold->children.front(), b);
    EXPECT_EQ(hold->children[3], a);
    EXPECT_EQ(a->parent.lock(), hold);
}

// A note that is not a child is neither removed (RemoveChild returns false) nor detached
// (DetachChild returns null), and the list keeps its three children.
TEST(ChuniNote, RemoveAndDetachChild) {
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto first = MakeNote(NoteKind::HOLD, LongAttribute::ST, 100);
    auto second = MakeNote(NoteKind::HOLD, LongAttribute::ST, 200);
    auto third = MakeNote(NoteKind::HOLD, LongAttribute::EN, 300);
    hold->AddChildren({first, second, third});

    auto stranger = MakeNote(NoteKind::HOLD, LongAttribute::ST, 150);
    EXPECT_FALSE(hold->RemoveChild(stranger));
    EXPECT_EQ(hold->children.size(), 3u);
    EXPECT_EQ(hold->DetachChild(stranger), nullptr);

    EXPECT_TRUE(hold->RemoveChild(second));
    ASSERT_EQ(hold->children.size(), 2u);
    EXPECT_EQ(hold->children[0], first);
    EXPECT_EQ(hold->children[1], third);
    // The removed note keeps its parent link.
    EXPECT_EQ(second->parent.lock(), hold);
    EXPECT_EQ(hold->DetachChild(third), third);
    EXPECT_EQ(hold->children.size(), 1u);
}

// GetRoot follows the parent links up two levels, from the AIR to the end to the hold, and returns
// the note itself when it has no parent.
TEST(ChuniNote, GetRoot) {
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 480);
    auto air = MakeNote(NoteKind::AIR, LongAttribute::N, 480);
    hold->AddChild(end);
    end->AddChild(air);
    EXPECT_EQ(hold->GetRoot(), hold);
    EXPECT_EQ(air->GetRoot(), hold);
    EXPECT_EQ(end->GetRoot(), hold);
}

// Clone keeps the noteId and the lane but resets workFlags to 0 (7 becomes 0).
TEST(ChuniNote, CloneIsADeepCopyWithTheSameIds) {
    auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 4);
    slide->noteId = 10;
    slide->workFlags = 7;
    int id = 11;
    for (int32_t tick : {480, 960, 1440}) {
        auto piece = MakeNote(NoteKind::SLIDE, tick == 1440 ? LongAttribute::EN : LongAttribute::ST, tick);
        piece->noteId = id++;
        slide->AddChild(piece);
    }
    auto copy = slide->Clone();
    ASSERT_NE(copy, slide);
    EXPECT_EQ(copy->noteId, 10);
    EXPECT_EQ(copy->workFlags, 0);
    EXPECT_EQ(copy->x, 2);
    ASSERT_EQ(copy->children.size(), 3u);
    // Each cloned child is a new object with the same id and tick, and its parent is the copy
    // rather than the original.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->children[i], slide->children[i]);
        EXPECT_EQ(copy->children[i]->noteId, slide->children[i]->noteId);
        EXPECT_EQ(copy->children[i]->tick, slide->children[i]->tick);
        EXPECT_EQ(copy->children[i]->parent.lock(), copy);
    }
    // Editing the copy's child leaves the original child's tick at 480 and its parent link
    // pointing at the original.
    copy->children[0]->tick = 5;
    EXPECT_EQ(slide->children[0]->tick, 480);
    EXPECT_EQ(slide->children[0]->parent.lock(), slide);
}

TEST(ChuniNote, CopyFromMatchesOnIds) {
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0, 1, 2);
    hold->noteId = 1;
    auto relay = MakeNote(NoteKind::HOLD, LongAttribute::ST, 480);
    relay->noteId = 2;
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 960);
    end->noteId = 3;
    hold->AddChildren({relay, end});
    auto saved = hold->Clone();

    // Edit, then restore from the saved state.
    hold->x = 9;
    // After this edit the children sort as end (960) then relay (1200), so restoring with the flag
    // must bring the relay back to the front.
    relay->tick = 1200; // now after the end: the restore must re-sort
    end->width = 5;
    std::sort(hold->children.begin(), hold->children.end(),
              [](const auto& a, const auto& b) { return a->tick < b->tick; });
    hold->CopyFrom(*saved, true);
    EXPECT_EQ(hold->x, 1);
    ASSERT_EQ(hold->children.size(), 2u);
    EXPECT_EQ(hold->children[0], relay);
    EXPECT_EQ(relay->tick, 480);
    EXPECT_EQ(end->width, 1);

    // A note with another id changes nothing, not even in the children.
    auto other = saved->Clone();
    other->noteId = 99;
    other->x = 12;
    other->children[0]->tick = 1;
    hold->CopyFrom(*other, true);
    EXPECT_EQ(hold->x, 1);
    EXPECT_EQ(relay->tick, 480);
}

// The second argument of CopyFrom decides whether the parent re-sorts its children after the tick
// changes: a moved to 300 stays before b at 200 without it and goes after b with it.
TEST(ChuniNote, CopyFromResortsTheParentWhenAsked) {
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto a = MakeNote(NoteKind::HOLD, LongAttribute::ST, 100);
    a->noteId = 1;
    auto b = MakeNote(NoteKind::HOLD, LongAttribute::EN, 200);
    b->noteId = 2;
    hold->AddChildren({a, b});
    auto moved = a->Clone();
    moved->tick = 300;
    a->CopyFrom(*moved, false);
    EXPECT_EQ(hold->children[0], a); // not re-sorted without the flag
    a->CopyFrom(*moved, true);
    EXPECT_EQ(hold->children[0], b);
    EXPECT_EQ(hold->children[1], a);
}

TEST(ChuniNote, MirrorAndShift) {
    struct Case {
        int32_t direction;
        int32_t mirrored;
    };
    const Case cases[] = {
        {NoteDirection::UL, NoteDirection::UR}, {NoteDirection::UR, NoteDirection::UL},
        {NoteDirection::L, NoteDirection::R},   {NoteDirection::DR, NoteDirection::DL},
        {NoteDirection::RL, NoteDirection::RR}, {NoteDirection::IO, NoteDirection::IO},
        {NoteDirection::A, NoteDirection::A},   {NoteDirection::U, NoteDirection::U},
        {NoteDirection::OI, NoteDirection::OI},
    };
    // Mirroring puts the lane at 16 - width - lane, so lane 2 with width 3 becomes 11; left and
    // right directions swap, and IO, A, U and OI stay as they are.
    for (const auto& c : cases) {
        auto note = MakeNote(NoteKind::AIR, LongAttribute::N, 0, 2, 3);
        note->direction = c.direction;
        note->Mirror(false);
        EXPECT_EQ(note->x, 11);
        EXPECT_EQ(note->direction, c.mirrored) << "direction " << c.direction;
    }

    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 100, 0, 4);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 500, 1, 2);
    auto air = MakeNote(NoteKind::AIR, LongAttribute::N, 500, 1, 2);
    air->direction = NoteDirection::DL;
    hold->AddChild(end);
    end->AddChild(air);
    // Mirror(false) mirrors only the hold itself (0 with width 4 becomes 12, the end stays at 1);
    // Mirror(true) also mirrors the children, giving 16-4-12 = 0 for the hold and 16-2-1 = 13 for
    // the end, and turns the AIR's DL into DR.
    hold->Mirror(false);
    EXPECT_EQ(hold->x, 12);
    EXPECT_EQ(end->x, 1);
    hold->Mirror(true);
    EXPECT_EQ(hold->x, 0);
    EXPECT_EQ(end->x, 13);
    EXPECT_EQ(air->direction, NoteDirection::DR);

    // ShiftChildrenTick moves every note below the root but not the root itself: 500 - 50 = 450
    // for the end and the AIR, while the hold stays at 100.
    hold->ShiftChildrenTick(-50);
    EXPECT_EQ(hold->tick, 100);
    EXPECT_EQ(end->tick, 450);
    EXPECT_EQ(air->tick, 450);
}

TEST(ChuniNote, DeepChainsNeitherOverflowTheStackNorLeak) {
    // A chain far deeper than any tree a reader builds: the walks and the destructor are iterative.
    auto root = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    std::weak_ptr<ChuniNote> deepest;
    {
        ChuniNotePtr current = root;
        // The chain is linked by hand through children and parent instead of AddChild; it holds
        // the root plus 199999 AIR notes, which is 200000 in all.
        for (int i = 1; i < 200000; ++i) {
            auto air = MakeNote(NoteKind::AIR, LongAttribute::N, i);
            current->children.push_back(air);
            air->parent = current;
            current = air;
        }
        deepest = current;
    }
    auto copy = root->Clone();
    root->ShiftChildrenTick(1);
    root->Mirror(true);
    EXPECT_EQ(deepest.lock()->GetRoot(), root);
    int count = 0;
    ForEachNoteRecursive({root}, [&](const ChuniNotePtr&) { ++count; });
    EXPECT_EQ(count, 200000);
    // The weak pointer to the last note expires only once both the tree and its clone are
    // released, showing that the whole chain is freed.
    root.reset();
    copy.reset();
    EXPECT_TRUE(deepest.expired());
}

// CopyFrom between events copies only when the objectIds match: with 2 against 1 the tick stays 0,
// with 1 against 1 the tick and bpm come across.
TEST(ChuniChartEvent, CopyFromNeedsTheSameIdCopyToDoesNot) {
    auto a = ChuniChartObject::create<ChuniChartEventBPMChange>();
    auto b = ChuniChartObject::create<ChuniChartEventBPMChange>();
    a->objectId = 1;
    a->tick = 480;
    a->bpm = 150.0;
    b->objectId = 2;
    b->CopyFrom(*a);
    EXPECT_EQ(b->tick, 0);
    b->objectId = 1;
    b->CopyFrom(*a);
    EXPECT_EQ(b->tick, 480);
    EXPECT_EQ(b->bpm, 150.0);

    auto c = ChuniChartObject::create<ChuniChartEventBPMChange>();
    c->objectId = 7;
    // CopyTo copies the values but not the id, so the target keeps objectId 7.
    a->CopyTo(*c);
    EXPECT_EQ(c->bpm, 150.0);
    EXPECT_EQ(c->objectId, 7);

    // Events of another class are left alone.
    auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
    speed->objectId = 1;
    a->CopyTo(*speed);
    speed->CopyFrom(*a);
    EXPECT_EQ(speed->tick, 0);

    // A reference image copies its path and length through CopyTo, even though neither image was
    // given an id.
    auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    image->path = u"a.png";
    image->length = 960;
    auto other = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    image->CopyTo(*other);
    EXPECT_EQ(other->path, u"a.png");
    EXPECT_EQ(other->length, 960);
}

} // namespace
