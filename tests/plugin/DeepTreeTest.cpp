// A chain of notes deeper than any stack would take one frame per level (each note below the one before
// it, as a plug-in can build it), through every call of the plug-in interface that walks a tree, and
// through the host's work after a command: each call finishes, and undo and redo give the chains back.

#include "plugin/PluginCommandRunner.h"
#include "tests/plugin/FunctionCommand.h"
#include "tests/plugin/PluginTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Deeper than the stack of either build takes a walk that recurses once per level.
constexpr int32_t kDepth = 400000;

using DeepTree = PluginHostFixture;

PluginNoteProperties Tap(int32_t tick) {
    PluginNoteProperties p{};
    p.kind = NoteKind::TAP;
    p.x = 4;
    p.width = 4;
    p.height = 80;
    p.tick = tick;
    return p;
}

// A fingerprint of the chart as `DumpChart` pictures it (roots by id, each tree in pre-order with its
// notes' depths, ids and values; the BPM events), taken without recursion and without writing the text
// out: chains of any depth, cheaply.
uint64_t Picture(const ChuniChart& chart) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ static_cast<uint8_t>(value >> (8 * i))) * 1099511628211ull;
        }
    };
    ChuniNoteList roots = chart.notes;
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a->noteId < b->noteId; });
    std::vector<std::pair<const ChuniNote*, size_t>> stack;
    for (const ChuniNotePtr& root : roots) {
        stack.emplace_back(root.get(), 0);
        while (!stack.empty()) {
            const auto [n, depth] = stack.back();
            stack.pop_back();
            for (int64_t value :
                 {static_cast<int64_t>(depth), int64_t{n->noteId}, int64_t{n->kind},
                  int64_t{n->longAttribute}, int64_t{n->x}, int64_t{n->width}, int64_t{n->tick}}) {
                mix(value);
            }
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
                stack.emplace_back(it->get(), depth + 1);
            }
        }
        mix(-1);
    }
    for (const auto& e : chart.bpmEvents) {
        mix(e->tick);
        mix(static_cast<int64_t>(e->bpm * 1000.0));
    }
    return hash;
}

// The notes of a tree, counted without walking it by recursion.
size_t CountTree(const ChuniNotePtr& top) {
    size_t count = 0;
    ForEachNoteRecursive(ChuniNoteList{top}, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

// A chain of `depth` TAPs built with the interface from the bottom up: each new note takes the chain
// built so far as its child. The objects of its top and its bottom note are stored.
void BuildChain(ITovalundPluginChart* chart, int32_t depth, Ref<ITovalundPluginNote>& top,
                Ref<ITovalundPluginNote>& bottom) {
    ASSERT_EQ(chart->CreateNote(bottom.Out()), 1);
    const PluginNoteProperties deepest = Tap(depth);
    bottom->SetProperties(&deepest);
    ITovalundPluginNote* below = bottom.Get();
    below->AddRef();
    for (int32_t level = depth - 1; level > 0; --level) {
        ITovalundPluginNote* note = nullptr;
        ASSERT_EQ(chart->CreateNote(&note), 1);
        const PluginNoteProperties p = Tap(level);
        note->SetProperties(&p);
        ASSERT_EQ(note->AddChild(below), 1);
        below->Release();
        below = note;
    }
    *top.Out() = below;
}

TEST_F(DeepTree, EveryCallThatWalksATreeTakesAChainOfAnyDepth) {
    const uint64_t empty = Picture(*doc.chart);
    Ref<ITovalundPluginNote> top, bottom;
    undo->BeginGroup();
    ASSERT_NO_FATAL_FAILURE(BuildChain(chart.Get(), kDepth, top, bottom));
    ASSERT_EQ(chart->AddNote(top.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1); // puts pieces and events in order over the whole chart
    const ChuniNotePtr topNote = CTovalundPluginNoteImpl::NoteOf(top.Get());
    const ChuniNotePtr bottomNote = CTovalundPluginNoteImpl::NoteOf(bottom.Get());
    ASSERT_EQ(CountTree(topNote), static_cast<size_t>(kDepth));

    Ref<ITovalundPluginNote> root;
    ASSERT_EQ(bottom->GetRoot(root.Out()), 1);
    EXPECT_EQ(root->GetId(), top->GetId());
    EXPECT_EQ(context->Refresh(), 1);

    // Copies, mirrors, shifts and the values of the deepest note, as one step.
    Ref<ITovalundPluginNote> copy;
    ASSERT_EQ(top->Clone(copy.Out()), 1);
    const ChuniNotePtr copyNote = CTovalundPluginNoteImpl::NoteOf(copy.Get());
    EXPECT_EQ(CountTree(copyNote), static_cast<size_t>(kDepth));
    copyNote->Mirror(true); // the copy is the plug-in's: the chain takes its lanes back by CopyFrom
    const uint64_t inChart = Picture(*doc.chart);
    undo->BeginGroup();
    top->CopyFrom(copy.Get(), 1);
    EXPECT_EQ(bottomNote->x, 8) << "the copy reached the deepest note";
    top->Mirror(1);
    EXPECT_EQ(bottomNote->x, 4);
    top->ShiftChildrenTick(480);
    EXPECT_EQ(bottomNote->tick, kDepth + 480);
    PluginNoteProperties deepest = Tap(kDepth + 960);
    bottom->SetProperties(&deepest);
    Ref<ITovalundPluginNote> parent;
    ASSERT_EQ(bottom->GetParent(parent.Out()), 1);
    ASSERT_EQ(parent->RemoveChild(bottom.Get()), 1);
    ASSERT_EQ(parent->AddChild(bottom.Get()), 1); // looks up the whole chain for a loop
    ASSERT_EQ(undo->Commit(), 1);
    const uint64_t changed = Picture(*doc.chart);
    EXPECT_NE(changed, inChart);
    ASSERT_EQ(undo->Undo(), 1);
    EXPECT_EQ(Picture(*doc.chart), inChart);
    ASSERT_EQ(undo->Redo(), 1);
    EXPECT_EQ(Picture(*doc.chart), changed);

    // Rolled back; and outside any group, where the host first looks whether undo keeps the notes (up
    // from the deepest note, down from the top).
    undo->BeginGroup();
    top->ShiftChildrenTick(480);
    ASSERT_EQ(undo->Cancel(), 1);
    EXPECT_EQ(Picture(*doc.chart), changed);
    bottom->SetProperties(&deepest);
    top->CopyFrom(top.Get(), 0);
    EXPECT_EQ(Picture(*doc.chart), changed);

    // Out of the chart and back.
    undo->BeginGroup();
    ASSERT_EQ(chart->RemoveNote(top.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    EXPECT_EQ(Picture(*doc.chart), empty);
    ASSERT_EQ(undo->Undo(), 1);
    EXPECT_EQ(Picture(*doc.chart), changed);
}

// A command that leaves a chain in the chart: the host brings it into the shape the file gives it (a
// chain of TAPs becomes one root per note), and one undo takes the command back.
TEST_F(DeepTree, TheHostsWorkAfterACommandTakesAChainOfAnyDepth) {
    const uint64_t before = Picture(*doc.chart);
    PluginRecord record;
    record.title = u"Deep";
    record.enabled = true;
    record.command = PluginCommandRef::Adopt(new FunctionCommand([](ITovalundPluginContext* context) {
        PluginRunObjects run(context);
        Ref<ITovalundPluginNote> top, bottom;
        run.undo->BeginGroup();
        BuildChain(run.chart.Get(), kDepth, top, bottom);
        run.chart->AddNote(top.Get());
        run.undo->Commit();
    }));
    ASSERT_TRUE(RunPluginCommand(record, doc, &pluginView, &fakes.app));
    EXPECT_EQ(doc.chart->notes.size(), static_cast<size_t>(kDepth));
    for (const ChuniNotePtr& note : doc.chart->notes) {
        ASSERT_TRUE(note->children.empty());
    }
    const uint64_t after = Picture(*doc.chart);
    ASSERT_EQ(doc.undoBuffer->Groups().size(), 1u);
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Picture(*doc.chart), before);
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(Picture(*doc.chart), after);
}

} // namespace
