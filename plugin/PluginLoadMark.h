#pragma once

#include "platform/SettingsStore.h"

#include <optional>
#include <string>
#include <string_view>

// The profile's mark of a plug-in module being loaded. A module's own code runs while it loads (its
// constructors, TovalundPluginGetInfo, TovalundPluginCommandCreate), and may end the program there (exit,
// abort, a crash) or never return. So the module's name is written to the profile, and the profile to the
// disk, before its code first runs, and taken out once the load returned: a start that finds the mark
// knows which module the last run did not come back from. The mark is a value of its own in "Settings"
// ("PluginLoading": the module's name, ";" and the id of the process that loads it), apart from
// "Plugins", which keeps its form.
class PluginLoadMark {
public:
    explicit PluginLoadMark(tov::ISettingsStore& store) : store_(store) {}

    // Before a module's code first runs: the mark names it, on the disk.
    void Set(std::u16string_view moduleName);
    // Once the load returned, whatever it gave.
    void Clear();
    // The module whose load the last run did not come back from, taken out of the profile; nothing
    // when there is no mark, or when the process that set it still runs (another editor, loading the
    // module right now, whose mark stays).
    std::optional<std::u16string> TakeLeftOver();

private:
    tov::ISettingsStore& store_;
};
