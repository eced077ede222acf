#pragma once

#include "platform/SettingsStore.h"

#include <filesystem>
#include <memory>

class QSettings;

namespace tov {

// The profile as an INI file through QSettings: one group per section. Integers are read back from their
// decimal text without the locale; a value that is not a whole 32-bit number counts as missing.
class QtSettingsStore : public ISettingsStore {
public:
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

private:
    std::filesystem::path path_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace tov
