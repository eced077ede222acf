#include "editor/CTovalundDoc.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/FakeServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A record that writes what ran into a shared log.
class LogAction : public UndoActionBase {
public:
    LogAction(std::vector<std::string>& log, int id) : log_(log), id_(id) {}
    bool Undo(CTovalundDoc&) override {
        log_.push_back(std::string("u").append(std::to_string(id_)));
        return true;
    }
    bool Redo(CTovalundDoc&) override {
        log_.push_back(std::string("r").append(std::to_string(id_)));
        return true;
    }

private:
    std::vector<std::string>& log_;
    int id_;
};

class UndoBufferTest : public ::testing::Test {
protected:
    UndoBufferTest() : doc(fakes.Services()) {}

    UndoBuffer& buffer() { return *doc.undoBuffer; }
    // One closed group holding `count` logging records.
    void Group(int count = 1) {
        buffer().BeginGroup();
        for (int i = 0; i < count; ++i) {
            buffer().Register(std::make_shared<LogAction>(log, nextRecord++));
        }
        EXPECT_TRUE(doc.CommitUndoGroup());
    }

    FakeServices fakes;
    CTovalundDoc doc;
    std::vector<std::string> log;
    int nextRecord = 1;
};

TEST_F(UndoBufferTest, NestedGroupsShareOnePendingList) {
    buffer().BeginGroup();
    buffer().BeginGroup();
    auto record = std::make_shared<LogAction>(log, 1);
    buffer().Register(record);
    buffer().Register(record); // registered once only
    EXPECT_FALSE(buffer().CloseUndoGroup());
    EXPECT_EQ(buffer().PendingCount(), 1u);
    EXPECT_TRUE(buffer().Groups().empty());
    EXPECT_TRUE(buffer().CloseUndoGroup());
    ASSERT_EQ(buffer().Groups().size(), 1u);
    EXPECT_EQ(buffer().Groups()[0].id, 1u);
    EXPECT_EQ(buffer().Groups()[0].actions.size(), 1u);
    EXPECT_FALSE(buffer().CloseUndoGroup()); // nothing open any more
}

TEST_F(UndoBufferTest, RecordsOutsideAGroupAreNotKept) {
    auto record = std::make_shared<LogAction>(log, 1);
    buffer().Register(record);
    EXPECT_FALSE(record->registered);
    EXPECT_FALSE(buffer().HasPendingChanges());
    // A begin after a finished group starts from an empty list.
    Group(2);
    buffer().BeginGroup();
    EXPECT_FALSE(buffer().HasPendingChanges());
    EXPECT_TRUE(buffer().CloseUndoGroup());
}

TEST_F(UndoBufferTest, StepsRunRecordsInReverseAndInOrder) {
    Group(3);
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    EXPECT_EQ(log, (std::vector<std::string>{"u3", "u2", "u1"}));
    EXPECT_FALSE(doc.undoBuffer->UndoStep());
    log.clear();
    ASSERT_TRUE(doc.undoBuffer->RedoStep());
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_FALSE(doc.undoBuffer->RedoStep());
}

TEST_F(UndoBufferTest, EmptyOutermostCloseKeepsTheRedoHistory) {
    Group();
    Group();
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    const uint32_t next = buffer().NextGroupId();
    buffer().BeginGroup();
    EXPECT_TRUE(doc.CommitUndoGroup());
    EXPECT_EQ(buffer().NextGroupId(), next);
    EXPECT_TRUE(buffer().CanRedo());
    EXPECT_TRUE(doc.undoBuffer->RedoStep());
}

TEST_F(UndoBufferTest, ANewGroupDiscardsTheUndoneOnes) {
    Group();
    Group();
    Group();
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    Group();
    ASSERT_EQ(buffer().Groups().size(), 2u);
    EXPECT_EQ(buffer().Groups()[0].id, 1u);
    EXPECT_EQ(buffer().Groups()[1].id, 4u);
    EXPECT_FALSE(doc.undoBuffer->RedoStep());
}

TEST_F(UndoBufferTest, KeepsAtMost2047Groups) {
    for (int i = 0; i < 2048; ++i) {
        Group();
    }
    EXPECT_EQ(buffer().Groups().size(), 2047u);
    EXPECT_EQ(buffer().Groups().front().id, 2u);
    EXPECT_EQ(buffer().Groups().back().id, 2048u);
    Group();
    EXPECT_EQ(buffer().Groups().size(), 2047u);
    EXPECT_EQ(buffer().Groups().front().id, 3u);
    // Undoing everything stops at the oldest group kept.
    int steps = 0;
    while (doc.undoBuffer->UndoStep()) {
        ++steps;
    }
    EXPECT_EQ(steps, 2047);
    EXPECT_EQ(buffer().CurrentGroupId(), 0u);
}

TEST_F(UndoBufferTest, ModifiedFlagFollowsTheSavedPosition) {
    EXPECT_FALSE(doc.IsModified());
    Group();
    Group();
    Group();
    EXPECT_TRUE(doc.IsModified());
    buffer().MarkSavedPosition(); // saved at group 3
    EXPECT_FALSE(doc.IsModified());

    struct Step {
        bool undo;
        uint32_t current;
        bool modified;
    };
    const Step steps[] = {
        {true, 2, true}, {false, 3, false}, {true, 2, true}, {true, 1, true}, {true, 0, true},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(s.undo ? doc.undoBuffer->UndoStep() : doc.undoBuffer->RedoStep());
        EXPECT_EQ(buffer().CurrentGroupId(), s.current);
        EXPECT_EQ(doc.IsModified(), s.modified) << "at group " << s.current;
    }
    // Saved while everything is undone: saved id 0; going forward makes the document modified.
    buffer().MarkSavedPosition();
    EXPECT_EQ(buffer().SavedGroupId(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.undoBuffer->UndoStep());
    ASSERT_TRUE(doc.undoBuffer->RedoStep());
    EXPECT_TRUE(doc.IsModified());
    // The frame title follows every change of the flag.
    EXPECT_GT(fakes.app.titleUpdates, 0);
}

// The chart on screen differs from the saved one as soon as an open group holds a change: the document
// counts as modified from then on (the title shows it, the question to save counts the change), and
// again as the history says once the group is closed or rolled back. A save while the group holds its
// change wrote the change: until the next save the chart counts as modified, whatever becomes of the
// group.
TEST_F(UndoBufferTest, AChangeInAnOpenGroupMarksTheDocumentModifiedAtOnce) {
    enum End { Commit, CancelAll, CancelInnermost, CommitInnerAfterRollBack };
    const struct {
        const char* name;
        bool savedWhileOpen;
        End end;
        bool modifiedAfter;
    } cases[] = {
        {"committed", false, Commit, true},
        {"cancelled, every level", false, CancelAll, false},
        {"cancelled, the one level", false, CancelInnermost, false},
        {"an inner level rolled back, the outer change kept", false, CommitInnerAfterRollBack, true},
        {"saved while open, then committed", true, Commit, true},
        {"saved while open, then cancelled", true, CancelAll, true},
        {"saved while open, then the level cancelled", true, CancelInnermost, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        buffer().MarkSavedPosition();
        ASSERT_FALSE(doc.IsModified());
        buffer().BeginGroup();
        EXPECT_FALSE(doc.IsModified()) << "an open group without a change";
        const int titles = fakes.app.titleUpdates;
        buffer().Register(std::make_shared<LogAction>(log, nextRecord++));
        EXPECT_TRUE(doc.IsModified()) << "a change in the open group";
        EXPECT_GT(fakes.app.titleUpdates, titles) << "the title follows";
        if (c.savedWhileOpen) {
            buffer().MarkSavedPosition();
            EXPECT_TRUE(doc.IsModified()) << "the group still holds its change";
        }
        switch (c.end) {
        case Commit:
            EXPECT_TRUE(doc.CommitUndoGroup());
            break;
        case CancelAll:
            EXPECT_TRUE(buffer().CancelGroup());
            break;
        case CancelInnermost:
            EXPECT_TRUE(doc.CancelUndoGroup());
            break;
        case CommitInnerAfterRollBack:
            buffer().BeginGroup();
            buffer().Register(std::make_shared<LogAction>(log, nextRecord++));
            EXPECT_TRUE(doc.CancelUndoGroup());
            EXPECT_TRUE(doc.IsModified()) << "the outer level's change stays";
            EXPECT_TRUE(doc.CommitUndoGroup());
            break;
        }
        EXPECT_EQ(buffer().GroupDepth(), 0);
        EXPECT_EQ(doc.IsModified(), c.modifiedAfter);
    }
}

TEST_F(UndoBufferTest, BookmarkEditsKeepTheDocumentModifiedUntilSaved) {
    Group();
    buffer().MarkSavedPosition();
    ChuniChartBookmark mark;
    mark.id[0] = 7;
    mark.tick = 480;
    EXPECT_TRUE(doc.SetBookmark(mark));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.undoBuffer->RedoStep());
    EXPECT_TRUE(doc.IsModified()); // back at the saved group, still modified
    buffer().MarkSavedPosition();
    EXPECT_FALSE(buffer().IsForcedModified());
    EXPECT_FALSE(doc.IsModified());
    // Also with no groups at all.
    CTovalundDoc fresh;
    fresh.RemoveBookmark(mark); // nothing to remove: still marks the document modified
    EXPECT_TRUE(fresh.IsModified());
    fresh.undoBuffer->MarkSavedPosition();
    EXPECT_FALSE(fresh.IsModified());
}

TEST_F(UndoBufferTest, StepsNeedAnOwner) {
    UndoBuffer lone;
    lone.BeginGroup();
    lone.Register(std::make_shared<LogAction>(log, 1));
    EXPECT_TRUE(lone.CloseUndoGroup());
    EXPECT_FALSE(lone.UndoStep());
    EXPECT_TRUE(log.empty());
}

TEST_F(UndoBufferTest, CommitHintsOnlyWithRecordsAndAlwaysSortsEvents) {
    FakeView view;
    doc.AddView(&view);
    // Events out of order, as edits inside a group leave them.
    for (int32_t tick : {960, 0, 480}) {
        auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
        e->tick = tick;
        e->bpm = 120;
        doc.chart->bpmEvents.push_back(e);
    }
    auto note = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    note->noteId = 5;

    buffer().BeginGroup();
    auto record = buffer().NotePropertyRecord(note);
    EXPECT_TRUE(doc.CommitUndoGroup());
    EXPECT_TRUE(view.hints.empty());
    ASSERT_EQ(doc.chart->bpmEvents.size(), 3u);
    EXPECT_EQ(doc.chart->bpmEvents[0]->tick, 0);
    EXPECT_EQ(doc.chart->bpmEvents[2]->tick, 960);

    // An inner commit with records already hints; the per-group records stay until the outermost level
    // closes, also after an empty group.
    buffer().BeginGroup();
    buffer().BeginGroup();
    EXPECT_NE(buffer().NotePropertyRecord(note), record);
    record = buffer().NotePropertyRecord(note);
    buffer().Register(std::make_shared<LogAction>(log, 1));
    EXPECT_FALSE(doc.CommitUndoGroup());
    EXPECT_EQ(view.hints, (std::vector<int32_t>{UPDATE_HINT_CHART_CHANGED}));
    EXPECT_EQ(buffer().NotePropertyRecord(note), record);
    EXPECT_TRUE(doc.CommitUndoGroup());
    EXPECT_EQ(view.hints.size(), 2u);
    buffer().BeginGroup();
    EXPECT_NE(buffer().NotePropertyRecord(note), record);
    EXPECT_TRUE(buffer().CloseUndoGroup());
    doc.RemoveView(&view);
}

TEST_F(UndoBufferTest, TheBuffersCancelRollsBackEveryLevelAndLeavesNoGroup) {
    EXPECT_FALSE(buffer().CancelGroup());
    Group();
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 10));
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 11));
    log.clear();
    EXPECT_TRUE(buffer().CancelGroup());
    EXPECT_EQ(log, (std::vector<std::string>{"u11", "u10"}));
    EXPECT_EQ(buffer().GroupDepth(), 0);
    EXPECT_FALSE(buffer().HasPendingChanges());
    EXPECT_EQ(buffer().Groups().size(), 1u);
    EXPECT_FALSE(doc.CommitUndoGroup());
}

// A cancel inside another's open group (a gesture the user cancels while a plug-in's group is open)
// takes back the innermost level only; the group around it goes on and closes as one step.
TEST_F(UndoBufferTest, TheDocumentsCancelRollsBackTheInnermostLevelOnly) {
    EXPECT_FALSE(doc.CancelUndoGroup());
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 1));
    buffer().Register(std::make_shared<LogAction>(log, 2));
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 3));
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 4));
    EXPECT_FALSE(doc.CommitUndoGroup()); // the innermost level's record joins the level around it
    EXPECT_TRUE(doc.CancelUndoGroup());
    EXPECT_EQ(log, (std::vector<std::string>{"u4", "u3"}));
    EXPECT_EQ(buffer().GroupDepth(), 1);
    EXPECT_EQ(buffer().PendingCount(), 2u);
    buffer().Register(std::make_shared<LogAction>(log, 5));
    EXPECT_TRUE(doc.CommitUndoGroup());
    ASSERT_EQ(buffer().Groups().size(), 1u);
    log.clear();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(log, (std::vector<std::string>{"u5", "u2", "u1"}));

    // With one level open it is the whole group.
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 6));
    log.clear();
    EXPECT_TRUE(doc.CancelUndoGroup());
    EXPECT_EQ(log, (std::vector<std::string>{"u6"}));
    EXPECT_EQ(buffer().GroupDepth(), 0);
    EXPECT_EQ(buffer().Groups().size(), 1u);
}

// A gesture that finds at its end that its edit cannot stand takes the edit back and leaves its level
// for the view's commit, which then closes that level and no other.
TEST_F(UndoBufferTest, ARolledBackLevelStaysOpenForItsCommit) {
    EXPECT_FALSE(doc.RollBackUndoGroup());
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 1));
    buffer().BeginGroup();
    buffer().Register(std::make_shared<LogAction>(log, 2));
    EXPECT_TRUE(doc.RollBackUndoGroup());
    EXPECT_EQ(log, (std::vector<std::string>{"u2"}));
    EXPECT_EQ(buffer().GroupDepth(), 2);
    EXPECT_EQ(buffer().PendingCount(), 1u);
    EXPECT_FALSE(doc.CommitUndoGroup()); // the gesture's level
    EXPECT_EQ(buffer().GroupDepth(), 1);
    EXPECT_TRUE(doc.CommitUndoGroup());
    ASSERT_EQ(buffer().Groups().size(), 1u);
    EXPECT_EQ(buffer().Groups()[0].actions.size(), 1u);
}

TEST_F(UndoBufferTest, RecordsJoinAClosedGroupOnlyWhileItIsTheNewestAndCurrentStep) {
    Group();
    const std::vector<UndoActionPtr> late{std::make_shared<LogAction>(log, 90)};
    EXPECT_FALSE(buffer().AppendToGroup(0, late));
    Group();
    EXPECT_FALSE(buffer().AppendToGroup(1, late)) << "not the newest";
    buffer().MarkSavedPosition();
    buffer().BeginGroup();
    EXPECT_FALSE(buffer().AppendToGroup(2, late)) << "a group is open";
    EXPECT_TRUE(doc.CommitUndoGroup()); // empty: no step
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(buffer().AppendToGroup(2, late));
    EXPECT_TRUE(doc.IsModified()) << "the saved step changed";
    EXPECT_EQ(buffer().Groups().back().actions.size(), 2u);
    log.clear();
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(log, (std::vector<std::string>{"u90", "u2"}));
    EXPECT_FALSE(buffer().AppendToGroup(2, late)) << "undone";
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(log.back(), "r90");
}

// A step whose note was moved by a change that kept no record: Undo and Redo find it elsewhere and take
// nothing; the step leaves the history with the steps beyond it (the older ones for Undo, the newer ones
// for Redo), and the saved position still tells whether the chart is the saved one, at the place the
// history stands and at those it can still reach.
TEST_F(UndoBufferTest, AStepWhoseNoteMovedWithoutARecordLeavesTheHistoryWithTheStepsBeyondIt) {
    const struct {
        const char* name;
        int undoneBeforeSave; // steps undone before the save (-1: no save)
        std::function<void(CTovalundDoc&, const ChuniNotePtr& a, const ChuniNotePtr& b)> move;
        bool undo;                   // the step tried
        size_t stepsLeft;            // steps the history keeps
        bool modifiedAfter;          // right after the refused step
        bool modifiedBackAtTheStart; // after a new step undone again
    } cases[] = {
        {"Undo, saved at the newest step", 0,
         [](CTovalundDoc& d, const ChuniNotePtr& a, const ChuniNotePtr& b) {
             d.chart->DetachNote(b);
             a->AddChild(b);
         },
         true, 0, false, false},
        {"Undo, never saved", -1,
         [](CTovalundDoc& d, const ChuniNotePtr& a, const ChuniNotePtr& b) {
             d.chart->DetachNote(b);
             a->AddChild(b);
         },
         true, 0, true, true},
        {"Redo, saved with both steps undone", 2,
         [](CTovalundDoc& d, const ChuniNotePtr& a, const ChuniNotePtr&) { d.chart->AddNote(a); }, false, 0,
         false, false},
        {"Redo of the second step, saved after the first", 1,
         [](CTovalundDoc& d, const ChuniNotePtr& a, const ChuniNotePtr& b) {
             d.chart->DetachNote(a);
             d.chart->AddNote(b);
         },
         false, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        auto place = [this](int32_t lane) {
            doc.undoBuffer->BeginGroup();
            ChuniNotePtr n =
                doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, lane, 4, 480, 0, 0, nullptr);
            doc.CommitUndoGroup();
            return n;
        };
        const ChuniNotePtr a = place(0);
        const ChuniNotePtr b = place(8);
        for (int i = 0; i < c.undoneBeforeSave; ++i) {
            ASSERT_TRUE(doc.UndoAndRefresh());
        }
        if (c.undoneBeforeSave >= 0) {
            buffer().MarkSavedPosition();
        }
        c.move(doc, a, b);
        const std::string moved = DumpChart(*doc.chart);

        EXPECT_FALSE(c.undo ? doc.UndoAndRefresh() : doc.RedoAndRefresh());
        EXPECT_EQ(DumpChart(*doc.chart), moved) << "nothing taken";
        EXPECT_EQ(buffer().Groups().size(), c.stepsLeft);
        EXPECT_EQ(c.undo ? buffer().CanUndo() : buffer().CanRedo(), false);
        EXPECT_EQ(doc.IsModified(), c.modifiedAfter);
        // Back to where the history now begins, through a new step undone.
        while (doc.UndoAndRefresh()) {
        }
        place(12);
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(doc.IsModified(), c.modifiedBackAtTheStart);
    }
}

} // namespace

namespace {

// Undoing or redoing a piece's values marks its parent for a re-sort when the piece is of a long kind,
// the reader's raw AIR-CRUSH code 12 included; the undo and redo commands then put the pieces back in
// tick order.
TEST(NotePropertyRecord, MarksTheParentOfLongKindPiecesOnly) {
    CTovalundDoc doc;
    const std::pair<int32_t, bool> kinds[] = {{0, false}, {1, false},  {2, false}, {3, false},  {4, false},
                                              {5, true},  {6, true},   {7, false}, {8, true},   {9, true},
                                              {10, true}, {11, false}, {12, true}, {13, false}, {-1, false}};
    for (const auto& [kind, marks] : kinds) {
        auto parent = MakeNote(kind, LongAttribute::BG, 0);
        auto piece = MakeNote(kind, LongAttribute::LC, 480);
        parent->AddChild(piece);
        UndoActionNoteProperty record;
        record.CaptureBefore(piece);
        piece->tick = 960;
        record.CaptureAfter(*piece);
        record.Undo(doc);
        EXPECT_EQ(piece->tick, 480);
        EXPECT_EQ((parent->workFlags & ChuniNote::kWorkFlagResortChildren) != 0, marks)
            << "undo, kind " << kind;
        parent->workFlags = 0;
        record.Redo(doc);
        EXPECT_EQ((parent->workFlags & ChuniNote::kWorkFlagResortChildren) != 0, marks)
            << "redo, kind " << kind;
    }
}

} // namespace

namespace {

// The per-group records end with the group, whoever ends it: a group closed or cancelled by the undo
// buffer itself (as the plug-in host does) leaves nothing behind that would swallow a later change of the
// same object. Each case changes one object to a value and reads it back.
struct MergedObject {
    const char* what;
    std::function<void(EditorFixture&, int)> change;
    std::function<int(EditorFixture&)> value;
};

void PrintTo(const MergedObject& object, std::ostream* out) {
    *out << object.what;
}

class GroupRecords : public EditorFixture, public ::testing::WithParamInterface<MergedObject> {};

ChuniNotePtr FirstRoot(EditorFixture& f) {
    return f.doc.chart->notes.front();
}

const MergedObject kMergedObjects[] = {
    {"note",
     [](EditorFixture& f, int v) {
         f.doc.MoveNote(FirstRoot(f), v, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED,
                        false);
     },
     [](EditorFixture& f) { return FirstRoot(f)->x; }},
    {"BPM change",
     [](EditorFixture& f, int v) { f.doc.ModifyBpmChange(f.doc.chart->bpmEvents.front(), 0, 100.0 + v); },
     [](EditorFixture& f) { return static_cast<int>(f.doc.chart->bpmEvents.front()->bpm - 100.0); }},
    {"timeline speed",
     [](EditorFixture& f, int v) {
         const auto& e = f.doc.chart->timelineEvents.front();
         f.doc.ModifyTimelineSpeed(e, e->tick, v, e->timeline);
     },
     [](EditorFixture& f) { return static_cast<int>(f.doc.chart->timelineEvents.front()->speed); }},
    {"note speed",
     [](EditorFixture& f, int v) {
         f.doc.ModifyNoteSpeedModifier(f.doc.chart->noteSpeedEvents.front(), 0, v);
     },
     [](EditorFixture& f) { return static_cast<int>(f.doc.chart->noteSpeedEvents.front()->speed); }},
};

TEST_P(GroupRecords, AGroupClosedByTheBufferLeavesTheNextChangeToTheNextGroup) {
    const MergedObject& object = GetParam();
    Root(NoteKind::TAP, LongAttribute::N, 480, 1, 4);
    ASSERT_TRUE(doc.SetNoteSpeedModifier(0, 1.0));
    GetParam().change(*this, 1);
    ASSERT_EQ(object.value(*this), 1);

    UndoBuffer& buffer = *doc.undoBuffer;
    buffer.BeginGroup();
    object.change(*this, 3);
    object.change(*this, 5);
    ASSERT_TRUE(buffer.CloseUndoGroup());
    buffer.MarkSavedPosition();
    ASSERT_FALSE(doc.IsModified());

    buffer.BeginGroup();
    object.change(*this, 7);
    EXPECT_EQ(buffer.PendingCount(), 1u);
    ASSERT_TRUE(buffer.CloseUndoGroup());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(buffer.Groups().size(), 2u);

    // A group rolled back by the buffer ends its records too.
    buffer.BeginGroup();
    object.change(*this, 9);
    ASSERT_TRUE(buffer.CancelGroup());
    EXPECT_EQ(object.value(*this), 7);
    buffer.BeginGroup();
    object.change(*this, 11);
    EXPECT_EQ(buffer.PendingCount(), 1u);
    ASSERT_TRUE(buffer.CloseUndoGroup());

    // Each step comes back on its own.
    for (int expected : {7, 5, 1}) {
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(object.value(*this), expected);
    }
    EXPECT_FALSE(doc.UndoAndRefresh());
    for (int expected : {5, 7, 11}) {
        ASSERT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(object.value(*this), expected);
    }
}

// A change inside a level opened within the group gets a record of its own, so that cancelling that
// level takes back its change and no other.
TEST_P(GroupRecords, ACancelledInnerLevelTakesBackItsOwnChangeOnly) {
    const MergedObject& object = GetParam();
    Root(NoteKind::TAP, LongAttribute::N, 480, 1, 4);
    ASSERT_TRUE(doc.SetNoteSpeedModifier(0, 1.0));
    object.change(*this, 1);
    UndoBuffer& buffer = *doc.undoBuffer;
    buffer.BeginGroup();
    object.change(*this, 3);
    buffer.BeginGroup();
    object.change(*this, 5);
    ASSERT_TRUE(doc.CancelUndoGroup());
    EXPECT_EQ(object.value(*this), 3);
    object.change(*this, 7);
    ASSERT_TRUE(doc.CommitUndoGroup());
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(object.value(*this), 1);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(object.value(*this), 7);
}

INSTANTIATE_TEST_SUITE_P(EachMergedKind, GroupRecords, ::testing::ValuesIn(kMergedObjects),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace

// The record of where roots taken out of the list stood puts them back there on undo, and moves them to the
// list's end (the first taken out last) on redo: in one pass over the list when the roots stand where its
// records leave them, by looking them up when they do not.
TEST(RootPlaces, UndoPutsRootsBackInTheirPlacesWhereverTheyStand) {
    FakeServices fakes;
    CTovalundDoc doc(fakes.Services());
    ChuniNoteList all;
    for (int i = 0; i < 6; ++i) {
        all.push_back(MakeNote(NoteKind::TAP, LongAttribute::N, 480 * i));
        all.back()->noteId = i; // A..F as 0..5
    }
    auto ids = [&doc] {
        std::string out;
        for (const auto& n : doc.chart->notes) {
            out += static_cast<char>('A' + n->noteId);
        }
        return out;
    };
    auto at = [&all](const char* letters) {
        ChuniNoteList list;
        for (const char* c = letters; *c != '\0'; ++c) {
            list.push_back(all[static_cast<size_t>(*c - 'A')]);
        }
        return list;
    };
    // B and D leave ABCDEF, B first.
    UndoActionRootPlaces record;
    record.Add(all[1]);
    record.Add(all[3]);
    record.TakePlaces(at("ABCDEF"));

    const struct {
        const char* before;
        const char* afterUndo;
    } undoCases[] = {
        {"ACEFDB", "ABCDEF"},   // as the records leave them: D, then B, appended
        {"ACEFBD", "ABCDEF"},   // in another order
        {"ACEFDBG", "ABCDEFG"}, // with another root after them
        {"DACEFB", "ABCDEF"},   // one of them elsewhere
    };
    all.push_back(MakeNote(NoteKind::TAP, LongAttribute::N, 9600));
    all.back()->noteId = 6; // G
    for (const auto& c : undoCases) {
        SCOPED_TRACE(c.before);
        doc.chart->notes = at(c.before);
        record.Undo(doc);
        EXPECT_EQ(ids(), c.afterUndo);
    }
    const struct {
        const char* before;
        const char* afterRedo;
    } redoCases[] = {
        {"ABCDEF", "ACEFDB"}, // at their places: D, then B, at the end, where the records take them from
        {"BACDEF", "ACEFDB"}, // B elsewhere
    };
    for (const auto& c : redoCases) {
        SCOPED_TRACE(c.before);
        doc.chart->notes = at(c.before);
        record.Redo(doc);
        EXPECT_EQ(ids(), c.afterRedo);
    }
}
