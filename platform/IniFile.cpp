/*
 * Parses INI text into a list of lines kept as they were, and answers reads and writes against
 * that list. The constructor splits the text at LF, drops one CR from each line end, and records
 * the byte-order mark and the line-end style. Text joins the lines back in that style, so lines
 * nobody set come out unchanged. FindSection marks a section's body as the lines up to the next
 * header, and GetString and SetString search only that range through KeyValue. ReadIniString and
 * WriteIniString each wrap Load, one accessor and, for writing, Save.
 */
#include "platform/IniFile.h"

#include "base/FileIO.h"

#include <algorithm>

namespace tov {
namespace {
// The byte-order mark the constructor strips and Text puts back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The name of a section header line ("[name]"), or false when the line is not one.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return false;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    // Text after the first ']' is ignored: "[ Main ] ; x" gives "Main".
    name = Trim(line.substr(1, close - 1));
    return true;
}

// Splits a key line at its first '='; false for lines without one and for comments.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = Trim(line);
    // A ';' only counts as a comment at the line's start, so "a=1 ;x" has the value "1 ;x".
    if (trimmed.empty() || trimmed.front() == ';') {
        return false;
    }
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = Trim(trimmed.substr(0, eq));
    value = Trim(trimmed.substr(eq + 1));
    return true;
}

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    // F5 to FF fail the first test; here they get length 1 because they are above EF.
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    // C2 to DF start two-byte sequences; C0, C1, continuation bytes and ASCII count as single
    // bytes.
    if (lead >= 0xC2) {
        return 2;
    }
    return 1;
}

// The longest prefix of UTF-8 text that takes at most `maxUnits` UTF-16 code units.
std::string_view CutToUtf16Units(std::string_view text, size_t maxUnits) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = SequenceLength(static_cast<unsigned char>(text[pos]));
        // A sequence cut short by the end of the text is taken as one byte.
        if (pos + len > text.size()) {
            len = 1;
        }
        for (size_t i = 1; i < len; ++i) {
            if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        // Only four-byte sequences need a surrogate pair. With maxUnits 3, "ab" plus a four-byte
        // character gives 2 + 2 > 3, so the result is "ab" and no pair is split.
        const size_t need = len == 4 ? 2 : 1;
        if (units + need > maxUnits) {
            break;
        }
        units += need;
        pos += len;
    }
    return text.substr(0, pos);
}
} // namespace

IniFile::IniFile(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) {
        bom_ = true;
        text.remove_prefix(kBom.size());
    }
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const bool lastLine = end == std::string_view::npos;
        if (lastLine) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // The CR is dropped from every line, but only the first line decides whether Text writes
        // CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            if (first) {
                crlf_ = true;
            }
        }
        first = false;
        lines_.push_back({std::string(line)});
        // A final LF adds no empty line: "a\n" gives one line, and Text writes it back as "a\n".
        // Text without a final LF gains one on output.
        pos = lastLine ? text.size() : end + 1;
    }
}

bool IniFile::Load(const std::filesystem::path& path) {
    std::string bytes;
    const ReadFileResult result = ReadWholeFile(path, bytes, kMaxFileBytes);
    // Only a file that is confirmed absent counts as an empty profile. An error from exists is
    // reported as a failure, like an unreadable file.
    if (result == ReadFileResult::CannotOpen) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) {
            *this = IniFile();
            return true;
        }
        *this = IniFile();
        return false;
    }
    if (result != ReadFileResult::Ok) {
        *this = IniFile();
        return false;
    }
    *this = IniFile(bytes);
    return true;
}

bool IniFile::Save(const std::filesystem::path& path) const {
    return SaveFileAtomically(path, Text()) == SaveFileResult::Ok;
}

std::string IniFile::Text() const {
    std::string out;
    if (bom_) {
        out += kBom;
    }
    const std::string_view eol = crlf_ ? "\r\n" : "\n";
    for (const Line& line : lines_) {
        out += line.text;
        out += eol;
    }
    return out;
}

// The first header whose trimmed name matches without regard to ASCII case wins. Its body ends at
// the next header of any name, or at the end of the file.
bool IniFile::FindSection(std::string_view section, size_t& bodyBegin, size_t& bodyEnd) const {
    const std::string_view wanted = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name;
        if (!SectionName(lines_[i].text, name) || !EqualsNoCase(name, wanted)) {
            continue;
        }
        bodyBegin = i + 1;
        bodyEnd = bodyBegin;
        while (bodyEnd < lines_.size() && !SectionName(lines_[bodyEnd].text, name)) {
            ++bodyEnd;
        }
        return true;
    }
    return false;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view fallback,
                               size_t maxChars) const {
    std::string_view result = fallback;
    size_t begin = 0;
    size_t end = 0;
    if (FindSection(section, begin, end)) {
        const std::string_view wanted = Trim(key);
        for (size_t i = begin; i < end; ++i) {
            std::string_view k;
            std::string_view v;
            if (KeyValue(lines_[i].text, k, v) && EqualsNoCase(k, wanted)) {
                // Quotes are removed only when the same quote mark is at both ends. A lone '"'
                // stays as it is.
                if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                    v = v.substr(1, v.size() - 2);
                }
                result = v;
                break;
            }
        }
    }
    // The fallback is also cut to maxChars units.
    return std::string(CutToUtf16Units(result, maxChars));
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view name = Trim(key);
    // The value is written without trimming or quotes, so a value with blanks at its ends reads
    // back trimmed.
    std::string line(name);
    line += '=';
    line += value;
    size_t begin = 0;
    size_t end = 0;
    // A missing section is added at the end of the file, with its trimmed name.
    if (!FindSection(section, begin, end)) {
        std::string header = "[";
        header += Trim(section);
        header += ']';
        lines_.push_back({std::move(header)});
        lines_.push_back({std::move(line)});
        return;
    }
    for (size_t i = begin; i < end; ++i) {
        std::string_view k;
        std::string_view v;
        if (KeyValue(lines_[i].text, k, v) && EqualsNoCase(k, name)) {
            // The whole line is replaced, so anything written after the old value on that line is
            // lost.
            lines_[i].text = std::move(line);
            return;
        }
    }
    // After the section's last line that is not blank, so that blank lines between sections stay.
    size_t at = end;
    // For a body of "a=1", "", "", at ends up at begin + 1.
    while (at > begin && Trim(lines_[at - 1].text).empty()) {
        --at;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(line)});
}

std::string ReadIniString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                          std::string_view fallback, size_t maxChars) {
    IniFile file;
    // A failed Load leaves the file empty, so the fallback is returned.
    file.Load(path);
    return file.GetString(section, key, fallback, maxChars);
}

bool WriteIniString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value) {
    IniFile file;
    if (!file.Load(path)) {
        // An unreadable or oversized file is left alone rather than replaced by one key.
        return false;
    }
    file.SetString(section, key, value);
    // Save writes the whole text, so the other lines of the file stay as they were read.
    return file.Save(path);
}

} // namespace tov
