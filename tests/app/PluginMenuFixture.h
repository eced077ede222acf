#pragma once

// The plug-ins in the running editor: a fixture that installs plug-in modules into a `plugins` folder
// beside a test program folder, switches them on in the profile and opens the extensions menu; and the
// hooks of the tree fixture module, whose command can wait in a nested event loop the test runs.

#include "platform/QtSettingsStore.h"
#include "tests/app/AppFixture.h"
#include "tests/editor/ChartDump.h"
#include "tests/plugin/fixtures/FixtureCall.h"

#include <QAction>
#include <QMenu>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class PluginMenuTest : public AppFixture {
protected:
    std::filesystem::path Plugins() const { return programFolder / "plugins"; }

    void InstallSample() {
        std::filesystem::create_directories(Plugins());
        std::filesystem::copy_file(TOV_SAMPLE_PLUGIN_SO, Plugins() / "SampleMirror.so",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(SourcePath("plugin/sample/SampleMirror.ini"),
                                   Plugins() / "SampleMirror.ini",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A plug-in module under a name of ours, with an .ini that gives it a title.
    void Install(const std::filesystem::path& module, const std::string& base, const std::string& title) {
        std::filesystem::create_directories(Plugins());
        std::filesystem::copy_file(module, Plugins() / (base + ".so"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(Plugins() / (base + ".ini")) << "[ja_JP]\ntitle=" << title << "\n";
    }
    std::filesystem::path ProfilePath() const { return configFolder() / "Tovalund2_ja_JP.ini"; }
    // What the user switched on last time.
    void SwitchOnBeforeStart(const std::u16string& value) {
        tov::QtSettingsStore store(ProfilePath());
        store.WriteString(u"Settings", u"Plugins", value);
        ASSERT_TRUE(store.Flush());
    }
    std::u16string StoredPlugins() const {
        tov::QtSettingsStore store(ProfilePath());
        return store.ReadString(u"Settings", u"Plugins").value_or(u"<none>");
    }

    // The extensions menu as it shows when opened: the items above its separator.
    std::vector<QAction*> OpenExtensionsMenu() {
        QMenu* menu = Frame().ExtensionsMenu();
        emit menu->aboutToShow();
        std::vector<QAction*> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                break;
            }
            items.push_back(action);
        }
        return items;
    }
    std::u16string Dump() { return Utf8ToWide(DumpChart(*Doc().chart)); }
    size_t CountNotes() {
        size_t count = 0;
        ForEachNoteRecursive(Doc().chart->notes, [&count](const ChuniNotePtr&) { ++count; });
        return count;
    }
    bool Trigger(int32_t id) {
        Pump(1);
        QAction* action = Frame().Action(id);
        if (action == nullptr || !action->isEnabled()) {
            return false;
        }
        action->trigger();
        return true;
    }
};

// What the test's nested loop does while the plug-in waits in it (the fixture calls a plain function).
inline std::function<void()> nestedLoopWork;

// The tree fixture module the editor loaded: its program and its nested-loop hook, set to run
// nestedLoopWork; both null when the editor has not loaded it.
struct TreeFixtureHooks {
    FixtureTree* tree = nullptr;
    void (**loop)() = nullptr;
};
inline TreeFixtureHooks LoadedTreeFixture(const std::filesystem::path& module) {
    TreeFixtureHooks hooks;
    if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        hooks.tree = static_cast<FixtureTree*>(dlsym(handle, "tov_fixture_tree"));
        hooks.loop = static_cast<void (**)()>(dlsym(handle, "tov_fixture_loop"));
        dlclose(handle);
    }
    if (hooks.tree == nullptr || hooks.loop == nullptr) {
        return {};
    }
    *hooks.loop = [] { nestedLoopWork(); };
    return hooks;
}
