// Plug-in commands run against a document as the view runs them: loaded through the real loader, one
// undo step per command, undone exactly; and what the host puts right after a command that throws,
// leaves its group open or leaves the event lists out of order.

#include "base/TextHelpers.h"
#include "plugin/PluginManager.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/TestData.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Looks up a symbol in a fixture module the manager has already loaded. RTLD_NOLOAD never loads
// the module, so a module that is not loaded gives null.
template <class T>
T* FixtureSymbol(const fs::path& module, const char* name) {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    auto* symbol = static_cast<T*>(dlsym(handle, name));
    // The handle from RTLD_NOLOAD only raised the module's reference count, so closing it drops
    // that count again. The symbol stays usable while the manager keeps the module loaded.
    dlclose(handle);
    return symbol;
}

// Each test checks in TearDown that the command left no host object alive.
class RunCommand : public EditorFixture {
public:
    void TearDown() override { EXPECT_EQ(PluginHostRegistry::LiveCount(), 0u) << "host objects left alive"; }

    // One plug-in of the fixtures, switched on and loaded.
    void LoadFixture(const std::string& fixture) {
        folder.AddTitled(fixture, fixture);
        // Switches on the copied module by naming it in the list. CanRun at the first plug-in
        // command id then shows that it loaded.
        manager.Scan(folder.path(), u"en_US", {Utf8ToWide(fixture) + u".so"});
        ASSERT_TRUE(manager.CanRun(CommandId::PluginFirst));
    }
    // One group per undo step, so a command run as a single step adds exactly one.
    size_t Steps() const { return doc.undoBuffer->Groups().size(); }

    PluginFolder folder;
    PluginManager manager{&fakes.app};
    FakePluginView pluginView;
};

// Every note of the chart with its values, in tree order.
std::vector<ChuniNote*> AllNotes(const ChuniChart& chart) {
    std::vector<ChuniNote*> notes;
    ForEachNoteRecursive(chart.notes, [&notes](const ChuniNotePtr& n) { notes.push_back(n.get()); });
    return notes;
}

// Checks the sample plug-in's edit against the snapshots taken before it ran, note by note in tree
// order.
void ExpectSampleEdit(CTovalundDoc& doc, const std::vector<NoteSnapshot>& before, int32_t cursor) {
    const auto notes = AllNotes(*doc.chart);
    ASSERT_EQ(notes.size(), before.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteSnapshot expected = before[i];
        // Mirrors across 16 lanes, keeping the width. For example, x 2 with width 4 becomes 16 - 4
        // - 2 = 10.
        expected.x = 16 - expected.width - expected.x;
        if (expected.direction >= NoteDirection::L && expected.direction <= NoteDirection::RR) {
            // Within the L to RR range, an odd value goes up by one and an even value goes down by
            // one, so each pair of directions swaps.
            expected.direction += expected.direction % 2 == 1 ? 1 : -1;
        }
        ASSERT_EQ(NoteSnapshot::Of(*notes[i]), expected) << "note " << notes[i]->noteId;
    }
    const auto& bpm = doc.chart->bpmEvents;
    for (size_t i = 1; i < bpm.size(); ++i) {
        EXPECT_LT(bpm[i - 1]->tick, bpm[i]->tick) << "the tempo map in tick order";
    }
    // The plug-in puts a BPM 150 event at the cursor tick. For the sample chart that is 1920 * 3 +
    // 240 = 6000.
    const auto at =
        std::find_if(bpm.begin(), bpm.end(), [cursor](const auto& e) { return e->tick == cursor; });
    ASSERT_NE(at, bpm.end());
    EXPECT_EQ((*at)->bpm, 150.0);
}

TEST_F(RunCommand, TheSamplePluginIsOneUndoStepThatUndoGivesBackExactly) {
    const struct {
        const char* name;
        fs::path file;
        int32_t cursor;
        bool shared; // one of the shared real-world charts
    } charts[] = {
        {"sample chart", fs::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc", 1920 * 3 + 240, false},
        {"sus chart", TestDataPath("sus-realworld/ched32_ymst_sample_bpm_til.sus"), 960, true},
    };
    manager.Scan(TOV_SAMPLE_PLUGIN_DIR, u"en_US", {u"SampleMirror.so"});
    ASSERT_EQ(manager.Records().size(), 1u);
    // On a load failure the manager's first message box is shown, so the reason appears in the
    // test output.
    ASSERT_TRUE(manager.Records()[0].command)
        << (fakes.app.boxes.empty() ? "" : WideToUtf8(fakes.app.boxes[0].text));
    const auto items = manager.MenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, u"Mirror notes and add BPM 150") << "the title of its .ini file";

    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        if (c.shared) {
            // The shared charts come last: without them the sample chart has still been through.
            TOV_NEED_TESTDATA(c.file);
        }
        if (c.file.extension() == ".sus") {
            ASSERT_EQ(doc.ImportChart(c.file), ImportResult::Ok);
        } else {
            ASSERT_TRUE(doc.OpenDocumentFile(c.file));
        }
        ASSERT_FALSE(doc.chart->notes.empty());
        // The chart is unmodified right after opening, so IsModified afterwards can only come from
        // the plug-in.
        ASSERT_FALSE(doc.IsModified());
        std::vector<NoteSnapshot> notes;
        for (ChuniNote* n : AllNotes(*doc.chart)) {
            notes.push_back(NoteSnapshot::Of(*n));
        }
        // The text dumps are compared after undo and redo, so they must be taken before the
        // command runs and right after it.
        const std::string before = Dump();
        // Cleared so that the check further down sees only hints raised by the command.
        view.hints.clear();
        pluginView.cursorTick = c.cursor;
        pluginView.redraws = 0;

        ASSERT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
        EXPECT_EQ(Steps(), 1u);
        EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(pluginView.redraws, 1) << "the plug-in's Refresh";
        EXPECT_TRUE(view.hints.empty()) << "no update hint follows a plug-in command";
        EXPECT_TRUE(fakes.app.boxes.empty());
        ExpectSampleEdit(doc, notes, c.cursor);
        const std::string after = Dump();

        // Undo must restore the exact dump and the unmodified state. Redo must then give the
        // post-command dump back.
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Dump(), before);
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(Dump(), after);
    }
}

TEST_F(RunCommand, TheSamplePluginIsListedInTheInterfaceLanguage) {
    // The empty list switches on no module, yet the record is still listed with its title and
    // texts taken from the ja_JP section.
    manager.Scan(TOV_SAMPLE_PLUGIN_DIR, u"ja_JP", {});
    ASSERT_EQ(manager.Records().size(), 1u);
    const PluginRecord& record = manager.Records()[0];
    EXPECT_EQ(record.name, u"SampleMirror.so");
    EXPECT_EQ(record.title, u"ノーツを左右反転して BPM 150 を挿入");
    EXPECT_EQ(record.developer, u"Tovalund");
    EXPECT_NE(record.description.find(u"置きます。\r\n[元に戻す]"), std::u16string::npos);
}

TEST_F(RunCommand, APlainCPluginReachesEverySlotByItsNumber) {
    LoadFixture("CTable");
    EXPECT_EQ(manager.MenuItems()[0].text, u"C table plug-in");
    pluginView.cursorTick = 720;
    ASSERT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    const fs::path module = folder.path() / "CTable.so";
    // The fixture writes its call results into these exported variables. They are read straight
    // from the loaded module.
    const int32_t* results = FixtureSymbol<int32_t>(module, "tov_c_results");
    const int32_t* count = FixtureSymbol<int32_t>(module, "tov_c_result_count");
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(*count, 19);
    // Entry 9 holds the id of the note the fixture made, which cannot be known beforehand. Entry
    // 14 is 720 because it is the cursor tick set above.
    const int32_t firstNoteId = results[9];
    const std::vector<int32_t> expected = {1, 1, 1, 1, 0,   1, 1, 0, 1, firstNoteId,
                                           1, 1, 1, 0, 720, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(results, results + 19), expected);
    EXPECT_GT(firstNoteId, 0);
    // 120 is the tempo of a new chart.
    EXPECT_EQ(*FixtureSymbol<double>(module, "tov_c_bpm"), 120.0);
    ASSERT_EQ(doc.chart->notes.size(), 1u);
    EXPECT_EQ(doc.chart->notes[0]->noteId, firstNoteId);
    EXPECT_EQ(doc.chart->notes[0]->tick, 1920);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(pluginView.redraws, 1);
}

TEST_F(RunCommand, ACommandThatThrowsIsReportedAndItsGroupClosed) {
    LoadFixture("InvokeThrows");
    const std::string before = Dump();
    pluginView.cursorTick = 480;
    EXPECT_FALSE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    const std::u16string& text = fakes.app.boxes[0].text;
    // "Plugin command failed" is 21 characters, and with "\r\n" that makes 23.
    EXPECT_EQ(text.substr(0, 23), u"Plugin command failed\r\n");
    EXPECT_NE(text.find(u"Name: InvokeThrows\r\nModule path: "), std::u16string::npos);
    EXPECT_NE(text.find(u"the fixture gave up half way"), std::u16string::npos);
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconError | MessageBoxType::SplitInstruction);

    EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
    // The host closes the group the throwing command left open, so its partial edit is one undo
    // step that undo removes completely.
    EXPECT_EQ(Steps(), 1u) << "what it did before it threw is one step";
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), before);

    // It can be run again.
    EXPECT_FALSE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    // A second run reaches Invoke again, so a throw does not switch the plug-in off.
    EXPECT_EQ(*FixtureSymbol<int32_t>(folder.path() / "InvokeThrows.so", "tov_fixture_invoke_calls"), 2);
}

TEST_F(RunCommand, AGroupLeftOpenIsCommittedWhenTheCommandReturns) {
    LoadFixture("InvokeLeavesOpen");
    ASSERT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    EXPECT_FALSE(doc.undoBuffer->IsGroupOpen());
    EXPECT_EQ(Steps(), 1u);
    EXPECT_TRUE(fakes.app.boxes.empty());

    // The user's next edit is a step of its own.
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(1920, 60.0);
    doc.CommitUndoGroup();
    EXPECT_EQ(Steps(), 2u);
    ASSERT_TRUE(doc.UndoAndRefresh());
    // Undo removes only the user's tempo change. The note that the committed group added stays.
    EXPECT_EQ(doc.chart->notes.size(), 1u) << "the plug-in's TAP stays";
}

TEST_F(RunCommand, EventsAddedOutsideAGroupAreInOrderAfterTheCommand) {
    LoadFixture("InvokeUnsortedEvents");
    ASSERT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    // Events added out of order end up sorted by tick once the command returns.
    ASSERT_EQ(doc.chart->bpmEvents.size(), 3u);
    EXPECT_EQ(doc.chart->bpmEvents[1]->tick, 1920);
    EXPECT_EQ(doc.chart->bpmEvents[2]->tick, 3840);
    // No undo group was made, yet the document still counts as modified.
    EXPECT_EQ(Steps(), 0u) << "nothing to undo";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(RunCommand, OnlyASwitchedOnLoadedRecordRuns) {
    LoadFixture("Good");
    const fs::path module = folder.path() / "Good.so";
    // With the only record switched off, none of the three ids runs. The ids one above and one
    // below the first plug-in command match no record at all.
    manager.ApplyChecks({false});
    EXPECT_FALSE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    EXPECT_FALSE(manager.RunCommand(CommandId::PluginFirst + 1, doc, &pluginView));
    EXPECT_FALSE(manager.RunCommand(CommandId::PluginFirst - 1, doc, &pluginView));
    EXPECT_EQ(*FixtureSymbol<int32_t>(module, "tov_fixture_invoke_calls"), 0);
    manager.ApplyChecks({true});
    EXPECT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
    // Invoke is reached only after the record is switched back on, and that single run makes one
    // undo step.
    EXPECT_EQ(*FixtureSymbol<int32_t>(module, "tov_fixture_invoke_calls"), 1);
    EXPECT_EQ(Steps(), 1u);
}

} // namespace
