#pragma once

#include "plugin/PluginLoadMark.h"
#include "plugin/PluginModuleCache.h"
#include "plugin/PluginRecord.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class IAppShell;

// The folder of the program's plug-ins: `plugins` in the program folder, made absolute.
std::filesystem::path PluginFolderOf(const std::filesystem::path& programFolder);

// One record per `.ini` file of the folder (not its subfolders; regular files, links followed; the
// extension exactly ".ini"), in file-name order. A record is switched on when its module's name is one
// of `enabledNames`, character for character. Nothing is loaded. A missing or unreadable folder gives
// an empty list.
std::vector<PluginRecord> ScanPluginFolder(const std::filesystem::path& folder,
                                           std::u16string_view languageCode,
                                           const std::vector<std::u16string>& enabledNames);

// Loads every record that is switched on and has no command yet, in list order: the module, its two
// entry points, the version check and the command. A failure switches the record off and is shown as an
// error box (one at a time, through `shell` when there is one); a `TovalundPluginCommandCreate` that
// answers 0 switches it off silently. With a `mark`, each module's load is marked in the profile while
// the module's code runs (not while its box is shown).
void LoadPlugins(std::vector<PluginRecord>& records, PluginModuleCache& modules, IAppShell* shell,
                 PluginLoadMark* mark = nullptr);

// The type of the loader's boxes: an error, its first line the main instruction.
uint32_t PluginErrorBoxType();

// The loader's messages (English, fixed), cut to the room the boxes give them.
std::u16string FormatPluginLoadFailure(uint32_t code, std::u16string_view systemText,
                                       const PluginRecord& record);
std::u16string FormatPluginInfoFailure(const PluginRecord& record, std::u16string_view exceptionText = {});
std::u16string FormatPluginVersionFailure(const PluginRecord& record);
std::u16string FormatPluginCreateFailure(const PluginRecord& record, std::u16string_view exceptionText = {});
// A command that threw while it ran.
std::u16string FormatPluginCommandFailure(const PluginRecord& record, std::u16string_view exceptionText);
