#pragma once

#include "plugin/PluginCommandRef.h"

#include <filesystem>
#include <string>

// One entry of the plug-in list: what the `.ini` file says of a plug-in, whether the user switched it
// on, and its command once its module has loaded. The record at position i owns command id 8200 + i.
struct PluginRecord {
    // The module's file name, `<ini base>.so`: the key under which the entry is switched on ("Plugins").
    std::u16string name;
    // "title", "dev" and "desc" of the `.ini` file's section for the interface language; in the
    // description every backslash followed by "n" became a line break (CR LF).
    std::u16string title;
    std::u16string developer;
    std::u16string description;
    // Switched on; cleared again by any load failure.
    bool enabled = false;
    // The absolute path of the module: the `.ini` file's path with `.so` in place of `.ini`.
    std::filesystem::path modulePath;
    // Empty until the module has loaded and made its command.
    PluginCommandRef command;
    // Set once a failure of the command's menu text has been reported, so that the menu, built each time
    // it opens, reports it only once.
    bool nameFailureReported = false;
};
