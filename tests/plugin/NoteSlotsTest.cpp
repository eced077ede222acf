// The note object's slots: values, the tree, copies, shifts and mirrors, each undone exactly through the
// document's undo.

#include "tests/plugin/PluginTestSupport.h"

#include <cstring>
#include <limits>

namespace {

using NoteSlots = PluginHostFixture;

TEST_F(NoteSlots, PropertiesGoInAndOutInTheRecordsOrder) {
    // Root's arguments, in this order: kind, long attribute, tick, then the values that land at
    // positions 5 to 7 of the record (x, width and a third).
    auto note = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 960, 3, 5, 120);
    note->direction = NoteDirection::UL;
    note->extraFlag = NoteExtraFlag::AT;
    note->crushColour = CrushColour::Pink;
    note->timeline = 2;
    note->crushInterval = 240;
    Ref<ITovalundPluginNote> object(Wrap(note));
    PluginNoteProperties p{};
    object->GetProperties(&p);
    const int32_t expected[11] = {NoteKind::AIRCRUSH,
                                  LongAttribute::BG,
                                  NoteDirection::UL,
                                  NoteExtraFlag::AT,
                                  CrushColour::Pink,
                                  3,
                                  5,
                                  120,
                                  960,
                                  2,
                                  240};
    // Comparing raw bytes checks that the record is exactly these 11 int32 values in this order,
    // with no padding and no id.
    EXPECT_EQ(std::memcmp(&p, expected, sizeof expected), 0);

    const int32_t written[11] = {
        NoteKind::AIR, LongAttribute::N, NoteDirection::DR, NoteExtraFlag::IV, 1, 7, 2, 40, 1440, 5, 0};
    // The eleven values are copied over the record, so they all go back through SetProperties at
    // once.
    std::memcpy(&p, written, sizeof p);
    object->SetProperties(&p);
    PluginNoteProperties back{};
    object->GetProperties(&back);
    EXPECT_EQ(std::memcmp(&back, written, sizeof written), 0);
    EXPECT_EQ(object->GetId(), note->noteId) << "the id is not part of the record";
    Ref<ITovalundPluginNoteInternal> internal;
    // QueryInterface returns 1 on success and fills the internal interface.
    ASSERT_EQ(object->QueryInterface(&IID_ITovalundPluginNoteInternal, internal.OutVoid()), 1);
    EXPECT_EQ(internal->GetInternal(), note.get()) << "the host's own note";
    // Both calls take null; the test asks only that they return.
    object->GetProperties(nullptr);
    object->SetProperties(nullptr);
}

TEST_F(NoteSlots, LanesAndWidthsAreKeptInsideTheField) {
    const struct {
        int32_t x, width;
        int32_t keptX, keptWidth;
    } cases[] = {
        {4, 4, 4, 4},   {0, 16, 0, 16}, {-3, 4, 0, 4}, {20, 4, 15, 1},
        {12, 8, 12, 4}, {5, 0, 5, 1},   {5, -7, 5, 1}, {std::numeric_limits<int32_t>::min(), 40, 0, 16},
    };
    auto note = Root(NoteKind::TAP, LongAttribute::N, 0);
    Ref<ITovalundPluginNote> object(Wrap(note));
    for (const auto& c : cases) {
        PluginNoteProperties p{};
        // Each case reads the current values first, so only x and width change.
        object->GetProperties(&p);
        p.x = c.x;
        p.width = c.width;
        object->SetProperties(&p);
        EXPECT_EQ(note->x, c.keptX) << c.x << "/" << c.width;
        EXPECT_EQ(note->width, c.keptWidth) << c.x << "/" << c.width;
    }
}

TEST_F(NoteSlots, TwoChangesOfOneNoteInAGroupAreUndoneTogether) {
    auto note = Root(NoteKind::TAP, LongAttribute::N, 0);
    const std::string before = Dump();
    Ref<ITovalundPluginNote> object(Wrap(note));
    undo->BeginGroup();
    PluginNoteProperties p{};
    object->GetProperties(&p);
    p.tick = 480;
    object->SetProperties(&p);
    p.x = 8;
    object->SetProperties(&p);
    // Each SetProperties call adds its own undo record inside the open group.
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 2u) << "a record per call";
    undo->Commit();
    // One undo takes back both records of the group.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(NoteSlots, ATickChangedInsideALongNoteIsBackInOrderWhenTheGroupCloses) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    auto relay = Child(slide, NoteKind::SLIDE, LongAttribute::ST, 480, 0, 4);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 0, 4);
    const std::string before = Dump();
    Ref<ITovalundPluginNote> object(Wrap(relay));
    undo->BeginGroup();
    PluginNoteProperties p{};
    object->GetProperties(&p);
    // 1440 moves the relay past the end note at 960.
    p.tick = 1440;
    object->SetProperties(&p);
    EXPECT_EQ(slide->children.front(), relay) << "not re-sorted while the group is open";
    undo->Commit();
    // Commit re-sorts the children by tick, so the relay becomes last.
    EXPECT_EQ(slide->children.back(), relay);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(NoteSlots, ChildrenParentsAndRoots) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960);
    auto air = Child(end, NoteKind::AIR, LongAttribute::N, 960);
    Ref<ITovalundPluginNote> root;
    ASSERT_EQ(chart->GetNote(0, root.Out()), 1);
    EXPECT_EQ(root->GetChildCount(), 1);
    Ref<ITovalundPluginNote> child;
    // Indices outside 0 to count - 1 return 0, and so does a null output.
    EXPECT_EQ(root->GetChild(-1, child.Out()), 0);
    EXPECT_EQ(root->GetChild(1, child.Out()), 0);
    EXPECT_EQ(root->GetChild(0, nullptr), 0);
    ASSERT_EQ(root->GetChild(0, child.Out()), 1);
    EXPECT_EQ(child->GetId(), end->noteId);

    Ref<ITovalundPluginNote> leaf(Wrap(air));
    Ref<ITovalundPluginNote> up;
    ASSERT_EQ(leaf->GetParent(up.Out()), 1);
    EXPECT_EQ(up->GetId(), end->noteId);
    ASSERT_EQ(leaf->GetRoot(up.Out()), 1);
    EXPECT_EQ(up->GetId(), hold->noteId);
    EXPECT_EQ(root->GetParent(up.Out()), 0);
    // The root's root is the root itself.
    ASSERT_EQ(root->GetRoot(up.Out()), 1);
    EXPECT_EQ(up->GetId(), hold->noteId);

    // A parent that no longer exists.
    auto orphan = Make(NoteKind::AIR, LongAttribute::N, 0);
    {
        // gone is the parent's only owner here, so it is destroyed at the closing brace and
        // orphan's weak parent link expires.
        auto gone = Make(NoteKind::TAP, LongAttribute::N, 0);
        gone->AddChild(orphan);
    }
    Ref<ITovalundPluginNote> lost(Wrap(orphan));
    EXPECT_EQ(lost->GetParent(up.Out()), 0);
}

TEST_F(NoteSlots, AddingAndRemovingChildrenIsUndoneAndNeverMakesACycle) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960);
    const std::string before = Dump();
    Ref<ITovalundPluginNote> root(Wrap(hold));
    Ref<ITovalundPluginNote> last(Wrap(end));

    undo->BeginGroup();
    // A note never goes below itself or its own descendant.
    EXPECT_EQ(root->AddChild(root.Get()), 0);
    // end is below hold, so hanging hold under end would put a note below its own descendant.
    EXPECT_EQ(last->AddChild(root.Get()), 0);
    Ref<ITovalundPluginNote> air;
    // A new note; it is given the AIR kind and a tick before it is added.
    NewNote(air);
    PluginNoteProperties p{};
    air->GetProperties(&p);
    p.kind = NoteKind::AIR;
    p.tick = 960;
    air->SetProperties(&p);
    EXPECT_EQ(last->AddChild(air.Get()), 1);
    EXPECT_EQ(end->children.size(), 1u);
    // Not a child of this note: nothing happens, nothing is recorded.
    const size_t pending = doc.undoBuffer->PendingCount();
    EXPECT_EQ(root->RemoveChild(air.Get()), 0);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), pending);
    EXPECT_EQ(root->RemoveChild(last.Get()), 1);
    EXPECT_TRUE(hold->children.empty());
    EXPECT_EQ(root->AddChild(nullptr), 0);
    EXPECT_EQ(root->RemoveChild(nullptr), 0);
    undo->Commit();

    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);

    // A removed child still names its old parent; hanging that parent below it would loop the parent
    // links (a walk up to the root would never end).
    ASSERT_EQ(root->RemoveChild(last.Get()), 1);
    EXPECT_EQ(last->AddChild(root.Get()), 0);
    EXPECT_TRUE(hold->parent.expired());
    // The refused call leaves hold without a parent and keeps it out of end's children.
    EXPECT_TRUE(end->children.empty() || end->children[0] != hold);
}

TEST_F(NoteSlots, CopyFromTakesOnlyTheSameNoteAndUndoGivesBackTheWholeTree) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 3);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 3);
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480, 8);
    Ref<ITovalundPluginNote> object(Wrap(slide));
    Ref<ITovalundPluginNote> copy;
    // The clone is changed afterwards (x 9, child x 10) to give CopyFrom values that differ from
    // the slide's.
    ASSERT_EQ(object->Clone(copy.Out()), 1);
    PluginNoteProperties p{};
    Ref<ITovalundPluginNote> copyEnd;
    ASSERT_EQ(copy->GetChild(0, copyEnd.Out()), 1);
    copyEnd->GetProperties(&p);
    p.x = 10;
    copyEnd->SetProperties(&p);
    copy->GetProperties(&p);
    p.x = 9;
    copy->SetProperties(&p);
    // The clone belongs to no chart, so changing it does not show in the dump taken here.
    const std::string before = Dump();

    // Another note: nothing changes, but the record is left.
    Ref<ITovalundPluginNote> other(Wrap(tap));
    undo->BeginGroup();
    // A note with a different id changes nothing, yet one undo record is still added.
    object->CopyFrom(other.Get(), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    // With 1 as its second argument, the copy also reaches the child that has the same id.
    object->CopyFrom(copy.Get(), 1);
    undo->Commit();
    EXPECT_EQ(slide->x, 9);
    EXPECT_EQ(slide->children[0]->x, 10) << "the child of the same id is copied too";
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(NoteSlots, CopyToGivesTheValuesButKeepsIdAndPlace) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 6, 2);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 6, 2);
    end->timeline = 3;
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 480, 1);
    const int32_t tapId = tap->noteId;
    const std::string before = Dump();
    Ref<ITovalundPluginNote> from(Wrap(end));
    Ref<ITovalundPluginNote> to(Wrap(tap));
    undo->BeginGroup();
    // Values go to tap; the null call that follows is ignored.
    from->CopyTo(to.Get());
    from->CopyTo(nullptr);
    undo->Commit();
    EXPECT_EQ(tap->kind, NoteKind::HOLD);
    EXPECT_EQ(tap->longAttribute, LongAttribute::EN);
    EXPECT_EQ(tap->x, 6);
    EXPECT_EQ(tap->tick, 960);
    EXPECT_EQ(tap->timeline, 3);
    EXPECT_EQ(tap->noteId, tapId);
    // tap stays at its place in the chart's list, and keeps its id.
    EXPECT_EQ(doc.chart->notes[1], tap);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
}

TEST_F(NoteSlots, ACloneKeepsTheIdsAndBelongsToNoChartUntilAdded) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 3);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 3);
    // Cloning must not advance the id counter or add to the chart.
    const int32_t counter = doc.chart->nextId;
    Ref<ITovalundPluginNote> object(Wrap(slide));
    Ref<ITovalundPluginNote> copy;
    ASSERT_EQ(object->Clone(copy.Out()), 1);
    EXPECT_EQ(object->Clone(nullptr), 0);
    EXPECT_EQ(doc.chart->nextId, counter);
    EXPECT_EQ(doc.chart->notes.size(), 1u);
    undo->BeginGroup();
    // Adding the clone puts a separate object into the chart whose notes carry the same ids as the
    // original's.
    ASSERT_EQ(chart->AddNote(copy.Get()), 1);
    undo->Commit();
    ASSERT_EQ(doc.chart->notes.size(), 2u);
    EXPECT_NE(doc.chart->notes[0], doc.chart->notes[1]);
    EXPECT_EQ(doc.chart->notes[1]->noteId, slide->noteId);
    EXPECT_EQ(doc.chart->notes[1]->children[0]->noteId, slide->children[0]->noteId);
}

TEST_F(NoteSlots, MirrorAndShiftChildrenAreRecorded) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 3);
    auto end = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 4, 3);
    auto flick = Root(NoteKind::FLICK, LongAttribute::N, 0, 0, 4);
    flick->direction = NoteDirection::L;
    const std::string before = Dump();
    Ref<ITovalundPluginNote> object(Wrap(slide));
    Ref<ITovalundPluginNote> flickObject(Wrap(flick));

    undo->BeginGroup();
    object->Mirror(0);
    // Mirroring maps x to 16 - x - width, so x 2 with width 3 becomes 11.
    EXPECT_EQ(slide->x, 11);
    EXPECT_EQ(end->x, 4) << "the children stay without the recursive flag";
    // With 1, children are mirrored too. The slide goes back to 16 - 11 - 3 = 2, and the end goes
    // to 16 - 4 - 3 = 9.
    object->Mirror(1);
    EXPECT_EQ(slide->x, 2);
    EXPECT_EQ(end->x, 9);
    flickObject->Mirror(0);
    EXPECT_EQ(flick->x, 12);
    // Besides x (16 - 0 - 4 = 12), mirroring turns a left direction to the right.
    EXPECT_EQ(flick->direction, NoteDirection::R);
    undo->Commit();
    const std::string mirrored = Dump();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), mirrored);

    undo->BeginGroup();
    object->ShiftChildrenTick(480);
    undo->Commit();
    EXPECT_EQ(slide->tick, 0);
    // Only the children move: the root stays at 0 and the end goes from 960 to 1440.
    EXPECT_EQ(end->tick, 1440);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), mirrored);

    // Outside a group both stay and mark the document modified.
    doc.undoBuffer->MarkSavedPosition();
    object->ShiftChildrenTick(0);
    EXPECT_FALSE(doc.IsModified()) << "a shift by nothing changes nothing";
    object->Mirror(1);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
