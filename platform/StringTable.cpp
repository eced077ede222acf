/*
 * Reads language modules into a map from id to text, and expands the inserts in message texts.
 * Parse walks the bytes line by line: it splits the id from the text at the first "=", applies the
 * "menu." or "popup." base, range-checks the number and stores the unescaped text. Load wraps
 * Parse with a size-capped file read and rejects a result that has no entries. Get gives an empty
 * text for an unknown id. FormatMessageText works on a text after it has been looked up.
 */
#include "platform/StringTable.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace tov {
namespace {
// Unescaping works on the UTF-8 bytes and converts once at the end. Every escape is ASCII, so
// multibyte sequences pass through unchanged. A backslash at the very end is kept. For an unknown
// escape such as "\q", the backslash is copied now and the q on the next pass.
std::u16string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[i + 1]) {
        case 'n':
            out += '\n';
            ++i;
            break;
        case 'r':
            out += '\r';
            ++i;
            break;
        case 't':
            out += '\t';
            ++i;
            break;
        case '\\':
            out += '\\';
            ++i;
            break;
        default:
            out += c;
            break;
        }
    }
    return Utf8ToWide(out);
}
} // namespace

std::u16string StringTable::Get(uint32_t id) const {
    const auto it = texts_.find(id);
    return it != texts_.end() ? it->second : std::u16string();
}

StringTable StringTable::Parse(std::string_view bytes) {
    // A UTF-8 byte-order mark is skipped only at the very start of the data.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::map<uint32_t, std::u16string> texts;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(pos, end - pos);
        // This steps past the newline. For a last line with no newline, pos becomes size + 1,
        // which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t eq = line.find('=');
        // A line that starts with "=" or has no "=" at all, which includes blank lines, is
        // skipped. A comment that contains "=" fails the number check below instead.
        if (eq == 0 || eq == std::string_view::npos) {
            continue;
        }
        std::string_view idText = line.substr(0, eq);
        uint32_t base = 0;
        uint32_t limit = UINT32_MAX;
        if (idText.starts_with("menu.")) {
            idText.remove_prefix(5);
            base = kMenuTextBase;
            // The limit keeps base + id below the popup base. menu.65535 maps to 0x1FFFF, and
            // menu.65536 is skipped.
            limit = kPopupTextBase - kMenuTextBase - 1;
        } else if (idText.starts_with("popup.")) {
            idText.remove_prefix(6);
            base = kPopupTextBase;
            limit = kMenuTextBase - 1;
        }
        uint32_t id = 0;
        const auto [last, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // from_chars rejects a sign, a non-digit and a number beyond uint32_t. The end check also
        // rejects trailing characters, so "57344 =" is skipped because of the space.
        if (idText.empty() || ec != std::errc() || last != idText.data() + idText.size() || id > limit) {
            continue;
        }
        // A later line with the same id overwrites the earlier text here.
        texts[base + id] = Unescape(line.substr(eq + 1));
    }
    return StringTable(std::move(texts));
}

bool StringTable::Load(const std::filesystem::path& path, StringTable& out) {
    std::string bytes;
    if (ReadWholeFile(path, bytes, kMaxModuleBytes) != ReadFileResult::Ok) {
        return false;
    }
    StringTable table = Parse(bytes);
    // A file that yields no entries counts as a failure, so out keeps its previous table.
    if (table.Size() == 0) {
        return false;
    }
    out = std::move(table);
    return true;
}

// Example: "%1 of %2%%" with {"3", "5"} gives "3 of 5%". A second digit is always taken, so with
// one argument "%12" stays as written rather than becoming the argument followed by "2". "%0" and
// a trailing "%" are kept.
std::u16string FormatMessageText(std::u16string_view pattern, std::span<const std::u16string> arguments) {
    std::u16string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        if (c != u'%' || i + 1 == pattern.size()) {
            out += c;
            ++i;
            continue;
        }
        const char16_t next = pattern[i + 1];
        if (next == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        if (next < u'1' || next > u'9') {
            out += c;
            ++i;
            continue;
        }
        size_t number = static_cast<size_t>(next - u'0');
        size_t length = 2;
        if (i + 2 < pattern.size() && pattern[i + 2] >= u'0' && pattern[i + 2] <= u'9') {
            number = number * 10 + static_cast<size_t>(pattern[i + 2] - u'0');
            length = 3;
        }
        // The first digit is 1 to 9, so number is at least 1 and number - 1 cannot wrap.
        if (number <= arguments.size()) {
            out += arguments[number - 1];
        } else {
            out.append(pattern.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace tov
