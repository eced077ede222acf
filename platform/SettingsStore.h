#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tov {

// The user's profile: named values in named sections, as integers, texts or bytes. The editor keeps its
// settings, its don't-show-again answers, its recent files and its window layout here. The real store is
// an INI file (`QtSettingsStore`); tests use `MemorySettingsStore`.
//
// A value read with the wrong type counts as missing. Writes may be buffered until `Flush`.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual std::optional<int32_t> ReadInt(std::u16string_view section, std::u16string_view key) const = 0;
    virtual std::optional<std::u16string> ReadString(std::u16string_view section,
                                                     std::u16string_view key) const = 0;
    virtual std::optional<std::vector<uint8_t>> ReadBinary(std::u16string_view section,
                                                           std::u16string_view key) const = 0;
    virtual void WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) = 0;
    virtual void WriteString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view value) = 0;
    virtual void WriteBinary(std::u16string_view section, std::u16string_view key,
                             const std::vector<uint8_t>& value) = 0;
    virtual void Remove(std::u16string_view section, std::u16string_view key) = 0;
    // Writes buffered values out; false when they could not be stored.
    virtual bool Flush() = 0;

    int32_t GetProfileInt(std::u16string_view section, std::u16string_view key, int32_t fallback) const {
        return ReadInt(section, key).value_or(fallback);
    }
    std::u16string GetProfileString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view fallback = {}) const {
        auto value = ReadString(section, key);
        return value ? std::move(*value) : std::u16string(fallback);
    }
};

// A profile held in memory only.
class MemorySettingsStore : public ISettingsStore {
public:
    using Value = std::variant<int32_t, std::u16string, std::vector<uint8_t>>;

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
    bool Flush() override { return true; }

    // Every value, for inspection.
    const std::map<std::pair<std::u16string, std::u16string>, Value>& Values() const { return values_; }
    bool Empty() const { return values_.empty(); }

private:
    const Value* Find(std::u16string_view section, std::u16string_view key) const;
    std::map<std::pair<std::u16string, std::u16string>, Value> values_;
};

} // namespace tov
