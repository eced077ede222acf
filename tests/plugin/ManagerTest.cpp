// The plug-in list as the shell uses it: switching records on and off, the extensions menu's items and
// their limit, and the names stored in "Plugins".

#include "plugin/PluginManager.h"
#include "tests/editor/FakeServices.h"
#include "tests/plugin/PluginTestSupport.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A counter a loaded fixture module exports (the module stays loaded for the test's life).
int32_t FixtureCounter(const fs::path& module, const char* name) {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return -1; // not loaded
    }
    const auto* counter = static_cast<const int32_t*>(dlsym(handle, name));
    const int32_t value = counter != nullptr ? *counter : -2;
    dlclose(handle); // drops only the reference taken here
    return value;
}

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
    EXPECT_EQ(CommandIds(manager.MenuItems()), std::vector<int32_t>{8200});

    manager.ApplyChecks({false});
    EXPECT_TRUE(manager.MenuItems().empty());
    EXPECT_FALSE(manager.CanRun(8200));
    EXPECT_TRUE(manager.Records()[0].command) << "the command is kept";
    EXPECT_TRUE(manager.EnabledNames().empty());

    manager.ApplyChecks({true});
    EXPECT_EQ(CommandIds(manager.MenuItems()), std::vector<int32_t>{8200});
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
    manager.Scan(folder.path(), u"en_US", {u"Old.so", u"Quiet.so", u"Gone.so"});
    EXPECT_EQ(shell.boxes.size(), 1u) << "a declining command is not reported";
    EXPECT_FALSE(manager.Records()[0].enabled);
    EXPECT_FALSE(manager.Records()[1].enabled);
    // What "Plugins" is written from at exit: neither the failures nor a name without an .ini file.
    EXPECT_TRUE(manager.EnabledNames().empty());

    manager.ApplyChecks({true, true});
    EXPECT_EQ(shell.boxes.size(), 2u);
    EXPECT_EQ(FixtureCounter(folder.path() / "Quiet.so", "tov_fixture_create_calls"), 2);
}

TEST(PluginManager, TheMenuOffersLoadedRecordsInListOrderByTheirPosition) {
    PluginFolder folder;
    for (int i = 0; i < 6; ++i) {
        folder.AddTitled("P" + std::to_string(i), "Good");
    }
    FakeAppShell shell;
    PluginManager manager(&shell);
    manager.Scan(folder.path(), u"en_US", {u"P0.so", u"P2.so", u"P5.so"});
    const auto items = manager.MenuItems();
    EXPECT_EQ(CommandIds(items), (std::vector<int32_t>{8200, 8202, 8205}));
    for (const auto& item : items) {
        EXPECT_EQ(item.text, u"Fixture command") << "the command's own name";
    }
    EXPECT_TRUE(manager.CanRun(8202));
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
        PluginManager manager;
        manager.Scan(folder.path(), u"en_US", {u"Alpha.so"});
        EXPECT_EQ(FixtureCounter(module, "tov_fixture_live_commands"), 1);
    }
    EXPECT_EQ(FixtureCounter(module, "tov_fixture_live_commands"), 0) << "the module itself stays loaded";
}

} // namespace
