/*
 * Trims spaces from the recent-file count box's text and maps it into the stored range, and clamps
 * a stored count into the same range for display.
 */
#include "app/sheets/SettingsPageRules.h"

#include "app/AppProfile.h"
#include "base/NumberText.h"

#include <algorithm>

int32_t MruFilesFromText(std::u16string_view text) {
    // Only the plain space u' ' is trimmed, from both ends, before the exact parse; any other
    // blank stays in the text.
    while (!text.empty() && text.front() == u' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == u' ') {
        text.remove_suffix(1);
    }
    int32_t typed = 0;
    if (!ParseInt32Exact(text, typed)) {
        typed = 0;
    }
    const auto value = static_cast<uint32_t>(typed);
    if (value >= static_cast<uint32_t>(SettingsRange::kMRUFilesMax)) {
        return SettingsRange::kMRUFilesMax;
    }
    return std::max(static_cast<int32_t>(value), SettingsRange::kMRUFilesMin);
}

int32_t MruFilesShown(int32_t stored) {
    return std::clamp(stored, SettingsRange::kMRUFilesMin, SettingsRange::kMRUFilesMax);
}
