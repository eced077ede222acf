// Trees a plug-in builds with the SDK's calls, through the real loader: after the command the chart in
// memory is the chart that saving and opening what the command built give, its roots in that order too;
// one Undo gives back the chart before the command, and the .rvc writer writes every note of it that its
// format has a record for, and counts the others.

#include "base/TextHelpers.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChuniChartRvcExporter.h"
#include "plugin/PluginManager.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/fixtures/FixtureCall.h"
#include "tests/plugin/fixtures/FixtureTreeProgram.h"

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kHold = 0, kTap = 1, kSlide = 2, kTapWithAir = 3;

// What the fixture's loop reaches (it takes no arguments): the document, the note the user deletes, the
// files the user tries to open and import, the playback engine, and what came of the user's tries.
CTovalundDoc* userDoc = nullptr;
ChuniNotePtr userTarget;
std::vector<fs::path> userFiles;
FakePlaybackEngine* userPlayback = nullptr;
struct {
    bool held = false;
    bool replaced = false;
    bool played = false;
} userTried;

// Whether two contents are the same; when not, where they part, in a few lines (contents of a hundred
// thousand notes are too long for a message, or for a diff).
::testing::AssertionResult SameContent(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const size_t from = actual.rfind('\n', static_cast<size_t>(at.first - actual.begin()));
    const size_t start = from == std::string::npos ? 0 : from + 1;
    return ::testing::AssertionFailure()
           << actual.size() << " bytes against " << expected.size() << "; they part at:\n  "
           << actual.substr(start, 300) << "\nagainst\n  " << expected.substr(start, 300);
}

size_t CountNotes(const ChuniChart& chart) {
    size_t count = 0;
    ForEachNoteRecursive(chart.notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

PluginNoteProperties Values(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 0, int32_t width = 4) {
    PluginNoteProperties p{};
    p.kind = kind;
    p.longAttribute = attribute;
    p.x = x;
    p.width = width;
    p.height = 80;
    p.tick = tick;
    return p;
}

FixtureTreeStep Step(FixtureTreeOp op, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                     PluginNoteProperties values = {}) {
    return FixtureTreeStep{op, a, b, c, values};
}
FixtureTreeStep Create(int32_t slot, int32_t kind, int32_t attribute, int32_t tick) {
    return Step(TreeCreate, slot, 0, 0, Values(kind, attribute, tick));
}

class FileShape : public EditorFixture {
public:
    FileShape() {
        folder.AddTitled("TreeBuilder", "TreeBuilder");
        manager.Scan(folder.path(), u"en_US", {u"TreeBuilder.so"});
        if (void* handle = dlopen((folder.path() / "TreeBuilder.so").c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            tree = static_cast<FixtureTree*>(dlsym(handle, "tov_fixture_tree"));
            loop = static_cast<void (**)()>(dlsym(handle, "tov_fixture_loop"));
            dlclose(handle);
        }
    }
    void TearDown() override {
        if (loop != nullptr) {
            *loop = nullptr;
        }
        EXPECT_EQ(PluginHostRegistry::LiveCount(), 0u) << "host objects left alive";
    }

    // A chart of a new document with, as roots: 0 a HOLD with its end, 1 a TAP, 2 a SLIDE with a relay
    // point and an end, 3 a TAP carrying an AIR; saved, so that it counts as unmodified.
    static void NewChart(CTovalundDoc& d) {
        d.NewDocument();
        auto note = [&d](const ChuniNotePtr& parent, int32_t kind, int32_t attribute, int32_t tick, int32_t x,
                         int32_t width) {
            auto n = MakeNote(kind, attribute, tick, x, width);
            n->noteId = d.chart->DrawId();
            if (parent) {
                parent->AddChild(n);
            } else {
                d.chart->AddNote(n);
            }
            return n;
        };
        auto hold = note(nullptr, NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        note(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        note(nullptr, NoteKind::TAP, LongAttribute::N, 480, 6, 2);
        auto slide = note(nullptr, NoteKind::SLIDE, LongAttribute::BG, 1920, 0, 4);
        note(slide, NoteKind::SLIDE, LongAttribute::ST, 2400, 4, 4);
        note(slide, NoteKind::SLIDE, LongAttribute::EN, 2880, 8, 4);
        auto tap = note(nullptr, NoteKind::TAP, LongAttribute::N, 3840, 4, 4);
        note(tap, NoteKind::AIR, LongAttribute::N, 3840, 4, 4);
        d.undoBuffer->MarkSavedPosition();
    }
    void NewChart() { NewChart(doc); }

    // Runs the program as one command; the results of its steps.
    std::vector<int32_t> Run(const std::vector<FixtureTreeStep>& steps) {
        *tree = FixtureTree{};
        EXPECT_LE(steps.size(), static_cast<size_t>(kFixtureTreeSteps));
        std::copy(steps.begin(), steps.end(), tree->steps);
        EXPECT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
        return std::vector<int32_t>(tree->results, tree->results + steps.size());
    }

    // The chart saved and opened again.
    std::string SavedAndReopened() { return SavedAndReopened(doc); }
    std::string SavedAndReopened(CTovalundDoc& d) {
        const fs::path path = dir.path() / ("chart" + std::to_string(++saves) + ".tvxc");
        EXPECT_TRUE(d.DoSave(path));
        FakeServices other;
        CTovalundDoc reopened(other.Services());
        EXPECT_TRUE(reopened.OpenDocumentFile(path));
        return ChartContent(*reopened.chart);
    }

    // What the program builds when it runs against host objects of its own on a copy of the chart,
    // without the host's work after a command, saved and opened again: what the command built, as the
    // file gives it. `loopDoc` is the document the nested-loop step works on meanwhile.
    std::string BuiltSavedAndReopened(const std::vector<FixtureTreeStep>& steps, CTovalundDoc*& loopDoc) {
        FakeServices twinServices;
        CTovalundDoc twin(twinServices.Services());
        NewChart(twin);
        CTovalundDoc* const commandDoc = loopDoc;
        loopDoc = &twin;
        userTarget = twin.chart->notes[kSlide]->children[0];
        FixtureTree program{};
        std::copy(steps.begin(), steps.end(), program.steps);
        {
            FakePluginView view;
            Ref<ITovalundPluginContext> context(CTovalundPluginContextImpl::Create(twin, &view));
            PluginRunObjects run(context.Get());
            TreeProgram(run.chart.Get(), run.undo.Get(), loop).Run(program);
        }
        loopDoc = commandDoc;
        userTarget.reset();
        return SavedAndReopened(twin);
    }

    PluginFolder folder;
    TempDir dir;
    PluginManager manager{&fakes.app};
    FakePluginView pluginView;
    FixtureTree* tree = nullptr;
    void (**loop)() = nullptr;
    int saves = 0;
};

constexpr int32_t kChain = 100000;

TEST_F(FileShape, WhatACommandLeavesIsWhatSavingAndOpeningGive) {
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(loop, nullptr);
    using namespace NoteKind;
    namespace LA = LongAttribute;
    // Slots: 0..3 the base chart's roots or new notes, 4.. pieces.
    const struct {
        const char* name;
        std::vector<FixtureTreeStep> steps;
        size_t notesAfter;  // the base chart has 8 notes
        size_t undoSteps;   // the undo steps the command adds; with one, its Undo gives the chart back
        size_t leftOut = 0; // the notes that the .rvc text does not give back
    } cases[] = {
        {"a lone HOLD begin",
         {Step(TreeBeginGroup), Create(0, HOLD, LA::BG, 5760), Step(TreeAddNote, 0), Step(TreeCommit)},
         8,
         1},
        {"a lone AIR-HOLD begin on an AIR",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kTapWithAir), Step(TreeGetChild, 1, 0, 0),
          Create(2, AIRHOLD, LA::BG, 3840), Step(TreeAddChild, 1, 2), Step(TreeCommit)},
         8,
         1},
        {"the end of a HOLD removed",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kHold), Step(TreeGetChild, 1, 0, 0),
          Step(TreeRemoveChild, 0, 1), Step(TreeCommit)},
         6,
         1},
        {"a TAP below a TAP",
         {Step(TreeBeginGroup), Create(0, TAP, LA::N, 5760), Create(1, TAP, LA::N, 5800),
          Step(TreeAddChild, 0, 1), Step(TreeAddNote, 0), Step(TreeCommit)},
         10,
         1},
        {"a HOLD below a TAP",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kTap), Create(1, HOLD, LA::BG, 5760),
          Create(2, HOLD, LA::EN, 6000), Step(TreeAddChild, 1, 2), Step(TreeAddChild, 0, 1),
          Step(TreeCommit)},
         10,
         1},
        {"a TAP below the end of a HOLD",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kHold), Step(TreeGetChild, 1, 0, 0),
          Create(2, TAP, LA::N, 960), Step(TreeAddChild, 1, 2), Step(TreeCommit)},
         9,
         1},
        {"a SLIDE end below a HOLD begin",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kHold), Create(1, SLIDE, LA::EN, 480),
          Step(TreeAddChild, 0, 1), Step(TreeCommit)},
         8,
         1},
        {"an AIR on the end of an AIR-HOLD",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kTapWithAir), Step(TreeGetChild, 1, 0, 0),
          Create(2, AIRHOLD, LA::BG, 3840), Create(3, AIRHOLD, LA::EN, 4800), Create(4, AIR, LA::N, 4800),
          Step(TreeAddChild, 3, 4), Step(TreeAddChild, 2, 3), Step(TreeAddChild, 1, 2), Step(TreeCommit)},
         11,
         1,
         3}, // the AIR-HOLD stands on other lanes than its AIR: it would not read back on it
        {"AIR-SLIDE pieces below pieces",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kTapWithAir), Step(TreeGetChild, 1, 0, 0),
          Create(2, AIRSLIDE, LA::BG, 3840), Create(3, AIRSLIDE, LA::ST, 4320),
          Create(4, AIRSLIDE, LA::EN, 4800), Step(TreeAddChild, 3, 4), Step(TreeAddChild, 2, 3),
          Step(TreeAddChild, 1, 2), Step(TreeCommit)},
         11,
         1,
         3}, // as above
        {"an AIR-CRUSH below an AIR",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kTapWithAir), Step(TreeGetChild, 1, 0, 0),
          Create(2, AIRCRUSH, LA::BG, 3840), Create(3, AIRCRUSH, LA::EN, 4800), Step(TreeAddChild, 2, 3),
          Step(TreeAddChild, 1, 2), Step(TreeCommit)},
         10,
         1},
        {"a relay point the user took out, added as a root",
         {Step(TreeBeginGroup), Step(TreeGetRoot, 0, kSlide), Step(TreeGetChild, 1, 0, 0), Step(TreeLoop),
          Step(TreeAddNote, 1), Step(TreeCommit)},
         7,
         1},
        {"a lone SLIDE begin, no group", {Create(0, SLIDE, LA::BG, 5760), Step(TreeAddNote, 0)}, 8, false},
        {"a lone SLIDE begin, no group, a step of the user's while the command waits",
         {Create(0, SLIDE, LA::BG, 5760), Step(TreeAddNote, 0), Step(TreeGetRoot, 1, kSlide),
          Step(TreeGetChild, 2, 1, 0), Step(TreeLoop)},
         7,
         1},
        {"a lone HOLD begin, group left open",
         {Step(TreeBeginGroup), Create(0, HOLD, LA::BG, 5760), Step(TreeAddNote, 0)},
         8,
         1},
        {"a TAP below a note of kind 0",
         {Step(TreeBeginGroup), Create(0, 0, LA::N, 5760), Create(1, TAP, LA::N, 5800),
          Step(TreeAddChild, 0, 1), Step(TreeAddNote, 0), Step(TreeCommit)},
         10,
         1,
         1},
        {"a piece of the older files' AIR-CRUSH kind below its begin",
         {Step(TreeBeginGroup), Create(0, AIRCRUSH_WITHOUT_AT, LA::BG, 5760),
          Create(1, AIRCRUSH_WITHOUT_AT, LA::EN, 6240), Step(TreeAddChild, 0, 1), Step(TreeAddNote, 0),
          Step(TreeCommit)},
         10,
         1,
         2},
        {"a chain of 100000 TAPs",
         {Step(TreeBeginGroup), Step(TreeChain, 0, kChain, 1, Values(TAP, LA::N, 7680)), Step(TreeAddNote, 0),
          Step(TreeCommit)},
         8 + kChain,
         1},
        {"a chain of 100000 AIRs on a TAP",
         {Step(TreeBeginGroup), Create(0, TAP, LA::N, 7680),
          Step(TreeChain, 1, kChain, 1, Values(AIR, LA::N, 7680)), Step(TreeAddChild, 0, 1),
          Step(TreeAddNote, 0), Step(TreeCommit)},
         8 + kMaxNoteDepth,
         1,
         kMaxNoteDepth - 2}, // the TAP's first AIR reads back, the rest of the chain does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewChart();
        // The user's part of the relay-point case, while the command waits in its loop: the relay point
        // is deleted, in a group of the user's inside the command's.
        userDoc = &doc;
        userTarget = doc.chart->notes[kSlide]->children[0];
        *loop = [] {
            userDoc->undoBuffer->BeginGroup();
            userDoc->DeleteObjects({userTarget});
            userDoc->CommitUndoGroup();
        };
        const std::string before = ChartContent(*doc.chart);
        const size_t stepsBefore = doc.undoBuffer->Groups().size();
        const std::string built = BuiltSavedAndReopened(c.steps, userDoc);
        userTarget = doc.chart->notes[kSlide]->children[0];

        const std::vector<int32_t> results = Run(c.steps);
        userTarget.reset();
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_GE(results[i], 1) << "step " << i;
        }
        const std::string after = ChartContent(*doc.chart);
        EXPECT_EQ(CountNotes(*doc.chart), c.notesAfter);
        EXPECT_EQ(FindNoteTreeViolation(*doc.chart), "");
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
        EXPECT_TRUE(doc.IsModified());

        // The .rvc writer writes every note that reads back, and counts the others.
        ChuniChartRvcExporter writer(doc.chart);
        std::u16string text;
        ASSERT_TRUE(writer.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine));
        EXPECT_EQ(writer.NotesLeftOut(), c.leftOut);

        EXPECT_EQ(doc.undoBuffer->Groups().size(), stepsBefore + c.undoSteps);
        if (c.undoSteps == 1) {
            // The command's changes, the file's shape included, and nothing else.
            ASSERT_TRUE(doc.UndoAndRefresh());
            EXPECT_TRUE(SameContent(ChartContent(*doc.chart), before)) << "undo";
            ASSERT_TRUE(doc.RedoAndRefresh());
            EXPECT_TRUE(SameContent(ChartContent(*doc.chart), after)) << "redo";
        }
        EXPECT_TRUE(SameContent(after, built)) << "what the command built, saved and opened again";
        EXPECT_TRUE(SameContent(after, SavedAndReopened())) << "saved and opened again";
    }
}

// While the command waits in its loop, nothing replaces the chart it works on: a new chart, another chart
// opened or a file imported are refused, and so is playback. The command goes on in its own chart and
// history, and its group is one step.
TEST_F(FileShape, NothingReplacesTheChartWhileTheCommandWaits) {
    ASSERT_NE(tree, nullptr);
    NewChart();
    ASSERT_TRUE(doc.DoSave(dir.path() / "other.tvxc"));
    const fs::path sus = dir.Write("song.sus", "#00010:14\n");
    const std::string before = ChartContent(*doc.chart);
    const ChuniChartPtr chart = doc.chart;
    const UndoBuffer* const history = doc.undoBuffer.get();
    userDoc = &doc;
    userFiles = {dir.path() / "other.tvxc", sus};
    userPlayback = &fakes.playback;
    userTried = {};
    *loop = [] {
        userTried.held = userDoc->IsHeld();
        if (!userTried.held) {
            return; // the command's chart would go from under it
        }
        userTried.replaced = userDoc->NewDocument() || userDoc->OpenDocumentFile(userFiles[0]) ||
                             userDoc->ImportChart(userFiles[1]) != ImportResult::Held;
        userDoc->StartPlayback(0, 1.0f);
        userTried.played = userPlayback->playing || !userPlayback->plays.empty();
    };
    const std::vector<int32_t> results =
        Run({Step(TreeBeginGroup), Create(0, NoteKind::TAP, LongAttribute::N, 5760), Step(TreeAddNote, 0),
             Step(TreeLoop), Create(1, NoteKind::TAP, LongAttribute::N, 6720), Step(TreeAddNote, 1),
             Step(TreeCommit)});
    EXPECT_EQ(results[3], 1) << "the loop ran";
    EXPECT_TRUE(userTried.held);
    EXPECT_FALSE(userTried.replaced);
    EXPECT_FALSE(userTried.played);
    userPlayback = nullptr;
    EXPECT_EQ(results[5], 1);
    EXPECT_EQ(results[6], 1) << "the command's group closed in its own history";
    EXPECT_FALSE(doc.IsHeld()) << "let go when the command returned";
    EXPECT_EQ(doc.chart, chart);
    EXPECT_EQ(doc.undoBuffer.get(), history);
    EXPECT_EQ(doc.chart->notes.size(), 6u);
    ASSERT_EQ(doc.undoBuffer->Groups().size(), 1u);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_TRUE(SameContent(ChartContent(*doc.chart), before));
    EXPECT_TRUE(doc.NewDocument()) << "and afterwards as before";
}

} // namespace
