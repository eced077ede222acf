#include "platform/StringTable.h"
#include "resource/CommandIds.h"
#include "resource/StringIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

using tov::StringTable;

namespace {

const StringTable& EnglishTable() {
    static const StringTable table = [] {
        StringTable t;
        EXPECT_TRUE(StringTable::Load(std::filesystem::path(TOV_SOURCE_DIR) / "i18n" / "en_US.lang", t));
        return t;
    }();
    return table;
}

template <typename T, size_t N>
std::set<uint32_t> Distinct(const T (&ids)[N], const char* what) {
    std::set<uint32_t> out;
    for (T id : ids) {
        EXPECT_TRUE(out.insert(static_cast<uint32_t>(id)).second)
            << what << " id " << id << " is named twice";
    }
    return out;
}

// Both tables hold a text for every named string id, and every text they hold is named: a plain id is a
// string id or a command id (its prompt), a menu caption belongs to a command.
TEST(ResourceIds, EveryTableHoldsExactlyTheNamedIds) {
    const std::set<uint32_t> strings = Distinct(StringId::kAll, "string");
    const std::set<uint32_t> commands = Distinct(CommandId::kAll, "command");
    const struct {
        const char* name;
        const StringTable& table;
    } tables[] = {{"Japanese", tov::JapaneseStringTable()}, {"en_US.lang", EnglishTable()}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        for (uint32_t id : strings) {
            EXPECT_TRUE(t.table.Contains(id)) << "no text for string id " << id;
        }
        for (const auto& [id, text] : t.table.Texts()) {
            if (id >= tov::kPopupTextBase) {
                continue; // popup captions are numbered, not named
            }
            if (id >= tov::kMenuTextBase) {
                EXPECT_TRUE(commands.count(id - tov::kMenuTextBase) != 0)
                    << "menu caption of an unnamed command " << id - tov::kMenuTextBase;
                continue;
            }
            EXPECT_TRUE(strings.count(id) != 0 || commands.count(id) != 0)
                << "text " << id << " is not named";
        }
    }
}

// The shipped English module holds each text once, and every line is a comment, empty or "id=text" with
// an id the reader takes: a line it would skip silently (a merge's leftovers, a mistyped id) or a second
// text for one id (of which only the last counts) is a fault of the module.
TEST(ResourceIds, TheEnglishModuleHasEveryTextOnceAndNoLineTheReaderSkips) {
    std::ifstream file(std::filesystem::path(TOV_SOURCE_DIR) / "i18n" / "en_US.lang", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    // "id=text", the id digits with an optional "menu." or "popup." before them.
    const auto isEntry = [](const std::string& text) {
        const size_t eq = text.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        std::string_view id(text.data(), eq);
        for (std::string_view prefix : {"menu.", "popup."}) {
            if (id.starts_with(prefix)) {
                id.remove_prefix(prefix.size());
                break;
            }
        }
        return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::set<std::string> keys;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        EXPECT_TRUE(isEntry(line)) << "line " << number << ": " << line;
        const std::string key = line.substr(0, line.find('='));
        EXPECT_TRUE(keys.insert(key).second) << "line " << number << ": a second text for " << key;
    }
    EXPECT_GT(keys.size(), 400u);
}

} // namespace
