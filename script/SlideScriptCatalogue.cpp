// The slide-script catalogue: finding the script files and reading the header blocks in which a script
// names itself and declares the variables the user sets for it.

#include "script/SlideScriptCatalogue.h"

#include "base/FileIO.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"

#include <algorithm>

namespace {

constexpr std::string_view kBlockBegin = "!tvscr-begin";
constexpr std::string_view kBlockEnd = "!tvscr-end";

int32_t HeaderNumber(const std::string& field) {
    int32_t value = 0;
    ParseInt32Prefix(field, value);
    return value;
}

// Reads header lines one at a time; a block stays open across lines.
class HeaderReader {
public:
    explicit HeaderReader(ScriptInfo& info) : info_(info) {}

    // False when the line is a header line beyond the limits (kMaxScriptHeaderLineBytes alone,
    // kMaxScriptHeaderBytes with the header lines before it): the script is not read further.
    bool Line(std::string_view line) {
        if (line.size() < 2 || line[0] != '-' || line[1] != '-') {
            return true;
        }
        // A marker is short, so an overlong line outside a block is ignored like any comment; inside a
        // block it would be split into as many fields as it has commas.
        if (line.size() > kMaxScriptHeaderLineBytes) {
            return !open_;
        }
        if (open_) {
            headerBytes_ += line.size();
            if (headerBytes_ > kMaxScriptHeaderBytes) {
                return false;
            }
        }
        const std::string_view content = line.substr(2);
        if (content == kBlockBegin) {
            open_ = true;
            return true;
        }
        if (content == kBlockEnd) {
            open_ = false;
            return true;
        }
        if (!open_) {
            return true;
        }
        const size_t count = SplitNarrowString(fields_, content);
        if (count == 0) {
            return true;
        }
        if (fields_[0] == "title") {
            if (count >= 2) {
                info_.title = Utf8ToWide(fields_[1]);
            }
        } else if (fields_[0] == "variable" && count >= 2) {
            Variable(count);
        }
        return true;
    }

private:
    void Variable(size_t count) {
        const std::string& kind = fields_[1];
        ScriptVariable variable;
        if ((kind == "track" || kind == "pow2track") && count >= 7) {
            variable.kind = ScriptVariableKind::Track;
            variable.track.min = HeaderNumber(fields_[4]);
            variable.track.max = HeaderNumber(fields_[5]);
            variable.track.value = HeaderNumber(fields_[6]);
            variable.track.pow2 = kind == "pow2track";
        } else if (kind == "check" && count >= 5) {
            variable.kind = ScriptVariableKind::Check;
            variable.check.checked = HeaderNumber(fields_[4]) != 0;
        } else if (kind == "beat" && count >= 7) {
            variable.kind = ScriptVariableKind::Beat;
            // Within what the length row offers, so that the row shows the declared length.
            variable.beat.measures =
                std::clamp(HeaderNumber(fields_[4]), 0, ScriptBeatParameters::kMaxMeasures);
            variable.beat.numerator =
                std::clamp(HeaderNumber(fields_[5]), 0, ScriptBeatParameters::kMaxNumerator);
            variable.beat.division = HeaderNumber(fields_[6]);
        } else {
            return;
        }
        variable.name = fields_[2];
        variable.label = Utf8ToWide(fields_[3]);
        info_.variables.push_back(std::move(variable));
    }

    ScriptInfo& info_;
    std::vector<std::string> fields_;
    bool open_ = false;
    size_t headerBytes_ = 0;
};

bool EndsWithLuaExtension(std::string_view name) {
    if (name.size() < 4) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return tail[0] == '.' && lower(tail[1]) == 'l' && lower(tail[2]) == 'u' && lower(tail[3]) == 'a';
}

bool IsUtf8(const std::string& bytes) {
    return WideToUtf8(Utf8ToWide(bytes)) == bytes;
}

} // namespace

size_t SplitNarrowString(std::vector<std::string>& out, std::string_view text) {
    out.clear();
    if (text.empty()) {
        return 0;
    }
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out.size();
}

ScriptHeaderResult ReadScriptHeader(ScriptInfo& info) {
    if (info.path.empty()) {
        return ScriptHeaderResult::CannotOpen;
    }
    std::string bytes;
    switch (tov::ReadWholeFile(std::filesystem::path(WideToUtf8(info.path)), bytes, kMaxScriptFileBytes)) {
    case tov::ReadFileResult::Ok:
        break;
    case tov::ReadFileResult::NotAFile:
    case tov::ReadFileResult::TooLarge:
        return ScriptHeaderResult::Skipped;
    case tov::ReadFileResult::CannotOpen:
    case tov::ReadFileResult::ReadError:
        return ScriptHeaderResult::CannotOpen;
    }
    HeaderReader reader(info);
    const std::string_view text = bytes;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lineFeed = text.find('\n', start);
        const bool last = lineFeed == std::string_view::npos;
        std::string_view line = text.substr(start, last ? std::string_view::npos : lineFeed - start);
        // Script files written on Windows end their lines in CR LF.
        if (!last && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!reader.Line(line)) {
            return ScriptHeaderResult::Skipped;
        }
        start = last ? text.size() : lineFeed + 1;
    }
    return ScriptHeaderResult::Read;
}

void LoadScripts(SlideScriptCatalogue& catalogue, const std::filesystem::path& programFolder,
                 std::u16string_view subfolder) {
    catalogue.clear();
    const std::filesystem::path folder =
        programFolder / "scripts" / std::filesystem::path(WideToUtf8(subfolder));
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                           ec);
    if (ec) {
        return;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::string full = it->path().string();
        if (!EndsWithLuaExtension(name) || name.size() == 4 || !IsUtf8(full)) {
            continue;
        }
        ScriptInfo info;
        // Shown in the list until the header names the script: the file's name, on one line.
        info.title = PathLineText(std::filesystem::path(name.substr(0, name.size() - 4)));
        info.path = Utf8ToWide(full);
        if (ReadScriptHeader(info) == ScriptHeaderResult::Skipped) {
            continue;
        }
        const std::u16string key = Utf8ToWide(std::string_view(name).substr(0, name.size() - 4));
        catalogue.insert_or_assign(key, std::move(info));
    }
}
