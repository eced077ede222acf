// The undo buffer's change journal: which notes a closed group, a cancelled group, an undo and a redo
// changed, told from any revision it still covers, and "cannot tell" wherever it does not know.

#include "tests/editor/EditorFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class NoteChangeJournalTest : public EditorFixture {
protected:
    NoteChangeJournalTest() {
        tap = Root(NoteKind::TAP, LongAttribute::N, 480, 2);
        slide = Root(NoteKind::SLIDE, LongAttribute::BG, 960, 4);
        slideEnd = Child(slide, NoteKind::SLIDE, LongAttribute::EN, 1920, 4);
    }

    const NoteChangeJournal& Journal() const { return doc.undoBuffer->ChangeJournal(); }
    uint64_t Revision() const { return doc.chart->EditRevision(); }

    // The notes told since the revision, by name, sorted; "?" when the journal cannot tell.
    std::string Told(uint64_t since) const {
        NoteChangeList list;
        if (!Journal().ChangesSince(*doc.chart, since, list)) {
            return "?";
        }
        auto names = [this](const std::vector<ChuniNotePtr>& notes) {
            std::vector<std::string> out;
            for (const auto& n : notes) {
                out.push_back(n == tap        ? "tap"
                              : n == slide    ? "slide"
                              : n == slideEnd ? "end"
                              : n == placed   ? "placed"
                                              : "other");
            }
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            std::string text;
            for (const auto& s : out) {
                text += (text.empty() ? "" : " ") + s;
            }
            return text;
        };
        return names(list.changed) + " | " + names(list.rootsInOrOut);
    }

    // A group that places a TAP and moves the SLIDE's end.
    void PlaceAndMove() {
        doc.undoBuffer->BeginGroup();
        placed = doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 8, 2, 2880, 0, 0, nullptr);
        ASSERT_TRUE(placed);
        ASSERT_TRUE(doc.MoveNote(slideEnd, NOTE_VALUE_UNCHANGED, 2400, NOTE_VALUE_UNCHANGED,
                                 NOTE_VALUE_UNCHANGED, true));
    }

    ChuniNotePtr tap, slide, slideEnd, placed;
};

TEST_F(NoteChangeJournalTest, EachStepIsToldByTheNotesItChanged) {
    const uint64_t start = Revision();
    EXPECT_EQ(Told(start), " | ");

    ASSERT_NO_FATAL_FAILURE(PlaceAndMove());
    const uint64_t open = Revision();
    EXPECT_GT(open, start);
    EXPECT_EQ(Told(start), "end placed | placed"); // seen while the group is open, as a drag's frames see it
    ASSERT_TRUE(doc.CommitUndoGroup());
    const uint64_t closed = Revision();
    EXPECT_EQ(Told(start), "end placed | placed");
    EXPECT_EQ(Told(closed), " | ");

    ASSERT_TRUE(doc.UndoAndRefresh());
    const uint64_t undone = Revision();
    EXPECT_GT(undone, closed);
    EXPECT_EQ(Told(closed), "end placed | placed");
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Told(undone), "end placed | placed");

    const uint64_t redone = Revision();
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.DeleteObjects({tap}));
    ASSERT_TRUE(doc.CancelUndoGroup());
    EXPECT_EQ(Told(redone), "tap | tap");
    EXPECT_EQ(Told(start), "end placed tap | placed tap");

    // Events are changes of no note.
    const uint64_t beforeEvent = Revision();
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(doc.SetBpmChange(1920, 150.0));
    ASSERT_TRUE(doc.CommitUndoGroup());
    EXPECT_GT(Revision(), beforeEvent);
    EXPECT_EQ(Told(beforeEvent), " | ");
}

TEST_F(NoteChangeJournalTest, WhatTheJournalDoesNotKnowItCannotTell) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a change announced past the journal", [this] { doc.chart->MarkEdited(); }},
        {"a record that does not name its notes",
         [this] {
             doc.undoBuffer->BeginGroup();
             doc.undoBuffer->Register(std::make_shared<UndoActionBase>());
             doc.CommitUndoGroup();
         }},
        {"more changes than it keeps",
         [this] {
             doc.undoBuffer->BeginGroup();
             for (size_t i = 0; i <= NoteChangeJournal::kMaxRecords; ++i) {
                 doc.SetNoteDirection(tap, static_cast<int32_t>(i % 3)); // a record of its own each time
                 doc.undoBuffer->CloseUndoGroup();
                 doc.undoBuffer->BeginGroup();
             }
             doc.CommitUndoGroup();
         }},
        {"an undo of more records than it keeps",
         [this] {
             doc.undoBuffer->BeginGroup();
             for (size_t i = 0; i <= NoteChangeJournal::kMaxRecords; ++i) {
                 doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 0, 1, 3840 + static_cast<int32_t>(i),
                                0, 0, nullptr);
             }
             doc.CommitUndoGroup();
             doc.UndoAndRefresh();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PlaceAndMove());
        ASSERT_TRUE(doc.CommitUndoGroup());
        const uint64_t before = Revision();
        c.change();
        EXPECT_EQ(Told(before), "?");
        // Changes after that are told again, from the revision they start at; from before, still not.
        const uint64_t after = Revision();
        ASSERT_NO_FATAL_FAILURE(PlaceAndMove());
        ASSERT_TRUE(doc.CommitUndoGroup());
        EXPECT_EQ(Told(after), "end placed | placed");
        EXPECT_EQ(Told(before), "?");
    }

    // Another chart, and a revision the chart has not reached.
    const uint64_t now = Revision();
    EXPECT_EQ(Told(now + 1), "?");
    auto other = ChuniChart::Create();
    other->MarkEdited();
    NoteChangeList list;
    EXPECT_FALSE(Journal().ChangesSince(*other, 0, list));
    doc.chart = other;
    EXPECT_EQ(Told(0), "?");
    EXPECT_EQ(Told(1), " | ");
}

} // namespace
