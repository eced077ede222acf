/*
 * Scans a plug-in folder's `.ini` files into records and then loads the switched-on ones: for
 * each, the module through the cache, its info entry point and SDK version check, then its create
 * entry point, whose command the record adopts. `LoadOne` does these steps for one record and
 * returns the failure text. `LoadPlugins` wraps each call in the load mark and shows the text
 * afterwards. The message formatters build fixed English texts from the record's title and module
 * path, cut to the box sizes.
 */
#include "plugin/PluginLoader.h"

#include "base/TextHelpers.h"
#include "editor/EditorServices.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <system_error>

namespace {

// The values of an `.ini` key are read into a buffer of 1024 characters.
constexpr size_t kIniValueChars = 1023;
// The loader's boxes take at most this many characters (buffers of 1024 and 512 with their zero).
constexpr size_t kLoadMessageChars = 1023;
constexpr size_t kOtherMessageChars = 511;

// Cuts the text to at most `limit` characters, never inside a surrogate pair.
std::u16string Cut(std::u16string text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    text.resize(limit);
    // `size()` counts UTF-16 units. Example: limit 5 with "abcd" plus a surrogate pair (6 units)
    // resizes to 5, ending in the high surrogate, which is dropped, leaving 4.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.pop_back();
    }
    return text;
}

// Fills from the last digit backward, so the result always has eight digits with leading zeros:
// 0x7E gives "0000007E".
std::u16string Hex8(uint32_t value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out(8, u'0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::u16string NameAndPath(const PluginRecord& record) {
    // The title comes from the `.ini` and is empty when the file had none or could not be read.
    return u"Name: " + record.title + u"\r\nModule path: " + PathLineText(record.modulePath);
}

std::u16string WithException(std::u16string text, std::u16string_view exceptionText) {
    // Callers that pass no exception get no "Exception:" line at all.
    if (!exceptionText.empty()) {
        text += u"\r\nException: ";
        text += exceptionText;
    }
    return text;
}

// Every backslash followed by "n" becomes CR LF, in place.
void ExpandLineBreaks(std::u16string& text) {
    // Written as `i + 1 < size` so an empty text never wraps around. The length is unchanged,
    // since two characters become two: "a\nb" as a backslash and an `n` turns into a, CR, LF, b.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'\\' && text[i + 1] == u'n') {
            text[i] = u'\r';
            text[i + 1] = u'\n';
            ++i;
        }
    }
}

void Report(IAppShell* shell, const std::u16string& text) {
    // Without a shell the text is dropped.
    if (shell != nullptr) {
        shell->DoMessageBox(text, PluginErrorBoxType());
    }
}

// Loads one record. On any failure the record is switched off and the answer is the text to show (none for
// a command that declined).
std::u16string LoadOne(PluginRecord& record, PluginModuleCache& modules) {
    PluginModuleCache::Failure failure;
    // A path loaded before returns its cached handle without touching the file again.
    void* module = modules.Load(record.modulePath, failure);
    if (module == nullptr) {
        record.enabled = false;
        // The cache keeps no failure, so switching the record on again retries the load.
        return FormatPluginLoadFailure(failure.code, failure.text, record);
    }

    auto getInfo = reinterpret_cast<TovalundPluginGetInfoFn>(
        PluginModuleCache::FindSymbol(module, TOVALUND_PLUGIN_GET_INFO_NAME));
    if (getInfo == nullptr) {
        record.enabled = false;
        return FormatPluginInfoFailure(record);
    }
    // Zeroed, so a `getInfo` that writes nothing leaves `sdkVersion` at 0.
    PluginInfo info{};
    try {
        getInfo(&info);
    } catch (...) {
        record.enabled = false;
        return FormatPluginInfoFailure(record, DescribeCurrentException());
    }
    // Only an exact match passes; both older and newer SDKs are refused.
    if (info.sdkVersion != TOVALUND_PLUGIN_SDK_VERSION) {
        record.enabled = false;
        return FormatPluginVersionFailure(record);
    }

    auto create = reinterpret_cast<TovalundPluginCommandCreateFn>(
        PluginModuleCache::FindSymbol(module, TOVALUND_PLUGIN_COMMAND_CREATE_NAME));
    if (create == nullptr) {
        record.enabled = false;
        return FormatPluginCreateFailure(record);
    }
    ITovalundPluginCommand* command = nullptr;
    int32_t answer = 0;
    try {
        answer = create(&command);
    } catch (...) {
        record.enabled = false;
        return FormatPluginCreateFailure(record, DescribeCurrentException());
    }
    // Nothing is shown, because the empty answer means no box.
    if (answer == 0) {
        // The plug-in declined; whatever it stored is not used.
        record.enabled = false;
        return {};
    }
    if (!PluginCommandRef::IsCallable(command)) {
        // Success with nothing that could be called.
        record.enabled = false;
        return FormatPluginCreateFailure(record);
    }
    record.command = PluginCommandRef::Adopt(command);
    // From here on `LoadPlugins` skips this record, since it holds a command.
    record.enabled = true;
    return {};
}

} // namespace

uint32_t PluginErrorBoxType() {
    return MessageBoxType::IconError | MessageBoxType::SplitInstruction;
}

std::filesystem::path PluginFolderOf(const std::filesystem::path& programFolder) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(programFolder / "plugins", error);
    // When the path cannot be made absolute, the joined path is used as it is.
    return error ? programFolder / "plugins" : folder;
}

std::vector<PluginRecord> ScanPluginFolder(const std::filesystem::path& folder,
                                           std::u16string_view languageCode,
                                           const std::vector<std::u16string>& enabledNames) {
    std::vector<PluginRecord> records;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::absolute(folder, error);
    if (error) {
        return records;
    }
    std::vector<std::filesystem::path> iniFiles;
    // The loop stops at the first error and keeps the files found so far. A missing folder fails
    // at construction, so no file is found.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // status() follows links; an entry whose status cannot be read is left out.
        if (!it->is_regular_file(statusError) || statusError) {
            continue;
        }
        // The comparison is case-sensitive, so `FOO.INI` is skipped.
        if (it->path().extension() == ".ini") {
            iniFiles.push_back(it->path());
        }
    }
    // The same order on every file system.
    std::sort(iniFiles.begin(), iniFiles.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    const std::string section = WideToUtf8(languageCode);
    for (const std::filesystem::path& iniPath : iniFiles) {
        PluginRecord record;
        // `/x/plugins/foo.ini` gives module `/x/plugins/foo.so` and name `foo.so`, which is what
        // `enabledNames` is matched against.
        record.modulePath = std::filesystem::path(iniPath).replace_extension(".so");
        record.name = Utf8ToWide(record.modulePath.filename().string());
        tov::IniFile ini;
        // A record is listed even when its `.ini` cannot be loaded; its title, developer and
        // description then stay empty.
        if (ini.Load(iniPath)) {
            record.title = Utf8ToWide(ini.GetString(section, "title", "", kIniValueChars));
            record.developer = Utf8ToWide(ini.GetString(section, "dev", "", kIniValueChars));
            record.description = Utf8ToWide(ini.GetString(section, "desc", "", kIniValueChars));
            // Only the description turns its `\n` pairs into line breaks.
            ExpandLineBreaks(record.description);
        }
        record.enabled =
            std::find(enabledNames.begin(), enabledNames.end(), record.name) != enabledNames.end();
        records.push_back(std::move(record));
    }
    return records;
}

void LoadPlugins(std::vector<PluginRecord>& records, PluginModuleCache& modules, IAppShell* shell,
                 PluginLoadMark* mark) {
    for (PluginRecord& record : records) {
        // A record switched off and on again keeps its command and is not loaded again.
        if (!record.enabled || record.command) {
            continue;
        }
        if (mark != nullptr) {
            mark->Set(record.name);
        }
        const std::u16string failure = LoadOne(record, modules);
        // The module's code has returned: a box the user leaves open is no load that did not come back.
        if (mark != nullptr) {
            mark->Clear();
        }
        // Empty for success and for a command that declined.
        if (!failure.empty()) {
            Report(shell, failure);
        }
    }
}

std::u16string FormatPluginLoadFailure(uint32_t code, std::u16string_view systemText,
                                       const PluginRecord& record) {
    // The code as eight hex digits, e.g. "(0x8007007E)" for a missing file.
    std::u16string text = u"Failed to load plugin (0x" + Hex8(code) + u")\r\n";
    text += systemText;
    text += u"\r\n" + NameAndPath(record);
    // This box gets the larger limit because it carries the dynamic loader's text.
    return Cut(std::move(text), kLoadMessageChars);
}

std::u16string FormatPluginInfoFailure(const PluginRecord& record, std::u16string_view exceptionText) {
    return Cut(WithException(u"Failed to read plugin info\r\nFunction: TovalundPluginGetInfo\r\n" +
                                 NameAndPath(record),
                             exceptionText),
               kOtherMessageChars);
}

std::u16string FormatPluginVersionFailure(const PluginRecord& record) {
    return Cut(u"This SDK version is not supported\r\n" + NameAndPath(record), kOtherMessageChars);
}

std::u16string FormatPluginCreateFailure(const PluginRecord& record, std::u16string_view exceptionText) {
    return Cut(
        WithException(u"Failed to create plugin instance\r\nFunction: TovalundPluginCommandCreate\r\n" +
                          NameAndPath(record),
                      exceptionText),
        kOtherMessageChars);
}

std::u16string FormatPluginCommandFailure(const PluginRecord& record, std::u16string_view exceptionText) {
    return Cut(WithException(u"Plugin command failed\r\n" + NameAndPath(record), exceptionText),
               kOtherMessageChars);
}
