#pragma once

#include "platform/SettingsStore.h"

#include <filesystem>
#include <memory>

class QSettings;

namespace tov {

// The profile as an INI file through QSettings: one group per section. Integers are read back from their
// decimal text without the locale; a value that is not a whole 32-bit number counts as missing.
//
// QSettings opens the file with a plain open, which would wait on a FIFO and read a device without end.
// A path that names something other than a regular file, or a file larger than kMaxProfileBytes, is
// therefore never handed to it: the profile is then held in memory for the run, starts empty, and
// `Flush` answers false (the path is left as it was).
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

private:
    std::filesystem::path path_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<MemorySettingsStore> memory_;
};

} // namespace tov
