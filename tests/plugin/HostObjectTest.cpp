// The host objects as plug-ins see them: which identifiers each answers, what QueryInterface does with
// its out variable and the count, which objects are kept and which are made fresh, and that the host
// tells its own objects from a plug-in's without asking them.

#include "plugin/CTovalundPluginEventImpl.h"
#include "tests/plugin/PluginTestSupport.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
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
