#pragma once

#include <string>
#include <string_view>
#include <vector>

// The "Plugins" setting: the names of the switched-on modules, each followed by ";".

// Where the plug-in values are kept in the profile: the list of switched-on modules, and the mark of a
// module being loaded (`PluginLoadMark`).
inline constexpr char16_t kPluginSettingsSection[] = u"Settings";
inline constexpr char16_t kPluginsKey[] = u"Plugins";
inline constexpr char16_t kPluginLoadingKey[] = u"PluginLoading";

// The names in the value, split at ";", empty pieces skipped ("a.so;;b.so;" gives a.so and b.so).
std::vector<std::u16string> SplitPluginsValue(std::u16string_view value);
// The value for the names: each followed by ";"; empty for none.
std::u16string JoinPluginsValue(const std::vector<std::u16string>& names);
