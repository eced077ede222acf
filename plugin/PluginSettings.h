#pragma once

#include <string>
#include <string_view>
#include <vector>

// The "Plugins" setting: the names of the switched-on modules, each followed by ";".

// The names in the value, split at ";", empty pieces skipped ("a.so;;b.so;" gives a.so and b.so).
std::vector<std::u16string> SplitPluginsValue(std::u16string_view value);
// The value for the names: each followed by ";"; empty for none.
std::u16string JoinPluginsValue(const std::vector<std::u16string>& names);
