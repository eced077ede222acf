#pragma once

// The plug-ins in the running editor: a fixture that installs plug-in modules into a `plugins` folder
// beside a test program folder, switches them on in the profile and opens the extensions menu.

#include "platform/QtSettingsStore.h"
#include "tests/app/AppFixture.h"
#include "tests/app/TreeFixtureHooks.h"
#include "tests/editor/ChartDump.h"

#include <QAction>
#include <QMenu>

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
