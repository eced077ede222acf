// The re-sort marks: kept beside the bit, sorted by the pass over the whole chart and by the pass after a
// step alike, and left on a tree out of the chart until a step puts that tree back, whichever pass met it
// first.

#include "editor/ChartRestorePoint.h"
#include "tests/editor/EditorFixture.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

class ResortMarks : public EditorFixture {
protected:
    // A SLIDE whose pieces stand out of tick order (as after an undo gave one of them its old tick).
    ChuniNotePtr UnsortedSlide(int32_t tick) {
        auto slide = Make(NoteKind::SLIDE, LongAttribute::BG, tick);
        for (int32_t at : {240, 120, 360}) {
            slide->children.push_back(
                Make(NoteKind::SLIDE, at == 360 ? LongAttribute::EN : LongAttribute::LC, tick + at));
            slide->children.back()->parent = slide;
        }
        return slide;
    }
    static bool Sorted(const ChuniNote& note) {
        return std::is_sorted(note.children.begin(), note.children.end(),
                              [](const ChuniNotePtr& a, const ChuniNotePtr& b) { return a->tick < b->tick; });
    }
    static bool Marked(const ChuniNote& note) {
        return (note.workFlags & ChuniNote::kWorkFlagResortChildren) != 0;
    }

    void StepPass(std::span<const NoteResortMarks::RootPlacing> placed = {}) {
        ChuniNoteList sorted;
        doc.resortMarks.SortInChart(placed, sorted);
        passSorted.insert(passSorted.end(), sorted.begin(), sorted.end());
    }
    void WholePass() { doc.RestoreChartOrder(); }

    ChuniNoteList passSorted;
};

TEST_F(ResortMarks, MarkedNotesInTheChartAreSortedOnceByEitherPass) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole chart" : "after a step");
        auto slide = UnsortedSlide(0);
        doc.chart->AddNote(slide);
        // An AIR-SLIDE standing on a TAP: its mark sits below the root.
        auto tap = Root(NoteKind::TAP, 0, 960);
        auto air = UnsortedSlide(960);
        air->kind = NoteKind::AIRSLIDE;
        for (const auto& piece : air->children) {
            piece->kind = NoteKind::AIRSLIDE;
        }
        tap->AddChild(air);
        doc.resortMarks.MarkParentOf(*slide->children[1]);
        doc.resortMarks.Mark(slide); // once
        doc.resortMarks.MarkParentOf(*air->children[0]);
        doc.resortMarks.MarkParentOf(*tap); // not a piece: no mark
        EXPECT_TRUE(Marked(*slide));
        EXPECT_TRUE(Marked(*air));
        EXPECT_FALSE(Marked(*tap));
        passSorted.clear();
        whole ? WholePass() : StepPass();
        EXPECT_TRUE(Sorted(*slide));
        EXPECT_TRUE(Sorted(*air));
        EXPECT_FALSE(Marked(*slide));
        EXPECT_FALSE(Marked(*air));
        if (!whole) {
            EXPECT_EQ(passSorted, (ChuniNoteList{slide, air}));
        }
        EXPECT_TRUE(doc.resortMarks.Empty());
    }
}

// A tree out of the chart keeps its marks, as the pass over the whole chart (which does not reach it) keeps
// them: through later steps that do not put it back, whichever pass met the mark first, until a step puts
// it back.
TEST_F(ResortMarks, AMarkOutOfTheChartWaitsForAStepThatPutsItsTreeBack) {
    for (const bool wholeFirst : {false, true}) {
        SCOPED_TRACE(wholeFirst ? "whole chart first" : "step pass first");
        auto slide = UnsortedSlide(0); // not in the chart
        doc.resortMarks.MarkParentOf(*slide->children.front());
        const NoteResortMarks::RootPlacing out{slide.get(), false};
        wholeFirst ? WholePass() : StepPass(std::span(&out, 1));
        ASSERT_TRUE(Marked(*slide));
        // A step that does not place the tree: it stays out, and marked.
        StepPass();
        EXPECT_TRUE(Marked(*slide));
        EXPECT_FALSE(Sorted(*slide));
        WholePass();
        StepPass();
        EXPECT_TRUE(Marked(*slide));
        // The step that puts it back (and takes it out and back again on the way): now it is sorted.
        doc.chart->AddNote(slide);
        const NoteResortMarks::RootPlacing back[] = {
            {slide.get(), true}, {slide.get(), false}, {slide.get(), true}};
        StepPass(back);
        EXPECT_FALSE(Marked(*slide));
        EXPECT_TRUE(Sorted(*slide));
        doc.chart->DetachNote(slide);
    }
}

// A piece whose parent no longer holds it is out of the chart, whatever its tree.
TEST_F(ResortMarks, AMarkBelowALinkNotHeldStays) {
    auto slide = UnsortedSlide(0);
    doc.chart->AddNote(slide);
    auto air = Make(NoteKind::AIRSLIDE, LongAttribute::BG, 0);
    air->parent = slide; // names the SLIDE, which does not hold it
    air->children = {Make(NoteKind::AIRSLIDE, LongAttribute::EX, 480),
                     Make(NoteKind::AIRSLIDE, LongAttribute::LC, 240)};
    for (const auto& piece : air->children) {
        piece->parent = air;
    }
    doc.resortMarks.MarkParentOf(*air->children[0]);
    StepPass();
    EXPECT_TRUE(Marked(*air));
    EXPECT_FALSE(Sorted(*air));
}

// A restore point gives a kept mark back through the marks, so that the pass after a step finds it.
TEST_F(ResortMarks, ARestoredMarkIsFoundByThePassAfterAStep) {
    auto slide = UnsortedSlide(0);
    doc.chart->AddNote(slide);
    doc.resortMarks.Mark(slide);
    const ChartRestorePoint point(*doc.chart, {slide}, false);
    StepPass();
    ASSERT_FALSE(Marked(*slide));
    point.Restore(*doc.chart, doc.resortMarks);
    EXPECT_TRUE(Marked(*slide));
    passSorted.clear();
    StepPass();
    EXPECT_EQ(passSorted, ChuniNoteList{slide});
    EXPECT_FALSE(Marked(*slide));
    EXPECT_TRUE(Sorted(*slide));
}

} // namespace
