/*
 * Answers interface texts by id from the source set by SetUiTextSource when one is set, otherwise
 * from the built-in Japanese string table.
 */
#include "app/UiText.h"

#include "platform/StringTable.h"

namespace {
std::function<std::u16string(uint32_t)>& Source() {
    static std::function<std::u16string(uint32_t)> source;
    return source;
}
} // namespace

std::u16string UiText(uint32_t id) {
    if (Source()) {
        return Source()(id);
    }
    return tov::JapaneseStringTable().Get(id);
}

void SetUiTextSource(std::function<std::u16string(uint32_t)> source) {
    Source() = std::move(source);
}
