// The new-bookmark steps shared by the view's insert command and the bookmark list.

#include "editor/NewBookmark.h"
#include "base/Guid.h"
#include "editor/ProofreadPaneModel.h"
#include "tests/editor/EditorFixture.h"

namespace {

using NewBookmarkTest = EditorFixture;

TEST_F(NewBookmarkTest, TheNameCountsTheBookmarksAndGivesThePositionAndTheTime) {
    // At 150 BPM a beat of 480 ticks lasts 0.4 s and a measure 1920 ticks: tick 8640 is measure 5,
    // tick 960 within it, 18 beats, 7.2 s.
    doc.chart->bpmEvents.front()->bpm = 150.0;
    struct Case {
        int32_t tick;
        const char16_t* position;
        const char16_t* name; // at 150 BPM a beat of 480 ticks lasts 0.4 s
    } cases[] = {
        {0, u"1' 0", u"#1 | 1' 0 (0.000000 s)"},
        {2400, u"2' 480", u"#2 | 2' 480 (2.000000 s)"},
        {4 * 1920 + 960, u"5' 960", u"#3 | 5' 960 (7.200000 s)"},
        {1, u"1' 1", u"#4 | 1' 1 (0.000833 s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(MeasurePositionText(*doc.chart, c.tick), c.position);
        const ChuniChartBookmark b = MakeNewBookmark(*doc.chart, c.tick);
        EXPECT_EQ(b.tick, c.tick);
        // A freshly made bookmark carries an all-zero id; its id is assigned only when it is
        // inserted.
        EXPECT_EQ(b.id, GuidBytes{});
        EXPECT_EQ(b.colour, (std::array<uint8_t, 4>{255, 255, 255, 255}));
        EXPECT_EQ(b.caption, c.name);
        doc.chart->bookmarks.push_back(b); // the next one counts it
    }
    // Clearing the list restarts the count at #1, because the number comes from the bookmarks
    // already in the chart.
    doc.chart->bpmEvents.front()->bpm = 120.0;
    doc.chart->bookmarks.clear();
    EXPECT_EQ(MakeNewBookmark(*doc.chart, 0).caption, u"#1 | 1' 0 (0.000000 s)");
}

TEST_F(NewBookmarkTest, AnInsertedBookmarkGetsTheGuidInTextOrderAndIsNotUndoable) {
    const GuidBytes fixed{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                          0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    // The lambda hands back the fixed bytes and reports success, so the id is known in advance.
    ScopedGuidSource source([&](GuidBytes& out) {
        out = fixed;
        return true;
    });
    ChuniChartBookmark b = MakeNewBookmark(*doc.chart, 960);
    b.caption = u"サビ";
    ASSERT_TRUE(InsertNewBookmark(doc, b));
    ASSERT_EQ(doc.chart->bookmarks.size(), 1u);
    // The expected text is the sixteen bytes in stored order, so any reordering of GUID fields in
    // the conversion would fail here.
    EXPECT_EQ(GuidToHexString(doc.chart->bookmarks[0].id), u"ABCDEF0123456789ABCDEF0123456789");
    EXPECT_EQ(doc.chart->bookmarks[0].caption, u"サビ");
    EXPECT_EQ(doc.chart->bookmarks[0].tick, 960);
    EXPECT_TRUE(doc.IsModified());
    // The insert marks the document modified yet adds nothing to undo.
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    EXPECT_EQ(view.hints, std::vector<int32_t>{UPDATE_HINT_CHART_CHANGED});
    EXPECT_TRUE(fakes.app.boxes.empty());
}

TEST_F(NewBookmarkTest, WithoutAGuidNothingIsInsertedAndTheFailureIsReported) {
    // The lambda reports failure, so no id can be made for either insert attempt.
    ScopedGuidSource failing([](GuidBytes&) { return false; });
    // Twice: a bookmark without an id must not stand in the list, nor replace the previous one.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(InsertNewBookmark(doc, MakeNewBookmark(*doc.chart, 480 * i)));
    }
    EXPECT_TRUE(doc.chart->bookmarks.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty());
    // Each failed attempt shows its own error box, hence two.
    ASSERT_EQ(fakes.app.boxes.size(), 2u);
    EXPECT_EQ(fakes.app.boxes[0].text, fakes.app.GetResString(StringId::BookmarkIdFailed));
    EXPECT_FALSE(fakes.app.boxes[0].text.empty());
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconError);
}

} // namespace
