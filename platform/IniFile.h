#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tov {

// A small INI file with the reading rules of the Windows profile functions: section and key names are
// compared without regard to ASCII case, names and values are trimmed of blanks and tabs, a value in
// matching single or double quotes loses them, and the first matching section and the first matching
// key in it win. Text is UTF-8; a byte-order mark at the start is skipped and kept.
//
// Writing changes only the line of the key (or appends it to its section, or appends the section), so
// comments and everything else in the file stay as they were. Line ends follow the file's own (CR LF
// when its first line ends so, else LF).
class IniFile {
public:
    // Files larger than this are not read (they are treated as empty and never rewritten).
    static constexpr size_t kMaxFileBytes = size_t{1} * 1024 * 1024;

    IniFile() = default;
    explicit IniFile(std::string_view text);

    // Reads the file; a missing file gives an empty one. False when the file exists but cannot be read
    // or is larger than the limit.
    bool Load(const std::filesystem::path& path);
    // Writes the whole file atomically.
    bool Save(const std::filesystem::path& path) const;

    // The value of a key, or `fallback` when the section or the key is missing. The result is cut to at
    // most `maxChars` UTF-16 code units (a buffer of maxChars + 1 characters with its terminating zero),
    // never in the middle of a surrogate pair.
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback,
                          size_t maxChars = 32767) const;
    // Sets a key, adding the section or the key when they are missing.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    struct Line {
        std::string text; // without its line end
    };
    // Index of the first line of the section's body and one past its last line; npos when missing.
    bool FindSection(std::string_view section, size_t& bodyBegin, size_t& bodyEnd) const;

    std::vector<Line> lines_;
    bool bom_ = false;
    bool crlf_ = false;
};

// The value of a key of an INI file (Windows profile semantics, see `IniFile`), or `fallback`.
std::string ReadIniString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                          std::string_view fallback, size_t maxChars = 32767);
// Sets a key in an INI file, creating the file when needed. False when it cannot be read or written.
bool WriteIniString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value);

} // namespace tov
