/*
 * Tests the life of a CTovalundDoc from outside: the defaults of a new chart, what clearing the
 * contents replaces and unbinds, how destruction detaches the document, how holds refuse
 * replacement and playback, and how opening a file succeeds or fails. DocumentTest builds the
 * document from the fakes' services and registers a FakeView, so initial updates and hints are
 * recorded. Tests drive the document through its public calls and read the results from the
 * document's fields and from the fakes' records of boxes, questions, playback, audio loads and
 * simulator loads. Stored settings and other AppState values changed by a test are put back by
 * that test where a later test would read them.
 */
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "resource/StringIds.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace {

class DocumentTest : public ::testing::Test {
protected:
    // The document is declared after the fakes and view because it is built from the fakes'
    // services and registers the view. The destructor body removes the view while both are still
    // alive, before the members are destroyed in reverse order.
    DocumentTest() : doc(fakes.Services()) { doc.AddView(&view); }
    ~DocumentTest() override { doc.RemoveView(&view); }

    // Adds a TAP straight into the chart, with an id drawn from the chart, without an undo step
    // and without setting the modified flag.
    ChuniNotePtr AddTap(int32_t tick) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::TAP;
        note->tick = tick;
        note->noteId = doc.chart->DrawId();
        doc.chart->AddNote(note);
        return note;
    }

    FakeServices fakes;
    FakeView view;
    CTovalundDoc doc;
};

// Accepts digits and upper-case A to F only, so a lower-case hex digit in the song id fails the
// check.
bool IsUpperHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// A waveform and a timeline index of 3 are set first, so the checks can show that a new document
// clears the waveform and resets the index to 0.
TEST_F(DocumentTest, NewChartDefaults) {
    GetAppState().StoredSettings.DefaultNotesDesigner = u"designer A";
    GetAppState().TimelineIndex = 3;
    doc.waveform = WaveformOf(std::vector<float>(4, 1.0f));
    ASSERT_TRUE(doc.NewDocument());
    const ChuniChartHeader& h = doc.chart->header;
    EXPECT_EQ(h.title, u"無題");
    EXPECT_EQ(h.exVersion, 1);
    EXPECT_EQ(h.designer, u"designer A");
    // "TVC" followed by 32 upper-case hex digits makes 35 characters.
    ASSERT_EQ(h.songId.size(), 35u);
    EXPECT_EQ(h.songId.substr(0, 3), u"TVC");
    EXPECT_TRUE(std::all_of(h.songId.begin() + 3, h.songId.end(), IsUpperHex));
    // Beat change, tempo and main timeline speed, drawing their ids in this order.
    ASSERT_EQ(doc.chart->beatEvents.size(), 1u);
    ASSERT_EQ(doc.chart->bpmEvents.size(), 1u);
    ASSERT_EQ(doc.chart->timelineEvents.size(), 1u);
    const auto& beat = *doc.chart->beatEvents[0];
    EXPECT_EQ(beat.measure, 0);
    EXPECT_EQ(beat.numerator, 4);
    EXPECT_EQ(beat.denominator, 4);
    EXPECT_EQ(beat.objectId, 1);
    EXPECT_EQ(doc.chart->bpmEvents[0]->bpm, 120.0);
    EXPECT_EQ(doc.chart->bpmEvents[0]->objectId, 2);
    EXPECT_EQ(doc.chart->timelineEvents[0]->speed, 1.0);
    EXPECT_EQ(doc.chart->timelineEvents[0]->timeline, h.mainTimeline);
    EXPECT_EQ(doc.chart->timelineEvents[0]->objectId, 3);
    EXPECT_TRUE(doc.chart->notes.empty());

    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(doc.waveform.Empty());
    EXPECT_EQ(GetAppState().TimelineIndex, 0);
    EXPECT_EQ(fakes.app.combos[CommandId::SnapCombo], GetAppState().SnapTick);
    EXPECT_EQ(fakes.app.combos[CommandId::TimelineCombo], 0);
    // The view receives one initial update, and both the snap and timeline combos are set from the
    // new state.
    EXPECT_EQ(view.initialUpdates, 1);
    EXPECT_TRUE(fakes.app.sync.loads.empty()); // a new chart is not sent to the simulator

    // The stored setting applies at once to the next chart; each chart gets its own song id.
    GetAppState().StoredSettings.DefaultNotesDesigner = u"designer B";
    // The song id is copied before the second NewDocument, because h refers into the chart that
    // this call replaces.
    const std::u16string firstId = h.songId;
    ASSERT_TRUE(doc.NewDocument());
    EXPECT_EQ(doc.chart->header.designer, u"designer B");
    EXPECT_NE(doc.chart->header.songId, firstId);
    // Resets the designer setting so the later tests get the default.
    GetAppState().StoredSettings.DefaultNotesDesigner.clear();
}

// Builds an undo step by moving the note inside a group, then adds a finding, an export path and a
// cleared ask flag, so each one can be shown to be reset.
TEST_F(DocumentTest, ClearingTheContentsReplacesChartHistoryAndFindings) {
    doc.NewDocument();
    auto tap = AddTap(0);
    doc.undoBuffer->BeginGroup();
    doc.MoveNote(tap, 3, 480, 2, NOTE_VALUE_UNCHANGED, false);
    doc.CommitUndoGroup();
    doc.findings.push_back({tap, 20});
    doc.exportPath = u"out.rvc";
    doc.exportAskAgain = false;
    const auto oldChart = doc.chart;

    fakes.app.proofread.bound = &doc;
    fakes.app.proofread.visible = true;
    doc.NewDocument();
    EXPECT_NE(doc.chart, oldChart);
    EXPECT_FALSE(doc.UndoAndRefresh());
    EXPECT_FALSE(doc.RedoAndRefresh());
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_TRUE(doc.exportPath.empty());
    EXPECT_TRUE(doc.exportAskAgain);
    // The findings pane lets go of the document and lists nothing.
    EXPECT_EQ(fakes.app.proofread.bound, nullptr);
    EXPECT_FALSE(fakes.app.proofread.visible);
    EXPECT_EQ(fakes.app.proofread.listed, 0u);
    // The new undo buffer is owned by this document.
    EXPECT_EQ(doc.undoBuffer->Owner(), &doc);

    // A pane in auto-hide mode is unbound but not hidden.
    fakes.app.proofread.bound = &doc;
    fakes.app.proofread.visible = true;
    fakes.app.proofread.autoHide = true;
    doc.NewDocument();
    EXPECT_EQ(fakes.app.proofread.bound, nullptr);
    EXPECT_TRUE(fakes.app.proofread.visible);
    // A pane bound to another document is left alone.
    CTovalundDoc other;
    fakes.app.proofread.bound = &other;
    doc.NewDocument();
    EXPECT_EQ(fakes.app.proofread.bound, &other);
    fakes.app.proofread.bound = nullptr;
}

// Per case: whether the engine is bound to this document, whether it plays, how many notifications
// it should send, and whether it still plays. Only a binding to this document is cleared, along
// with its music path. An idle bound engine is unbound without sending a notification.
TEST_F(DocumentTest, ClearingTheContentsStopsThisDocumentsPlayback) {
    struct Case {
        const char* name;
        bool refersToThis;
        bool playing;
        size_t notifications;
        bool stillPlaying;
    };
    const Case cases[] = {
        {"playing this document", true, true, 1, false},
        {"bound but idle", true, false, 0, false},
        {"another document", false, true, 0, true},
    };
    CTovalundDoc other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the engine fake for each case, so notifications from one case are not counted in
        // the next.
        fakes.playback = FakePlaybackEngine{};
        fakes.playback.document = c.refersToThis ? &doc : &other;
        fakes.playback.playing = c.playing;
        fakes.playback.musicPath = u"song.ogg";
        doc.NewDocument();
        EXPECT_EQ(fakes.playback.notifications.size(), c.notifications);
        EXPECT_EQ(fakes.playback.playing, c.stillPlaying);
        EXPECT_EQ(fakes.playback.document, c.refersToThis ? nullptr : &other);
        EXPECT_EQ(fakes.playback.musicPath.empty(), c.refersToThis);
    }
}

// The document is destroyed at the end of the inner scope while the engine and pane still point at
// it. It is unbound from both without a playback notification, and the waveform view is attached
// once with false.
TEST_F(DocumentTest, DestroyingADocumentDetachesItQuietly) {
    FakeServices own;
    {
        CTovalundDoc local(own.Services());
        local.NewDocument();
        own.playback.document = &local;
        own.playback.playing = true;
        own.app.proofread.bound = &local;
    }
    EXPECT_EQ(own.playback.document, nullptr);
    EXPECT_TRUE(own.playback.notifications.empty());
    EXPECT_EQ(own.app.proofread.bound, nullptr);
    ASSERT_EQ(own.app.waveform.attaches.size(), 1u);
    EXPECT_FALSE(own.app.waveform.attaches[0]); // bind again to the active view
}

// A command that waits for the user with the chart in hand (a plug-in's in a nested event loop) holds
// the document: whatever would replace the chart and its history refuses, and nothing starts playing.
// Once let go, each works again.
TEST_F(DocumentTest, AHeldDocumentKeepsItsChartAndStartsNoPlayback) {
    TempDir dir;
    doc.NewDocument();
    AddTap(480);
    ASSERT_TRUE(doc.DoSave(dir / "saved.tvxc"));
    const auto sus = dir.Write("song.sus", "#00010:14\n");
    const struct {
        const char* name;
        // The play case counts as going through when playback started; it reads that before
        // stopping again.
        std::function<bool()> replace; // true when it went through
    } cases[] = {
        {"new", [&] { return doc.NewDocument(); }},
        {"open", [&] { return doc.OpenDocumentFile(dir / "saved.tvxc"); }},
        {"import", [&] { return doc.ImportChart(sus) == ImportResult::Ok; }},
        {"play",
         [&] {
             doc.StartPlayback(0, 1.0f);
             const bool started = fakes.playback.playing;
             doc.StopPlayback();
             return started;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A note is added for each case, so the chart compared below is never empty, even after an
        // earlier case replaced it.
        AddTap(960);
        doc.undoBuffer->BeginGroup(); // a group left open, as a waiting command has it
        const auto chart = doc.chart;
        const UndoBuffer* undo = doc.undoBuffer.get();
        const std::string before = DumpChart(*doc.chart);
        const size_t boxes = fakes.app.boxes.size();
        // Holds nest as a count: two holds need two releases before the document is free.
        doc.Hold();
        doc.Hold(); // a second command run from the first one's loop
        EXPECT_TRUE(doc.IsHeld());
        EXPECT_FALSE(c.replace());
        doc.Unhold();
        EXPECT_FALSE(c.replace()) << "held while any hold is left";
        EXPECT_EQ(doc.chart, chart);
        EXPECT_EQ(doc.undoBuffer.get(), undo);
        EXPECT_EQ(DumpChart(*doc.chart), before);
        // The open group is still open at depth 1, which shows the refusal did not commit or drop
        // it.
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 1);
        EXPECT_TRUE(fakes.playback.plays.empty());
        EXPECT_EQ(fakes.app.boxes.size(), boxes) << "a refusal reads and reports nothing";
        doc.Unhold();
        doc.Unhold(); // one too many changes nothing
        EXPECT_FALSE(doc.IsHeld());
        // Closes the group opened above. Without this, the play case, which keeps the chart, would
        // carry depth 1 into the next case.
        doc.CommitUndoGroup();
        EXPECT_TRUE(c.replace());
        fakes.playback.plays.clear();
    }
}

// The title is refreshed on each modified-flag change only while a main window exists. The flag
// itself is set either way.
TEST_F(DocumentTest, ModifiedFlagUpdatesTheTitleOnlyWithAMainWindow) {
    doc.NewDocument();
    const int before = fakes.app.titleUpdates;
    doc.SetModifiedFlag(true);
    EXPECT_EQ(fakes.app.titleUpdates, before + 1);
    fakes.app.mainWindow = false;
    doc.SetModifiedFlag(false);
    EXPECT_EQ(fakes.app.titleUpdates, before + 1);
    EXPECT_FALSE(doc.IsModified());
    fakes.app.mainWindow = true;
}

// A file that is missing, and then a folder, both fail. The chart contents and the modified flag
// stay as they were, and the box text starts with the FailedToOpen string.
TEST_F(DocumentTest, AFileThatCannotBeReadLeavesTheChartAsItWas) {
    doc.NewDocument();
    AddTap(480);
    doc.SetModifiedFlag(true);
    const std::string before = DumpChart(*doc.chart);
    TempDir dir;
    EXPECT_FALSE(doc.OpenDocumentFile(dir / "missing.tvxc"));
    EXPECT_EQ(DumpChart(*doc.chart), before);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text.rfind(FakeStringTable().at(StringId::FailedToOpen), 0), 0u);
    // A folder is no chart file either.
    EXPECT_FALSE(doc.OpenDocumentFile(dir.path()));
    EXPECT_EQ(DumpChart(*doc.chart), before);
}

TEST_F(DocumentTest, AnUnreadableChartLeavesANewChart) {
    doc.NewDocument();
    AddTap(480);
    TempDir dir;
    // The length of 20 is given explicitly so that all of its bytes, including the control bytes
    // at the start, are written.
    const auto file = dir.Write("broken.tvxc", std::string("\x01\x02not a chart at all", 20));
    // Zeroed so the check below counts exactly one initial update, from the new chart that
    // replaces the old one.
    view.initialUpdates = 0;
    EXPECT_FALSE(doc.OpenDocumentFile(file));
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text, u"予期しないファイル形式です。");
    EXPECT_EQ(doc.chart->header.title, u"無題");
    EXPECT_TRUE(doc.chart->notes.empty());
    EXPECT_EQ(doc.chart->bpmEvents.size(), 1u);
    EXPECT_EQ(doc.chart->beatEvents.size(), 1u);
    EXPECT_EQ(doc.chart->timelineEvents.size(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(view.initialUpdates, 1);
    EXPECT_TRUE(fakes.app.sync.loads.empty());
}

// An empty file reads as a chart with no events and exVersion 0, which prompts the compatibility
// question. Answering No keeps exVersion at 0.
TEST_F(DocumentTest, AnEmptyFileOpensAsAnEmptyChart) {
    doc.NewDocument();
    TempDir dir;
    const auto file = dir.Write("empty.tvxc", "");
    fakes.app.answer = MessageBoxButton::No; // the compatibility question (an empty chart is in that mode)
    ASSERT_TRUE(doc.OpenDocumentFile(file));
    EXPECT_TRUE(fakes.app.boxes.empty());
    EXPECT_TRUE(doc.chart->bpmEvents.empty());
    EXPECT_TRUE(doc.chart->beatEvents.empty());
    EXPECT_TRUE(doc.chart->timelineEvents.empty());
    EXPECT_EQ(doc.GetPathName(), file);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty()); // no notices, no hint from the load
    // After opening: no music named, so nothing decoded; the simulator gets the chart with its folder.
    ASSERT_EQ(fakes.audio.paths.size(), 1u);
    EXPECT_TRUE(fakes.audio.paths[0].empty());
    EXPECT_TRUE(doc.waveform.Empty());
    EXPECT_EQ(fakes.app.waveform.redraws, 1);
    ASSERT_EQ(fakes.app.sync.loads.size(), 1u);
    EXPECT_EQ(fakes.app.sync.loads[0], Utf8ToWide(dir.path().string()));
    ASSERT_EQ(fakes.app.asked.size(), 1u);
    EXPECT_EQ(fakes.app.asked[0].title, u"empty.tvxc");
    EXPECT_EQ(doc.chart->header.exVersion, 0);
}

// setting and settingAfter hold ConvertNextChart before and after the call. answer and checked are
// the reply to the question, asks says whether the question is shown, and exVersion is the header
// value expected afterwards.
struct CompatCase {
    const char* name;
    int32_t setting;
    int32_t answer;
    bool checked;
    bool asks;
    int32_t exVersion;
    int32_t settingAfter;
};

TEST_F(DocumentTest, CompatibilityConversionFollowsTheSettingOrTheAnswer) {
    // Setting 1 converts and setting 2 does not, both without asking. With setting 0 the user is
    // asked. A ticked box stores the answer, 1 for Yes and 2 for No, while a closed box with
    // answer 0 leaves the setting at 0 and does not convert.
    const CompatCase cases[] = {
        {"always", 1, 0, false, false, 1, 1},
        {"never", 2, 0, false, false, 0, 2},
        {"ask: yes", 0, MessageBoxButton::Yes, false, true, 1, 0},
        {"ask: yes, remember", 0, MessageBoxButton::Yes, true, true, 1, 1},
        {"ask: no, remember", 0, MessageBoxButton::No, true, true, 0, 2},
        {"ask: closed", 0, 0, true, true, 0, 0},
    };
    for (const CompatCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        doc.chart->header.exVersion = 0;
        GetAppState().StoredSettings.ConvertNextChart = c.setting;
        fakes.app.asked.clear();
        fakes.app.answer = c.answer;
        fakes.app.answerChecked = c.checked;
        doc.OfferCompatibilityConversion(u"a.tvxc");
        EXPECT_EQ(fakes.app.asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(doc.chart->header.exVersion, c.exVersion);
        EXPECT_EQ(GetAppState().StoredSettings.ConvertNextChart, c.settingAfter);
        EXPECT_FALSE(doc.IsModified());
    }
    // The last question shown is checked for its texts and buttons against the string table.
    ASSERT_FALSE(fakes.app.asked.empty());
    const CustomMessageBox& box = fakes.app.asked.back();
    EXPECT_EQ(box.instruction, FakeStringTable().at(565));
    EXPECT_EQ(box.content, FakeStringTable().at(566));
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].id, 6);
    EXPECT_EQ(box.buttons[0].caption, u"はい");
    EXPECT_EQ(box.checkBoxText, FakeStringTable().at(524));
    GetAppState().StoredSettings.ConvertNextChart = 0;
    // A current chart is never asked about.
    doc.NewDocument();
    fakes.app.asked.clear();
    doc.OfferCompatibilityConversion(u"a.tvxc");
    EXPECT_TRUE(fakes.app.asked.empty());
}

} // namespace
