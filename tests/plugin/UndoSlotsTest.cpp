// The context, document and undo-buffer objects: groups, history steps and what the context tells of
// the view.

#include "tests/plugin/PluginTestSupport.h"

namespace {

using UndoSlots = PluginHostFixture;

// Moves the first root note one tick later through its note object.
void Nudge(ITovalundPluginChart* chart) {
    Ref<ITovalundPluginNote> note;
    // ASSERT_EQ inside a void helper returns only from Nudge, so a failed lookup leaves the
    // calling test running with the note unchanged.
    ASSERT_EQ(chart->GetNote(0, note.Out()), 1);
    PluginNoteProperties p{};
    // The properties are read and written back whole, so the tick is the only field that differs
    // after the call.
    note->GetProperties(&p);
    ++p.tick;
    note->SetProperties(&p);
}

TEST_F(UndoSlots, NestedGroupsCloseAtTheOutermostCommit) {
    Root(NoteKind::TAP, LongAttribute::N, 0);
    EXPECT_EQ(undo->IsInGroup(), 0);
    EXPECT_EQ(undo->BeginGroup(), 1);
    EXPECT_EQ(undo->BeginGroup(), 1);
    Nudge(chart.Get());
    EXPECT_EQ(undo->Commit(), 0) << "an outer level is still open";
    EXPECT_EQ(undo->IsInGroup(), 1);
    // The nudge waits as one pending change in the still-open outer level; only the outermost
    // Commit turns it into a history group.
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 1u);
    EXPECT_EQ(undo->Commit(), 1);
    EXPECT_EQ(undo->IsInGroup(), 0);
    EXPECT_EQ(doc.undoBuffer->Groups().size(), 1u);
    EXPECT_EQ(undo->Commit(), 0) << "no group open";
}

TEST_F(UndoSlots, AnEmptyGroupAddsNoStep) {
    EXPECT_EQ(undo->CanUndo(), 0);
    undo->BeginGroup();
    // Commit answers 1 once the level closes even with nothing recorded, yet no undo step appears
    // and the document stays unmodified.
    EXPECT_EQ(undo->Commit(), 1);
    EXPECT_EQ(undo->CanUndo(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(UndoSlots, CancelPutsTheOldValuesBackAndClosesEveryLevel) {
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 0);
    const std::string before = Dump();
    EXPECT_EQ(undo->Cancel(), 0) << "no group open";
    undo->BeginGroup();
    undo->BeginGroup();
    Nudge(chart.Get());
    Nudge(chart.Get());
    // Two nudges from tick 0 give tick 2; the Cancel below must roll back both across both open
    // levels.
    EXPECT_EQ(tap->tick, 2);
    EXPECT_EQ(undo->Cancel(), 1);
    EXPECT_EQ(undo->IsInGroup(), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(undo->CanUndo(), 0);
}

TEST_F(UndoSlots, UndoAndRedoStepThroughClosedGroups) {
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 0);
    EXPECT_EQ(undo->Undo(), 0);
    EXPECT_EQ(undo->Redo(), 0);
    undo->BeginGroup();
    Nudge(chart.Get());
    undo->Commit();
    EXPECT_EQ(undo->CanUndo(), 1);
    EXPECT_EQ(undo->CanRedo(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(undo->Undo(), 1);
    EXPECT_EQ(tap->tick, 0);
    EXPECT_EQ(undo->CanUndo(), 0);
    EXPECT_EQ(undo->CanRedo(), 1);
    // Undoing the only step returns the history to its saved position, so the modified flag clears
    // again.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(undo->Redo(), 1);
    EXPECT_EQ(tap->tick, 1);
    // This undo leaves one step redoable, which the group committed below then discards.
    EXPECT_EQ(undo->Undo(), 1);

    // A new group drops the undone one.
    undo->BeginGroup();
    Nudge(chart.Get());
    Nudge(chart.Get());
    undo->Commit();
    EXPECT_EQ(undo->CanRedo(), 0);
    EXPECT_EQ(doc.undoBuffer->Groups().size(), 1u);
    // Tick 2 shows the new group's two nudges started from the undone state at 0, not from the
    // redone tick 1.
    EXPECT_EQ(tap->tick, 2);
}

TEST_F(UndoSlots, UndoPutsAnEventBackInTickOrder) {
    auto late = ChuniChartObject::create<ChuniChartEventBPMChange>();
    late->tick = 3840;
    late->bpm = 200.0;
    late->objectId = doc.chart->DrawId();
    // The later event is added straight to the chart, so the removal below is the only step in the
    // history.
    doc.chart->AddBPMChange(late);
    Ref<ITovalundPluginEventBpm> first;
    ASSERT_EQ(chart->GetBpm(0, first.Out()), 1);
    undo->BeginGroup();
    chart->RemoveEvent(first.Get());
    undo->Commit();
    EXPECT_EQ(undo->Undo(), 1);
    // Two events with tick 0 first show the undone removal inserted the event before the one at
    // 3840 instead of appending it.
    ASSERT_EQ(doc.chart->bpmEvents.size(), 2u);
    EXPECT_EQ(doc.chart->bpmEvents[0]->tick, 0);
}

TEST_F(UndoSlots, TheObjectsFollowTheDocumentsCurrentChartAndHistory) {
    Root(NoteKind::TAP, LongAttribute::N, 0);
    undo->BeginGroup();
    Nudge(chart.Get());
    undo->Commit();
    ASSERT_EQ(chart->GetNoteCount(), 1);
    // NewDocument swaps in a fresh chart and history; the plug-in objects made earlier must read
    // those rather than the old ones.
    doc.NewDocument();
    EXPECT_EQ(chart->GetNoteCount(), 0);
    EXPECT_EQ(undo->CanUndo(), 0) << "the new chart's history";
}

TEST_F(UndoSlots, TheContextTellsTheViewsWindowAndCursorAndRedrawsIt) {
    EXPECT_EQ(context->GetWindow(), pluginView.window);
    pluginView.cursorTick = 1440;
    EXPECT_EQ(context->GetCursorTick(), 1440);
    pluginView.cursorTick = 480;
    EXPECT_EQ(context->GetCursorTick(), 480) << "read at the call";

    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 960, 8, 4);
    // Adding the pieces builds no curves; the Refresh below must rebuild them.
    ASSERT_EQ(slide->curveCache, nullptr);
    EXPECT_EQ(context->Refresh(), 1);
    EXPECT_EQ(pluginView.redraws, 1);
    EXPECT_NE(slide->curveCache, nullptr) << "curves rebuilt";
    pluginView.redrawAnswer = false;
    // Refresh answers with the view's redraw result, so a refused redraw gives 0.
    EXPECT_EQ(context->Refresh(), 0);
    // A null out-pointer is refused with 0 by each getter.
    EXPECT_EQ(context->GetDocument(nullptr), 0);
    EXPECT_EQ(document->GetChart(nullptr), 0);
    EXPECT_EQ(document->GetUndoBuffer(nullptr), 0);

    // Without a view: no window, cursor at the start, nothing redrawn.
    Ref<ITovalundPluginContext> bare(CTovalundPluginContextImpl::Create(doc, nullptr));
    EXPECT_EQ(bare->GetWindow(), nullptr);
    EXPECT_EQ(bare->GetCursorTick(), 0);
    EXPECT_EQ(bare->Refresh(), 0);
}

} // namespace
