#pragma once

#include <cstdint>
#include <string_view>

// The rules of the settings pages that need no toolkit.

// The recent-file count the General page stores for the text of its number box: read as a signed
// number and compared as an unsigned one, so 16 and above (every negative number included) give 16,
// 0, 1 and a text that is no number give 1, 2..15 stay.
int32_t MruFilesFromText(std::u16string_view text);
// The count the number box shows for a stored value (its up-down control keeps 1..16).
int32_t MruFilesShown(int32_t stored);
