/*
 * Turns the "Plugins" setting into a list of module names and back, with each name ended by ";".
 */
#include "plugin/PluginSettings.h"

std::vector<std::u16string> SplitPluginsValue(std::u16string_view value) {
    std::vector<std::u16string> names;
    size_t start = 0;
    // The <= allows one last pass for the piece after the final ";"; for "a;" that pass is empty
    // and skipped.
    while (start <= value.size()) {
        size_t end = value.find(u';', start);
        if (end == std::u16string_view::npos) {
            end = value.size();
        }
        if (end > start) {
            names.emplace_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::u16string JoinPluginsValue(const std::vector<std::u16string>& names) {
    std::u16string value;
    for (const std::u16string& name : names) {
        value += name;
        value += u';';
    }
    return value;
}
