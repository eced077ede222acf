// The host objects as plug-ins see them: which identifiers each answers, what QueryInterface does with
// its out variable and the count, which objects are kept and which are made fresh, and that the host
// tells its own objects from a plug-in's without asking them.

#include "plugin/CTovalundPluginEventImpl.h"
#include "tests/plugin/PluginTestSupport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class HostObjects : public PluginHostFixture {
protected:
    // A HOLD with its end in the chart, and the host's objects of that HOLD and of the first BPM event.
    void HoldAndItsHostObjects(Ref<ITovalundPluginNote>& note, Ref<ITovalundPluginEventBpm>& bpm) {
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960);
        ASSERT_EQ(chart->GetNote(0, note.Out()), 1);
        ASSERT_EQ(chart->GetBpm(0, bpm.Out()), 1);
    }
};

struct NamedIid {
    const char* name;
    const TovalundGuid* iid;
};

const NamedIid kAllIids[] = {
    {"Base", &IID_ITovalundPluginBase},
    {"Context", &IID_ITovalundPluginContext},
    {"Document", &IID_ITovalundPluginDocument},
    {"Chart", &IID_ITovalundPluginChart},
    {"UndoBuffer", &IID_ITovalundPluginUndoBuffer},
    {"Note", &IID_ITovalundPluginNote},
    {"NoteInternal", &IID_ITovalundPluginNoteInternal},
    {"Event", &IID_ITovalundPluginEvent},
    {"EventTimelineSpeed", &IID_ITovalundPluginEventTimelineSpeed},
    {"EventNoteSpeedModifier", &IID_ITovalundPluginEventNoteSpeedModifier},
    {"EventBpm", &IID_ITovalundPluginEventBpm},
    {"EventBeatChange", &IID_ITovalundPluginEventBeatChange},
};

TEST_F(HostObjects, EachObjectAnswersExactlyItsChainOfIdentifiers) {
    Ref<ITovalundPluginNote> note;
    NewNote(note);
    Ref<ITovalundPluginEvent> line, speed, bpm, beat;
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventTimelineSpeed, line.OutVoid()), 1);
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventNoteSpeedModifier, speed.OutVoid()), 1);
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBpm, bpm.OutVoid()), 1);
    ASSERT_EQ(chart->CreateEvent(&IID_ITovalundPluginEventBeatChange, beat.OutVoid()), 1);

    const struct {
        const char* name;
        ITovalundPluginBase* object;
        std::set<std::string> answers;
    } objects[] = {
        {"context", context.Get(), {"Base", "Context"}},
        {"document", document.Get(), {"Base", "Document"}},
        {"undo buffer", undo.Get(), {"Base", "UndoBuffer"}},
        {"chart", chart.Get(), {"Base", "Chart"}},
        {"note", note.Get(), {"Base", "Note", "NoteInternal"}},
        {"timeline speed", line.Get(), {"Base", "Event", "EventTimelineSpeed"}},
        {"note speed", speed.Get(), {"Base", "Event", "EventNoteSpeedModifier"}},
        {"bpm", bpm.Get(), {"Base", "Event", "EventBpm"}},
        {"beat", beat.Get(), {"Base", "Event", "EventBeatChange"}},
    };
    for (const auto& o : objects) {
        for (const NamedIid& iid : kAllIids) {
            SCOPED_TRACE(std::string(o.name) + " asked for " + iid.name);
            const uint32_t count = CountOf(o.object);
            void* sentinel = reinterpret_cast<void*>(0x5A5A);
            void* answer = sentinel;
            const int32_t result = o.object->QueryInterface(iid.iid, &answer);
            if (o.answers.count(iid.name) != 0) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(answer, static_cast<void*>(o.object)) << "one pointer for every interface";
                EXPECT_EQ(CountOf(o.object), count + 1);
                o.object->Release();
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(answer, sentinel) << "the out variable keeps its value";
                EXPECT_EQ(CountOf(o.object), count);
            }
        }
    }
}

TEST_F(HostObjects, OnlyTheFirstEightBytesOfAnIdentifierCountAndNullPointersAreRefused) {
    TovalundGuid sameStart = IID_ITovalundPluginChart;
    sameStart.data4[7] ^= 0xFF;
    sameStart.data4[0] ^= 0xFF;
    void* answer = nullptr;
    ASSERT_EQ(chart->QueryInterface(&sameStart, &answer), 1);
    EXPECT_EQ(answer, chart.Get());
    chart->Release();

    TovalundGuid otherStart = IID_ITovalundPluginChart;
    otherStart.data3 ^= 1;
    EXPECT_EQ(chart->QueryInterface(&otherStart, &answer), 0);
    EXPECT_EQ(chart->QueryInterface(&IID_ITovalundPluginChart, nullptr), 0);
    EXPECT_EQ(chart->QueryInterface(nullptr, &answer), 0);
    EXPECT_EQ(CountOf(chart.Get()), 2u) << "the fixture's reference and the document's cache";
}

TEST_F(HostObjects, KeptObjectsAreHandedOutAgainAndNotesAndEventsAreMadeFresh) {
    // The context keeps its document object, the document its chart and undo-buffer objects.
    Ref<ITovalundPluginDocument> again;
    const uint32_t documents = CountOf(document.Get());
    ASSERT_EQ(context->GetDocument(again.Out()), 1);
    EXPECT_EQ(again.Get(), document.Get());
    EXPECT_EQ(CountOf(document.Get()), documents + 1);
    Ref<ITovalundPluginChart> chartAgain;
    const uint32_t charts = CountOf(chart.Get());
    ASSERT_EQ(document->GetChart(chartAgain.Out()), 1);
    EXPECT_EQ(chartAgain.Get(), chart.Get());
    EXPECT_EQ(CountOf(chart.Get()), charts + 1);
    Ref<ITovalundPluginUndoBuffer> undoAgain;
    ASSERT_EQ(document->GetUndoBuffer(undoAgain.Out()), 1);
    EXPECT_EQ(undoAgain.Get(), undo.Get());

    // Two requests for one note: two objects, one count each, one id.
    Root(NoteKind::TAP, LongAttribute::N, 0);
    Ref<ITovalundPluginNote> first, second;
    ASSERT_EQ(chart->GetNote(0, first.Out()), 1);
    ASSERT_EQ(chart->GetNote(0, second.Out()), 1);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(CountOf(first.Get()), 1u);
    EXPECT_EQ(first->GetId(), second->GetId());
    first.Reset();
    EXPECT_EQ(second->GetId(), doc.chart->notes[0]->noteId) << "the other object works on";

    Ref<ITovalundPluginEventBpm> bpmA, bpmB;
    ASSERT_EQ(chart->GetBpm(0, bpmA.Out()), 1);
    ASSERT_EQ(chart->GetBpm(0, bpmB.Out()), 1);
    EXPECT_NE(bpmA.Get(), bpmB.Get());
    EXPECT_EQ(bpmA->GetId(), bpmB->GetId());
}

TEST_F(HostObjects, AnObjectLivesAsLongAsItsLastReferenceAndKeepsWhatItHolds) {
    const size_t live = PluginHostRegistry::LiveCount();
    EXPECT_EQ(live, 4u) << "context, document, chart, undo buffer";
    auto tap = Root(NoteKind::TAP, LongAttribute::N, 0);
    ITovalundPluginNote* note = nullptr;
    ASSERT_EQ(chart->GetNote(0, &note), 1);
    EXPECT_EQ(PluginHostRegistry::LiveCount(), live + 1);
    EXPECT_EQ(note->AddRef(), 2u);
    EXPECT_EQ(note->Release(), 1u);

    // The note leaves the chart; the object keeps it and works on it.
    doc.chart->notes.clear();
    const std::weak_ptr<ChuniNote> watch = tap;
    tap.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(note->GetChildCount(), 0);
    EXPECT_EQ(note->Release(), 0u);
    EXPECT_TRUE(watch.expired()) << "the last Release let go of the note";
    EXPECT_EQ(PluginHostRegistry::LiveCount(), live);

    // Releasing the context while the plug-in holds the document object leaves that object working;
    // the cached objects go with the last reference.
    context.Reset();
    EXPECT_EQ(chart->GetNoteCount(), 0);
    Ref<ITovalundPluginChart> viaDocument;
    EXPECT_EQ(document->GetChart(viaDocument.Out()), 1);
    EXPECT_EQ(viaDocument.Get(), chart.Get());
}

// A plug-in's own note: it answers every identifier with itself, and its table is not the host's.
class ForeignNote final : public ITovalundPluginNoteInternal {
public:
    uint32_t AddRef() noexcept override { return ++count; }
    uint32_t Release() noexcept override { return --count; }
    int32_t QueryInterface(const TovalundGuid*, void** out) noexcept override {
        ++queries;
        *out = this;
        ++count;
        return 1;
    }
    int32_t GetId() noexcept override { return touched(); }
    void GetProperties(PluginNoteProperties*) noexcept override { touched(); }
    void SetProperties(const PluginNoteProperties*) noexcept override { touched(); }
    int32_t GetChildCount() noexcept override { return touched(); }
    int32_t GetChild(int32_t, ITovalundPluginNote**) noexcept override { return touched(); }
    int32_t GetParent(ITovalundPluginNote**) noexcept override { return touched(); }
    int32_t AddChild(ITovalundPluginNote*) noexcept override { return touched(); }
    int32_t RemoveChild(ITovalundPluginNote*) noexcept override { return touched(); }
    int32_t Clone(ITovalundPluginNote**) noexcept override { return touched(); }
    void CopyFrom(ITovalundPluginNote*, int32_t) noexcept override { touched(); }
    void CopyTo(ITovalundPluginNote*) noexcept override { touched(); }
    int32_t GetRoot(ITovalundPluginNote**) noexcept override { return touched(); }
    void ShiftChildrenTick(int32_t) noexcept override { touched(); }
    void Mirror(int32_t) noexcept override { touched(); }
    const void* GetInternal() noexcept override {
        touched();
        return &queries; // what the host would take for its note
    }
    int32_t touched() {
        ++calls;
        return 1;
    }
    uint32_t count = 1;
    int queries = 0;
    int calls = 0;
};

// A plug-in's own BPM event, answering every identifier with itself.
class ForeignEvent final : public ITovalundPluginEventBpm {
public:
    uint32_t AddRef() noexcept override { return ++count; }
    uint32_t Release() noexcept override { return --count; }
    int32_t QueryInterface(const TovalundGuid*, void** out) noexcept override {
        ++calls;
        *out = this;
        return 1;
    }
    int32_t GetId() noexcept override { return ++calls; }
    void GetValues(void*) noexcept override { ++calls; }
    void SetValues(const void*) noexcept override { ++calls; }
    void CopyFrom(ITovalundPluginEvent*) noexcept override { ++calls; }
    void CopyTo(ITovalundPluginEvent*) noexcept override { ++calls; }
    const void* GetInternal() noexcept override {
        ++calls;
        return &calls;
    }
    uint32_t count = 1;
    int calls = 0;
};

TEST_F(HostObjects, APluginsOwnObjectsAreRefusedWithoutBeingCalled) {
    Ref<ITovalundPluginNote> host;
    Ref<ITovalundPluginEventBpm> hostBpm;
    ASSERT_NO_FATAL_FAILURE(HoldAndItsHostObjects(host, hostBpm));
    ForeignNote foreign;
    ForeignEvent foreignEvent;
    const std::string before = Dump();

    undo->BeginGroup();
    EXPECT_EQ(chart->AddNote(&foreign), 0);
    EXPECT_EQ(chart->RemoveNote(&foreign), 0);
    EXPECT_EQ(host->AddChild(&foreign), 0);
    EXPECT_EQ(host->RemoveChild(&foreign), 0);
    host->CopyFrom(&foreign, 1);
    host->CopyTo(&foreign);
    EXPECT_EQ(chart->AddEvent(&foreignEvent), 0);
    EXPECT_EQ(chart->RemoveEvent(&foreignEvent), 0);
    hostBpm->CopyFrom(&foreignEvent);
    hostBpm->CopyTo(&foreignEvent);
    // A host object of the wrong class is no note or event either.
    EXPECT_EQ(chart->AddNote(reinterpret_cast<ITovalundPluginNote*>(chart.Get())), 0);
    EXPECT_EQ(chart->AddEvent(reinterpret_cast<ITovalundPluginEvent*>(host.Get())), 0);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u);
    undo->Commit();

    EXPECT_EQ(foreign.queries, 0);
    EXPECT_EQ(foreign.calls, 0) << "not even its GetInternal";
    EXPECT_EQ(foreignEvent.calls, 0);
    EXPECT_EQ(foreign.count, 1u);
    EXPECT_EQ(Dump(), before);
}

// Addresses that no object could have (not aligned for one, the highest address, an address inside one
// of the host's objects) are looked up as plain values and refused; none is ever treated as an object.
TEST_F(HostObjects, AddressesNoObjectCouldHaveAreRefused) {
    Ref<ITovalundPluginNote> host;
    Ref<ITovalundPluginEventBpm> hostBpm;
    ASSERT_NO_FATAL_FAILURE(HoldAndItsHostObjects(host, hostBpm));
    const std::string before = Dump();
    const uintptr_t inside = reinterpret_cast<uintptr_t>(host.Get()) + 1;
    for (const uintptr_t address : {~uintptr_t{0}, uintptr_t{1}, uintptr_t{0x1003}, inside}) {
        SCOPED_TRACE(address);
        auto* note = reinterpret_cast<ITovalundPluginNote*>(address);
        auto* event = reinterpret_cast<ITovalundPluginEvent*>(address);
        undo->BeginGroup();
        EXPECT_EQ(chart->AddNote(note), 0);
        EXPECT_EQ(chart->RemoveNote(note), 0);
        EXPECT_EQ(host->AddChild(note), 0);
        EXPECT_EQ(host->RemoveChild(note), 0);
        host->CopyFrom(note, 1);
        host->CopyTo(note);
        EXPECT_EQ(chart->AddEvent(event), 0);
        EXPECT_EQ(chart->RemoveEvent(event), 0);
        hostBpm->CopyFrom(event);
        hostBpm->CopyTo(event);
        EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u);
        undo->Commit();
    }
    EXPECT_EQ(Dump(), before);
}

} // namespace

namespace {

// A plug-in that calls the host from a thread of its own: every slot but AddRef and Release changes
// nothing and answers 0 (or nothing, or null); the counts go up and down from any thread, and an object
// whose last reference goes there is destroyed.
TEST_F(HostObjects, CallsFromAnotherThreadChangeNothingAndAnswerZero) {
    Ref<ITovalundPluginNote> hold;
    Ref<ITovalundPluginEventBpm> bpm;
    ASSERT_NO_FATAL_FAILURE(HoldAndItsHostObjects(hold, bpm));
    Ref<ITovalundPluginNote> end;
    ASSERT_EQ(hold->GetChild(0, end.Out()), 1);
    Ref<ITovalundPluginNote> fresh;
    NewNote(fresh);
    // Two steps of history, one undone: Undo, Redo, CanUndo and CanRedo would all have something to do.
    for (int32_t tick : {1920, 3840}) {
        doc.undoBuffer->BeginGroup();
        doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 0, 4, tick, 0, 0, nullptr);
        doc.CommitUndoGroup();
    }
    ASSERT_TRUE(doc.UndoAndRefresh());
    pluginView.cursorTick = 960;
    const std::string before = Dump();
    const size_t live = PluginHostRegistry::LiveCount();
    const uint32_t bpmCount = CountOf(bpm.Get());

    // Each call as the plug-in's thread makes it, with what a call on the host's thread would take;
    // the answer as an integer (0 for slots without one).
    PluginNoteProperties values{};
    values.kind = NoteKind::TAP;
    values.width = 4;
    values.tick = 1920;
    PluginBpmValues bpmValues{1920, {}, 90.0};
    void* out = nullptr;
    auto note = [&out] { return reinterpret_cast<ITovalundPluginNote**>(&out); };
    const struct {
        const char* name;
        std::function<intptr_t()> call;
    } calls[] = {
        {"context QueryInterface",
         [&] { return intptr_t{context->QueryInterface(&IID_ITovalundPluginBase, &out)}; }},
        {"GetDocument",
         [&] { return intptr_t{context->GetDocument(reinterpret_cast<ITovalundPluginDocument**>(&out))}; }},
        {"GetWindow", [&] { return reinterpret_cast<intptr_t>(context->GetWindow()); }},
        {"GetCursorTick", [&] { return intptr_t{context->GetCursorTick()}; }},
        {"Refresh", [&] { return intptr_t{context->Refresh()}; }},
        {"GetChart",
         [&] { return intptr_t{document->GetChart(reinterpret_cast<ITovalundPluginChart**>(&out))}; }},
        {"GetUndoBuffer",
         [&] {
             return intptr_t{document->GetUndoBuffer(reinterpret_cast<ITovalundPluginUndoBuffer**>(&out))};
         }},
        {"BeginGroup", [&] { return intptr_t{undo->BeginGroup()}; }},
        {"Commit", [&] { return intptr_t{undo->Commit()}; }},
        {"Cancel", [&] { return intptr_t{undo->Cancel()}; }},
        {"Undo", [&] { return intptr_t{undo->Undo()}; }},
        {"Redo", [&] { return intptr_t{undo->Redo()}; }},
        {"CanUndo", [&] { return intptr_t{undo->CanUndo()}; }},
        {"CanRedo", [&] { return intptr_t{undo->CanRedo()}; }},
        {"IsInGroup", [&] { return intptr_t{undo->IsInGroup()}; }},
        {"CreateNote", [&] { return intptr_t{chart->CreateNote(note())}; }},
        {"GetNoteCount", [&] { return intptr_t{chart->GetNoteCount()}; }},
        {"GetNote", [&] { return intptr_t{chart->GetNote(0, note())}; }},
        {"AddNote", [&] { return intptr_t{chart->AddNote(fresh.Get())}; }},
        {"RemoveNote", [&] { return intptr_t{chart->RemoveNote(hold.Get())}; }},
        {"ShiftAllTicks",
         [&] {
             chart->ShiftAllTicks(480);
             return intptr_t{0};
         }},
        {"CreateEvent", [&] { return intptr_t{chart->CreateEvent(&IID_ITovalundPluginEventBpm, &out)}; }},
        {"AddEvent", [&] { return intptr_t{chart->AddEvent(bpm.Get())}; }},
        {"RemoveEvent", [&] { return intptr_t{chart->RemoveEvent(bpm.Get())}; }},
        {"GetTimelineSpeed",
         [&] {
             return intptr_t{
                 chart->GetTimelineSpeed(0, 0, reinterpret_cast<ITovalundPluginEventTimelineSpeed**>(&out))};
         }},
        {"GetNoteSpeedModifier",
         [&] {
             return intptr_t{chart->GetNoteSpeedModifier(
                 0, reinterpret_cast<ITovalundPluginEventNoteSpeedModifier**>(&out))};
         }},
        {"GetBpm",
         [&] { return intptr_t{chart->GetBpm(0, reinterpret_cast<ITovalundPluginEventBpm**>(&out))}; }},
        {"GetBeatChange",
         [&] {
             return intptr_t{
                 chart->GetBeatChange(0, reinterpret_cast<ITovalundPluginEventBeatChange**>(&out))};
         }},
        {"note QueryInterface",
         [&] { return intptr_t{hold->QueryInterface(&IID_ITovalundPluginNote, &out)}; }},
        {"GetId", [&] { return intptr_t{hold->GetId()}; }},
        {"GetProperties",
         [&] {
             PluginNoteProperties p{};
             hold->GetProperties(&p);
             return intptr_t{p.kind};
         }},
        {"SetProperties",
         [&] {
             hold->SetProperties(&values);
             return intptr_t{0};
         }},
        {"GetChildCount", [&] { return intptr_t{hold->GetChildCount()}; }},
        {"GetChild", [&] { return intptr_t{hold->GetChild(0, note())}; }},
        {"GetParent", [&] { return intptr_t{end->GetParent(note())}; }},
        {"AddChild", [&] { return intptr_t{hold->AddChild(fresh.Get())}; }},
        {"RemoveChild", [&] { return intptr_t{hold->RemoveChild(end.Get())}; }},
        {"Clone", [&] { return intptr_t{hold->Clone(note())}; }},
        {"CopyFrom",
         [&] {
             fresh->CopyFrom(hold.Get(), 1);
             hold->CopyFrom(hold.Get(), 1);
             return intptr_t{0};
         }},
        {"CopyTo",
         [&] {
             fresh->CopyTo(hold.Get());
             return intptr_t{0};
         }},
        {"GetRoot", [&] { return intptr_t{end->GetRoot(note())}; }},
        {"ShiftChildrenTick",
         [&] {
             hold->ShiftChildrenTick(480);
             return intptr_t{0};
         }},
        {"Mirror",
         [&] {
             hold->Mirror(1);
             return intptr_t{0};
         }},
        {"note GetInternal",
         [&] {
             return reinterpret_cast<intptr_t>(
                 static_cast<ITovalundPluginNoteInternal*>(hold.Get())->GetInternal());
         }},
        {"event QueryInterface",
         [&] { return intptr_t{bpm->QueryInterface(&IID_ITovalundPluginEvent, &out)}; }},
        {"event GetId", [&] { return intptr_t{bpm->GetId()}; }},
        {"GetValues",
         [&] {
             PluginBpmValues v{};
             bpm->GetValues(&v);
             return intptr_t{v.tick} + static_cast<intptr_t>(v.bpm);
         }},
        {"SetValues",
         [&] {
             bpm->SetValues(&bpmValues);
             return intptr_t{0};
         }},
        {"event CopyFrom",
         [&] {
             bpm->CopyFrom(bpm.Get());
             return intptr_t{0};
         }},
        {"event CopyTo",
         [&] {
             bpm->CopyTo(bpm.Get());
             return intptr_t{0};
         }},
        {"event GetInternal", [&] { return reinterpret_cast<intptr_t>(bpm->GetInternal()); }},
    };
    // The chart's first BPM event at tick 0 reads as tick 0 and 120: a refused GetValues must leave
    // the record's zeros, so that it answers 0 only when nothing was read.
    PluginBpmValues firstBpm{};
    bpm->GetValues(&firstBpm);
    ASSERT_NE(firstBpm.bpm, 0.0);
    undo->BeginGroup(); // a group open on the host's side: Commit, Cancel and IsInGroup would see it
    std::vector<intptr_t> answers(std::size(calls), -1);
    std::thread plugin([&] {
        for (size_t i = 0; i < std::size(calls); ++i) {
            answers[i] = calls[i].call();
        }
    });
    plugin.join();
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(answers[i], 0) << calls[i].name;
    }
    EXPECT_EQ(out, nullptr) << "nothing was handed out";
    EXPECT_EQ(Dump(), before) << "the chart is as it was";
    EXPECT_EQ(doc.undoBuffer->GroupDepth(), 1);
    EXPECT_EQ(doc.undoBuffer->PendingCount(), 0u);
    EXPECT_EQ(doc.undoBuffer->Groups().size(), 2u);
    EXPECT_EQ(doc.undoBuffer->UndoneCount(), 1u);
    EXPECT_EQ(pluginView.redraws, 0) << "the view is not painted from that thread";
    EXPECT_EQ(PluginHostRegistry::LiveCount(), live) << "no object was made";
    EXPECT_EQ(undo->Commit(), 1);

    // Counts, from the other thread: up, down, and the last reference destroys the object there.
    ITovalundPluginNote* extra = nullptr;
    ASSERT_EQ(chart->GetNote(0, &extra), 1);
    ASSERT_EQ(PluginHostRegistry::LiveCount(), live + 1);
    uint32_t up = 0, down = 0, last = 0;
    std::thread counting([&] {
        up = bpm->AddRef();
        down = bpm->Release();
        last = extra->Release();
    });
    counting.join();
    EXPECT_EQ(up, bpmCount + 1);
    EXPECT_EQ(down, bpmCount);
    EXPECT_EQ(last, 0u);
    EXPECT_EQ(PluginHostRegistry::LiveCount(), live) << "destroyed on the plug-in's thread";
    // And the host's thread goes on as before.
    EXPECT_EQ(hold->GetChildCount(), 1);
}

} // namespace
