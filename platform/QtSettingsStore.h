#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QVariant>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tov {

// The profile as an INI file in the form QSettings reads and writes: one group per section. QSettings
// reads it (so a profile reads as it always did); the store writes it itself, in the very bytes QSettings
// would write, through `SaveFileAtomically`: the profile is replaced whole or left as it was (QSettings
// writes it in place, and a full disk or a file-size limit left it cut short). Integers are read back from
// their decimal text without the locale; a value that is not a whole 32-bit number counts as missing.
//
// As with QSettings, `Flush` writes the values this store changed over what the file holds then, so that
// what another editor stored meanwhile stays, and writes nothing when nothing changed. It answers false
// when the file could not be written (the changes stay for the next `Flush`); `LastError` says why, and
// the standard error is told so with the path, once while the failure lasts.
//
// QSettings opens the file with a plain open, which would wait on a FIFO and read a device without end.
// A path that names something other than a regular file, a file larger than kMaxProfileBytes, or a path
// that is not UTF-8 (QSettings takes file names as text) is therefore never handed to it: the profile is
// then held in memory for the run, starts empty, and `Flush` answers false (the path is left as it was).
class QtSettingsStore : public ISettingsStore {
public:
    static constexpr uintmax_t kMaxProfileBytes = uintmax_t{64} << 20;

    explicit QtSettingsStore(const std::filesystem::path& iniFile);
    ~QtSettingsStore() override;

    std::optional<int32_t> ReadInt(std::u16string_view section, std::u16string_view key) const override;
    std::optional<std::u16string> ReadString(std::u16string_view section,
                                             std::u16string_view key) const override;
    std::optional<std::vector<uint8_t>> ReadBinary(std::u16string_view section,
                                                   std::u16string_view key) const override;
    void WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) override;
    void WriteString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value) override;
    void WriteBinary(std::u16string_view section, std::u16string_view key,
                     const std::vector<uint8_t>& value) override;
    void Remove(std::u16string_view section, std::u16string_view key) override;
    bool Flush() override;

    const std::filesystem::path& Path() const { return path_; }
    // Whether the file at the path was refused and the profile lives in memory only.
    bool InMemoryOnly() const { return memory_ != nullptr; }
    // Why the last `Flush` that failed did; empty when none failed.
    const std::string& LastError() const { return lastError_; }

    // Keys as QSettings holds them: "section/key", sorted as QSettings sorts them.
    using Values = std::map<QString, QVariant>;
    // The file's bytes for these values, as QSettings writes them.
    static std::string IniText(const Values& values);

private:
    // The changes over what the file holds now, whole or not at all.
    bool WriteChanges();
    void Write(std::u16string_view section, std::u16string_view key, QVariant value);
    const QVariant* Find(std::u16string_view section, std::u16string_view key) const;

    std::filesystem::path path_;
    std::unique_ptr<MemorySettingsStore> memory_;
    Values values_;
    // What this store set (a value) or removed (nothing) since the last write.
    std::map<QString, std::optional<QVariant>> changes_;
    std::string lastError_;
    // The standard error was told of the failure that lasts.
    bool failureSaid_ = false;
};

} // namespace tov
