#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tov {

// The texts shown to the user, by string-table id. The program's own Japanese table is compiled in
// (`JapaneseStringTable`); a language module is a UTF-8 data file with the same ids, one text per line:
//
//     # comment
//     57344=Tovalund
//     61699=Save changes to %1?
//     menu.57600=&New
//
// An id is decimal (0..4294967295); "menu." before a command id names the caption of that menu item
// (kMenuTextBase + id) and "popup." before a number the caption of a popup menu (kPopupTextBase + n).
// In a text, "\n" stands for a line feed, "\r" for a carriage return, "\t" for a tab and "\\" for a
// backslash; any other backslash stays as it is. Blank lines, comments and lines that are not an id,
// "=" and a text are skipped. A later line for the same id replaces an earlier one.
class StringTable {
public:
    // Language modules larger than this are not read.
    static constexpr size_t kMaxModuleBytes = size_t{4} * 1024 * 1024;

    StringTable() = default;
    explicit StringTable(std::map<uint32_t, std::u16string> texts) : texts_(std::move(texts)) {}

    // The text of an id; empty when the table has none.
    std::u16string Get(uint32_t id) const;
    bool Contains(uint32_t id) const { return texts_.count(id) != 0; }
    size_t Size() const { return texts_.size(); }
    const std::map<uint32_t, std::u16string>& Texts() const { return texts_; }

    // Reads a language module's text; the table holds what could be read.
    static StringTable Parse(std::string_view bytes);
    // Reads a language module file. False (and the table untouched) when the file cannot be read, is too
    // large or holds no text.
    static bool Load(const std::filesystem::path& path, StringTable& out);

private:
    std::map<uint32_t, std::u16string> texts_;
};

// Ids of texts that the resources of the other platform keep outside the string table: menu captions are
// kMenuTextBase + the command id, popup captions kPopupTextBase + the popup's number.
constexpr uint32_t kMenuTextBase = 0x10000;
constexpr uint32_t kPopupTextBase = 0x20000;

// The program's own texts, in Japanese.
const StringTable& JapaneseStringTable();

// Expands the inserts of a message text: "%1" to "%99" take the argument of that number and "%%" is
// one percent sign. An insert whose argument was not given stays in the text as it is written; any
// other percent sign is kept.
std::u16string FormatMessageText(std::u16string_view pattern, std::span<const std::u16string> arguments);

} // namespace tov
