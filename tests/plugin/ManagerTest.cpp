// The plug-in list as the shell uses it: switching records on and off, the extensions menu's items and
// their limit, and the names stored in "Plugins".

#include "plugin/PluginManager.h"
#include "plugin/PluginSettings.h"
#include "tests/editor/FakeServices.h"
#include "tests/plugin/PluginTestSupport.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A counter a loaded fixture module exports (the module stays loaded for the test's life).
int32_t FixtureCounter(const fs::path& module, const char* name) {
    // RTLD_NOLOAD returns a handle only for a module that is already loaded and never loads one,
    // so checking a counter cannot itself load the module.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return -1; // not loaded
    }
    const auto* counter = static_cast<const int32_t*>(dlsym(handle, name));
    // -2 tells a missing symbol apart from -1, a module that is not loaded.
    const int32_t value = counter != nullptr ? *counter : -2;
    dlclose(handle); // drops only the reference taken here
    return value;
}

// Collects the command ids of the menu items in the order they appear.
std::vector<int32_t> CommandIds(const std::vector<PluginManager::MenuItem>& items) {
    std::vector<int32_t> ids;
    for (const auto& item : items) {
        ids.push_back(item.commandId);
    }
    return ids;
}

TEST(PluginManager, NothingSwitchedOnLoadsNothingAndOffersNothing) {
    PluginFolder folder;
    folder.AddTitled("Alpha", "Good");
    folder.AddTitled("Beta", "Good");
    FakeAppShell shell;
    PluginManager manager(&shell);
    manager.Scan(folder.path(), u"en_US", {});
    ASSERT_EQ(manager.Records().size(), 2u);
    for (const auto& record : manager.Records()) {
        EXPECT_FALSE(record.enabled);
        EXPECT_FALSE(record.command);
    }
    EXPECT_TRUE(manager.MenuItems().empty()) << "the menu shows its (None) item";
    // -1 shows that Alpha.so was never opened in this process.
    EXPECT_EQ(FixtureCounter(folder.path() / "Alpha.so", "tov_fixture_create_calls"), -1) << "never loaded";
    EXPECT_TRUE(manager.EnabledNames().empty());
}

TEST(PluginManager, SwitchingOffAndOnAgainOffersTheSameCommandWithoutMakingANewOne) {
    PluginFolder folder;
    folder.AddTitled("Alpha", "Good");
    const fs::path module = folder.path() / "Alpha.so";
    FakeAppShell shell;
    PluginManager manager(&shell);
    manager.Scan(folder.path(), u"en_US", {u"Alpha.so"});
    ASSERT_TRUE(manager.Records()[0].command);
    EXPECT_EQ(FixtureCounter(module, "tov_fixture_create_calls"), 1);
    // The only record sits at position 0 and gets id 8200.
    EXPECT_EQ(CommandIds(manager.MenuItems()), std::vector<int32_t>{8200});

    // ApplyChecks takes one flag per record, in list order.
    manager.ApplyChecks({false});
    EXPECT_TRUE(manager.MenuItems().empty());
    EXPECT_FALSE(manager.CanRun(8200));
    EXPECT_TRUE(manager.Records()[0].command) << "the command is kept";
    EXPECT_TRUE(manager.EnabledNames().empty());

    manager.ApplyChecks({true});
    EXPECT_EQ(CommandIds(manager.MenuItems()), std::vector<int32_t>{8200});
    // Switching back on reuses the kept command: the fixture's create counter is still 1.
    EXPECT_EQ(FixtureCounter(module, "tov_fixture_create_calls"), 1) << "no new command";
    EXPECT_EQ(manager.EnabledNames(), std::vector<std::u16string>{u"Alpha.so"});
    EXPECT_TRUE(shell.boxes.empty());
}

TEST(PluginManager, AFailedRecordIsSwitchedOffAndCheckingItAgainRepeatsTheLoad) {
    PluginFolder folder;
    folder.AddTitled("Old", "Sdk1");
    folder.AddTitled("Quiet", "CreateZero");
    FakeAppShell shell;
    PluginManager manager(&shell);
    // Gone.so has no .ini, so it makes no record. Old fails the version check with a box, and
    // Quiet's create returns zero without one.
    manager.Scan(folder.path(), u"en_US", {u"Old.so", u"Quiet.so", u"Gone.so"});
    EXPECT_EQ(shell.boxes.size(), 1u) << "a declining command is not reported";
    EXPECT_FALSE(manager.Records()[0].enabled);
    EXPECT_FALSE(manager.Records()[1].enabled);
    // What "Plugins" is written from at exit: neither the failures nor a name without an .ini file.
    EXPECT_TRUE(manager.EnabledNames().empty());

    // Checking both records again runs each load again: Old shows a second box, and Quiet's module
    // counts a second create call.
    manager.ApplyChecks({true, true});
    EXPECT_EQ(shell.boxes.size(), 2u);
    EXPECT_EQ(FixtureCounter(folder.path() / "Quiet.so", "tov_fixture_create_calls"), 2);
}

TEST(PluginManager, TheMenuOffersLoadedRecordsInListOrderByTheirPosition) {
    PluginFolder folder;
    for (int i = 0; i < 6; ++i) {
        folder.AddTitled(std::string("P").append(std::to_string(i)), "Good");
    }
    FakeAppShell shell;
    PluginManager manager(&shell);
    // P1, P3 and P4 stay off, so only positions 0, 2 and 5 get items.
    manager.Scan(folder.path(), u"en_US", {u"P0.so", u"P2.so", u"P5.so"});
    const auto items = manager.MenuItems();
    // An item's id is 8200 plus the record's position in the list, so P5 at position 5 gets 8205;
    // the ids do not close up around records that are off.
    EXPECT_EQ(CommandIds(items), (std::vector<int32_t>{8200, 8202, 8205}));
    for (const auto& item : items) {
        EXPECT_EQ(item.text, u"Fixture command") << "the command's own name";
    }
    EXPECT_TRUE(manager.CanRun(8202));
    // 8201 belongs to P1, which is off. 8199 and 8206 lie outside every position in use.
    EXPECT_FALSE(manager.CanRun(8201));
    EXPECT_FALSE(manager.CanRun(8199));
    EXPECT_FALSE(manager.CanRun(8206));
}

TEST(PluginManager, ACommandWithoutANameShowsItsTitleAndAFailingOneIsReportedOnce) {
    PluginFolder folder;
    folder.Add("Quiet", "NameNone", "[en_US]\ntitle=Quiet title\n");
    folder.Add("Rude", "NameThrows", "[en_US]\ntitle=Rude title\n");
    FakeAppShell shell;
    PluginManager manager(&shell);
    manager.Scan(folder.path(), u"en_US", {u"Quiet.so", u"Rude.so"});
    // Two passes over MenuItems check that the fallback holds on every call and that the failing
    // name is reported only once in all.
    for (int pass = 0; pass < 2; ++pass) {
        const auto items = manager.MenuItems();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].text, u"Quiet title");
        EXPECT_EQ(items[1].text, u"Rude title");
    }
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_NE(shell.boxes[0].text.find(u"no name today"), std::u16string::npos);
}

TEST(PluginManager, OnlyTheFirstFortyRecordsReachTheMenuButAllAreLoaded) {
    PluginFolder folder;
    std::vector<std::u16string> names;
    for (int i = 0; i < 42; ++i) {
        // Zero padding (P00 to P09) keeps name order the same as number order. Without it P10
        // would sort before P2.
        const std::string name = (i < 10 ? "P0" : "P") + std::to_string(i);
        folder.AddTitled(name, "Good");
        names.push_back(Utf8ToWide(name) + u".so");
    }
    FakeAppShell shell;
    PluginManager manager(&shell);
    manager.Scan(folder.path(), u"en_US", names);
    ASSERT_EQ(manager.Records().size(), 42u);
    EXPECT_TRUE(manager.Records()[41].command) << "loaded like the others";
    const auto items = manager.MenuItems();
    // 40 items with ids 8200 to 8239. The records at positions 40 and 41 are loaded but get no
    // item.
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(items.front().commandId, CommandId::PluginFirst);
    EXPECT_EQ(items.back().commandId, CommandId::PluginLast);
    EXPECT_TRUE(manager.CanRun(8239));
    EXPECT_FALSE(manager.CanRun(8240));
    EXPECT_EQ(manager.EnabledNames().size(), 42u) << "all stay switched on";
}

TEST(PluginManager, TheCommandsAreReleasedWithTheList) {
    PluginFolder folder;
    folder.AddTitled("Alpha", "Good");
    const fs::path module = folder.path() / "Alpha.so";
    {
        // A manager built without a shell.
        PluginManager manager;
        manager.Scan(folder.path(), u"en_US", {u"Alpha.so"});
        EXPECT_EQ(FixtureCounter(module, "tov_fixture_live_commands"), 1);
    }
    // 0 rather than -1 means the module is still loaded while its commands have all been released.
    EXPECT_EQ(FixtureCounter(module, "tov_fixture_live_commands"), 0) << "the module itself stays loaded";
}

// A profile that writes down, in one log with the shell's boxes, what the loader does with it.
class LoggingStore : public tov::MemorySettingsStore {
public:
    // The log is held by reference and shared with LoggingShell, so profile steps and boxes land
    // in one sequence whose order can be compared.
    explicit LoggingStore(std::vector<std::string>& log) : log_(log) {}
    void WriteString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value) override {
        log_.push_back("write " + WideToUtf8(std::u16string(key)) + "=" + WideToUtf8(std::u16string(value)));
        // Passing the write on keeps ReadString working, so the test can check the final state of
        // the store.
        MemorySettingsStore::WriteString(section, key, value);
    }
    void Remove(std::u16string_view section, std::u16string_view key) override {
        log_.push_back("remove " + WideToUtf8(std::u16string(key)));
        MemorySettingsStore::Remove(section, key);
    }
    bool Flush() override {
        // Only logged; the base store is not called and the write always counts as successful.
        log_.push_back("flush");
        return true;
    }

private:
    std::vector<std::string>& log_;
};

class LoggingShell : public FakeAppShell {
public:
    explicit LoggingShell(std::vector<std::string>& log) : log_(log) {}
    int32_t DoMessageBox(const std::u16string& text, uint32_t type) override {
        log_.push_back("box");
        // Logs the box and then lets the base class record it in boxes.
        return FakeAppShell::DoMessageBox(text, type);
    }

private:
    std::vector<std::string>& log_;
};

// Every load is marked in the profile, and the profile written to the disk, before the module's code
// first runs; the mark goes once the load returned, before a failure is shown.
TEST(PluginManager, EveryLoadIsMarkedInTheProfileWhileTheModuleRuns) {
    PluginFolder folder;
    folder.AddTitled("Alpha", "Good");
    folder.AddTitled("Beta", "Sdk1");
    folder.AddTitled("Gamma", "Good");
    std::vector<std::string> log;
    LoggingStore store(log);
    LoggingShell shell(log);
    PluginManager manager(&shell);
    manager.UseProfile(&store);
    manager.Scan(folder.path(), u"en_US", {u"Alpha.so", u"Beta.so", u"Gamma.so"});
    const std::string process = std::to_string(getpid());
    // The steps expected for each module, in this order: the mark "<name>;<pid>" is written and
    // flushed, then removed and flushed.
    auto load = [&process](const std::string& name) {
        return std::vector<std::string>{"write PluginLoading=" + name + ";" + process, "flush",
                                        "remove PluginLoading", "flush"};
    };
    std::vector<std::string> expected;
    for (const auto& name : {"Alpha.so", "Beta.so", "Gamma.so"}) {
        const auto steps = load(name);
        expected.insert(expected.end(), steps.begin(), steps.end());
        // Beta's box comes after its mark was removed and flushed.
        if (std::string(name) == "Beta.so") {
            expected.push_back("box"); // after the mark went: the user may leave it open
        }
    }
    EXPECT_EQ(log, expected);
    // No mark is left once every load has returned.
    EXPECT_FALSE(store.ReadString(u"Settings", u"PluginLoading").has_value());
    EXPECT_TRUE(manager.Records()[0].command);
    EXPECT_TRUE(manager.Records()[2].command);
}

// The start after a load that ended the program: the mark names the module, which is not loaded, stays
// switched off in "Plugins" (written at once) and is named to the user; the others load. A mark of an
// editor that still runs is that editor's own load: no module of it is switched off.
TEST(PluginManager, AModuleWhoseLoadTheLastRunDidNotComeBackFromStaysOff) {
    // A process that has ended, by its id.
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const struct {
        const char* name;
        std::u16string mark;
        std::u16string plugins;      // "Plugins" before the start
        std::u16string pluginsAfter; // and after the scan
        bool betaLoaded;
        bool told;
    } cases[] = {
        {"switched on, its load ended the program", u"Beta.so;" + Utf8ToWide(std::to_string(ended)),
         u"Alpha.so;Beta.so;Gamma.so;", u"Alpha.so;Gamma.so;", false, true},
        {"switched on in the manager, its load ended the program",
         u"Beta.so;" + Utf8ToWide(std::to_string(ended)), u"Gamma.so;", u"Gamma.so;", false, true},
        {"a mark without a process", u"Beta.so", u"Beta.so;", u"", false, true},
        {"another editor loading it now", u"Beta.so;1", u"Alpha.so;Beta.so;", u"Alpha.so;Beta.so;", true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginFolder folder;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            folder.AddTitled(name, "Good");
        }
        tov::MemorySettingsStore store;
        store.WriteString(u"Settings", u"PluginLoading", c.mark);
        store.WriteString(u"Settings", u"Plugins", c.plugins);
        FakeAppShell shell;
        PluginManager manager(&shell);
        manager.UseProfile(&store);
        // Records are switched on from the stored "Plugins" value, as the application does at
        // start.
        manager.Scan(folder.path(), u"en_US", SplitPluginsValue(c.plugins));

        ASSERT_EQ(manager.Records().size(), 3u);
        EXPECT_EQ(static_cast<bool>(manager.Records()[1].command), c.betaLoaded);
        EXPECT_EQ(manager.Records()[1].enabled, c.betaLoaded);
        EXPECT_EQ(FixtureCounter(folder.path() / "Beta.so", "tov_fixture_create_calls") > 0, c.betaLoaded);
        for (size_t other : {size_t{0}, size_t{2}}) {
            // A record counts as on if its name appears in "Plugins" before the start. In the
            // second case only Gamma loads.
            const bool on = c.plugins.find(manager.Records()[other].name) != std::u16string::npos;
            EXPECT_EQ(static_cast<bool>(manager.Records()[other].command), on) << "the others load as before";
        }
        EXPECT_EQ(store.ReadString(u"Settings", u"Plugins").value_or(u"-"), c.pluginsAfter);
        if (c.told) {
            ASSERT_EQ(shell.boxes.size(), 1u);
            EXPECT_NE(shell.boxes[0].text.find(u"Beta.so"), std::u16string::npos);
            // The type is masked to the bits compared against IconWarning.
            EXPECT_EQ(shell.boxes[0].type & 0xF0u, uint32_t{MessageBoxType::IconWarning});
            EXPECT_FALSE(store.ReadString(u"Settings", u"PluginLoading").has_value()) << "taken";
        } else {
            EXPECT_TRUE(shell.boxes.empty());
        }
    }
}

} // namespace
