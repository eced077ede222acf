#pragma once

#include "editor/CTovalundDoc.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A document with a new chart (default events) and helpers that build notes straight into the chart,
// outside any undo group.
class EditorFixture : public ::testing::Test {
public:
    EditorFixture() : doc(fakes.Services()) {
        doc.AddView(&view);
        doc.NewDocument();
        view.hints.clear();
    }
    ~EditorFixture() override { doc.RemoveView(&view); }

    ChuniNotePtr Make(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 0, int32_t width = 4,
                      int32_t height = 80) {
        auto note = MakeNote(kind, attribute, tick, x, width, height);
        note->noteId = doc.chart->DrawId();
        return note;
    }
    ChuniNotePtr Root(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 0, int32_t width = 4,
                      int32_t height = 80) {
        auto note = Make(kind, attribute, tick, x, width, height);
        doc.chart->AddNote(note);
        return note;
    }
    ChuniNotePtr Child(const ChuniNotePtr& parent, int32_t kind, int32_t attribute, int32_t tick,
                       int32_t x = 0, int32_t width = 4, int32_t height = 80) {
        auto note = Make(kind, attribute, tick, x, width, height);
        parent->AddChild(note);
        return note;
    }

    std::string Dump() const { return DumpChart(*doc.chart); }
    // The ids of the roots in the list's order (which the file keeps).
    std::vector<int32_t> RootOrder() const {
        std::vector<int32_t> ids;
        for (const auto& root : doc.chart->notes) {
            ids.push_back(root->noteId);
        }
        return ids;
    }

    // Runs the edit in its own group, then checks that undo gives back the chart as it was before and
    // redo the chart as it was after, the roots in their order too. Returns the picture after the edit.
    std::string EditUndoRedo(const std::function<void()>& edit) {
        const std::string before = Dump();
        const std::vector<int32_t> orderBefore = RootOrder();
        doc.undoBuffer->BeginGroup();
        edit();
        doc.CommitUndoGroup();
        const std::string after = Dump();
        const std::vector<int32_t> orderAfter = RootOrder();
        if (after == before) {
            return after;
        }
        EXPECT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Dump(), before) << "undo";
        EXPECT_EQ(RootOrder(), orderBefore) << "undo";
        EXPECT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(Dump(), after) << "redo";
        EXPECT_EQ(RootOrder(), orderAfter) << "redo";
        return after;
    }

    FakeServices fakes;
    FakeView view;
    CTovalundDoc doc;
};
