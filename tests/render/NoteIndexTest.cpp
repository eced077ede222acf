// The renderer's note index follows every change of the chart, also the changes no update hint tells the
// view about: a cancelled gesture, undo and redo steps taken through the undo buffer alone.

#include "tests/render/RenderFixture.h"

#include <QColor>

#include <functional>

namespace {

// A TAP that an edit sends far beyond the view and back. The index must then place it where it is: a
// stale index leaves it out of the frames and hit tests at its place.
class NoteIndex : public RendererFixture {
protected:
    static constexpr int32_t kHome = 200;
    static constexpr int32_t kAway = 100000;

    void SetUp() override {
        RendererFixture::SetUp();
        state->zoomLevel = 5; // one DIP a tick, 600 ticks on screen
        auto made = MakeNote(NoteKind::TAP, LongAttribute::N, kHome, 4, 4);
        made->noteId = doc.chart->DrawId();
        tap = Add(made);
    }

    // Scrolls the view so that the tick lies in it, then hit-tests the middle of the TAP's head there.
    bool HitAt(int32_t tick) {
        state->scrollTick = tick - 200;
        const ChartViewLayout l = Layout();
        const ChartHitInfo hit =
            renderer.HitTest(l.LaneToX(6.0), l.TickToY(tick), NoteKindFilter(), 0, false);
        return hit.kind == CHART_HIT_NOTE && hit.object == tap;
    }

    // Scrolls the same way and tells whether a frame shows the TAP's colour at the head's place.
    bool DrawnAt(int32_t tick) {
        state->scrollTick = tick - 200;
        const ChartViewLayout l = Layout();
        const QColor c = Frame().pixelColor(l.LaneToX(4.0) + 3, l.TickToY(tick) + 2);
        return c == QColor(204, 0, 0);
    }

    // The note moves away inside an open group; the view repaints while the gesture runs (as it does for
    // the editing hint), so the index holds the note at its new place.
    void MoveAwayInGroup() {
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.MoveNote(tap, NOTE_VALUE_UNCHANGED, kAway, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED,
                                 false));
        renderer.InvalidateNoteIndex();
        ASSERT_TRUE(HitAt(kAway));
        ASSERT_FALSE(HitAt(kHome));
    }

    ChuniNotePtr tap;
};

TEST_F(NoteIndex, ACancelledMoveIsDrawnAndHitAtTheOldPlace) {
    ASSERT_TRUE(HitAt(kHome));
    ASSERT_TRUE(DrawnAt(kHome));
    ASSERT_NO_FATAL_FAILURE(MoveAwayInGroup());
    ASSERT_TRUE(doc.CancelUndoGroup()); // no hint: the caller only repaints
    EXPECT_EQ(tap->tick, kHome);
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_TRUE(DrawnAt(kHome));
    EXPECT_FALSE(HitAt(kAway));
}

TEST_F(NoteIndex, UndoAndRedoStepsOfTheBufferAloneMoveTheNoteInTheIndex) {
    ASSERT_NO_FATAL_FAILURE(MoveAwayInGroup());
    ASSERT_TRUE(doc.undoBuffer->CloseUndoGroup());

    // Undo and redo as the plug-in interface steps them: no hint reaches the view.
    ASSERT_TRUE(doc.undoBuffer->UndoStep());
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_TRUE(DrawnAt(kHome));
    EXPECT_FALSE(HitAt(kAway));

    renderer.InvalidateNoteIndex(); // a later repaint for a hint: the index holds the note at home
    ASSERT_TRUE(HitAt(kHome));
    ASSERT_TRUE(doc.undoBuffer->RedoStep());
    EXPECT_TRUE(HitAt(kAway));
    EXPECT_TRUE(DrawnAt(kAway));
    EXPECT_FALSE(HitAt(kHome));
}

TEST_F(NoteIndex, EveryChangeOfOneNoteInAGroupIsSeen) {
    ASSERT_NO_FATAL_FAILURE(MoveAwayInGroup());
    // The same note again: its record is already in the group, the change is a change all the same.
    ASSERT_TRUE(
        doc.MoveNote(tap, NOTE_VALUE_UNCHANGED, kHome, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, false));
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_FALSE(HitAt(kAway));
    EXPECT_TRUE(doc.CommitUndoGroup());
}

// Edits of a few notes, their undo and redo are followed by the index without building it again from the
// whole chart; a new chart and a change announced past the undo buffer are not, and build it again.
TEST_F(NoteIndex, EditsOfAFewNotesAreFollowedAndOnlyUnknownChangesRebuild) {
    for (int32_t i = 0; i < 40; ++i) {
        auto other = MakeNote(NoteKind::TAP, LongAttribute::N, 1000 + i * 480, i % 12, 2);
        other->noteId = doc.chart->DrawId();
        Add(other);
    }
    ASSERT_TRUE(HitAt(kHome));
    const int32_t builds = renderer.NoteIndexBuilds();
    auto edit = [&](const std::function<void()>& change) {
        doc.undoBuffer->BeginGroup();
        change();
        doc.CommitUndoGroup();
    };

    edit([&] {
        doc.MoveNote(tap, NOTE_VALUE_UNCHANGED, kAway, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, false);
    });
    EXPECT_TRUE(HitAt(kAway));
    EXPECT_FALSE(HitAt(kHome));
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_TRUE(DrawnAt(kHome));
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_TRUE(HitAt(kAway));
    edit([&] { doc.DeleteObjects({tap}); });
    EXPECT_FALSE(HitAt(kAway));
    edit([&] { tap = doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4, 4, kHome, 0, 0, nullptr); });
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_TRUE(DrawnAt(kHome));
    EXPECT_EQ(renderer.NoteIndexBuilds(), builds);

    doc.chart->MarkEdited(); // a change of unknown extent
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_EQ(renderer.NoteIndexBuilds(), builds + 1);

    auto replaced = ChuniChart::Create();
    replaced->AddNote(tap);
    doc.chart = replaced;
    EXPECT_TRUE(HitAt(kHome));
    EXPECT_EQ(renderer.NoteIndexBuilds(), builds + 2);
}

TEST_F(NoteIndex, AnEditOutsideAnyGroupIsSeenToo) {
    ASSERT_TRUE(HitAt(kHome));
    // Not recorded, but a change all the same.
    ASSERT_TRUE(
        doc.MoveNote(tap, NOTE_VALUE_UNCHANGED, kAway, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, false));
    EXPECT_TRUE(HitAt(kAway));
    EXPECT_FALSE(HitAt(kHome));
}

} // namespace
