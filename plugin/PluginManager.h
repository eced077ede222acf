#pragma once

#include "plugin/PluginLoadMark.h"
#include "plugin/PluginModuleCache.h"
#include "plugin/PluginRecord.h"
#include "resource/CommandIds.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CTovalundDoc;
class IAppShell;
class IPluginViewHost;

// The plug-in list of the application and everything the shell does with it, without any window: the
// scan and first load at start-up, the manager dialog's list and its OK, the extensions menu's items,
// running a picked command, and the names stored in "Plugins" at exit. The list is built once and keeps
// its length; the record at position i owns command id `kFirstCommandId` + i, and only the first
// `kMenuLimit` records can reach the menu. Modules are never unloaded; the command objects are released
// when the manager is destroyed.
class PluginManager {
public:
    static constexpr int32_t kFirstCommandId = CommandId::PluginFirst;
    static constexpr size_t kMenuLimit = CommandId::PluginLast - CommandId::PluginFirst + 1;

    // `shell` shows the loader's and the commands' failures; may be null (nothing is shown).
    explicit PluginManager(IAppShell* shell = nullptr) : shell_(shell) {}
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // The profile in which every module's load is marked while it runs (`PluginLoadMark`), read by the
    // next `Scan`; none: loads are not marked.
    void UseProfile(tov::ISettingsStore* store);

    // Start-up: the list from the `.ini` files of the folder (see `ScanPluginFolder`), switched on by the
    // names read from "Plugins", then the switched-on modules loaded. A module whose load the last run of
    // the program did not come back from (the profile's mark names it) stays switched off: "Plugins" is
    // written without it at once, so that a start that ends too does not load it again, and the user is
    // told which module it was.
    void Scan(const std::filesystem::path& pluginFolder, const std::u16string& languageCode,
              const std::vector<std::u16string>& enabledNames);
    // Loads every switched-on record that has no command yet.
    void LoadPlugins();

    const std::vector<PluginRecord>& Records() const { return records_; }

    // The manager dialog's OK: one check per record in list order (records beyond the list of checks
    // keep their state), then the newly switched-on records are loaded. Switching a loaded record off
    // keeps its command; switching it on again offers it at once, without loading.
    void ApplyChecks(const std::vector<bool>& checked);

    // The names of the switched-on records in list order, for "Plugins".
    std::vector<std::u16string> EnabledNames() const;

    // One item of the extensions menu.
    struct MenuItem {
        int32_t commandId = 0;
        std::u16string text;
    };
    // The items of the switched-on, loaded records among the first `kMenuLimit`, in list order; the text
    // is the command's name, or the record's title when the command gives none (or fails, which is
    // reported once per record). Empty when no record qualifies: the menu then shows its "(None)" item.
    std::vector<MenuItem> MenuItems();

    // Whether the command id belongs to a record that is switched on and holds a command.
    bool CanRun(int32_t commandId) const;
    // Runs the command of that id against the document and view (see `RunPluginCommand`); false, doing
    // nothing, for an id that cannot run, and false when the command threw (reported).
    bool RunCommand(int32_t commandId, CTovalundDoc& doc, IPluginViewHost* view);

private:
    const PluginRecord* RecordOf(int32_t commandId) const;

    IAppShell* shell_;
    tov::ISettingsStore* store_ = nullptr;
    std::optional<PluginLoadMark> mark_;
    PluginModuleCache modules_;
    std::vector<PluginRecord> records_;
};
