/*
 * Keeps the whole profile in one ordered map, keyed by the (section, key) pair, where each entry
 * holds an integer, a text or a byte vector. Every read goes through Find. A read returns nothing
 * both when the pair is absent and when the entry holds a different alternative from the one asked
 * for. Every write builds the key from copies of the two views and overwrites whatever was stored
 * there, whatever its type. Nothing is buffered, so there is nothing for Flush to write out.
 */
#include "platform/SettingsStore.h"

namespace tov {

// The map's key is a pair of owned strings, and std::map::find here needs that exact key type, so
// the views are copied first. The returned pointer points into the map node and stays valid until
// that pair is erased. A later write to the same pair reuses the node but may change which
// alternative it holds.
const MemorySettingsStore::Value* MemorySettingsStore::Find(std::u16string_view section,
                                                            std::u16string_view key) const {
    const auto it = values_.find({std::u16string(section), std::u16string(key)});
    return it != values_.end() ? &it->second : nullptr;
}

std::optional<int32_t> MemorySettingsStore::ReadInt(std::u16string_view section,
                                                    std::u16string_view key) const {
    const Value* value = Find(section, key);
    // A stored value of another type counts as missing. For example, after WriteString("a", "b",
    // u"5"), ReadInt("a", "b") gives nullopt, not 5.
    if (value == nullptr || !std::holds_alternative<int32_t>(*value)) {
        return std::nullopt;
    }
    return std::get<int32_t>(*value);
}

std::optional<std::u16string> MemorySettingsStore::ReadString(std::u16string_view section,
                                                              std::u16string_view key) const {
    const Value* value = Find(section, key);
    if (value == nullptr || !std::holds_alternative<std::u16string>(*value)) {
        return std::nullopt;
    }
    return std::get<std::u16string>(*value);
}

std::optional<std::vector<uint8_t>> MemorySettingsStore::ReadBinary(std::u16string_view section,
                                                                    std::u16string_view key) const {
    const Value* value = Find(section, key);
    if (value == nullptr || !std::holds_alternative<std::vector<uint8_t>>(*value)) {
        return std::nullopt;
    }
    return std::get<std::vector<uint8_t>>(*value);
}

void MemorySettingsStore::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    // For a new pair, operator[] first default-constructs a Value (the integer 0) and then assigns
    // to it. For an existing pair it replaces the old alternative, so the type always follows the
    // last write.
    values_[{std::u16string(section), std::u16string(key)}] = value;
}

void MemorySettingsStore::WriteString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view value) {
    values_[{std::u16string(section), std::u16string(key)}] = std::u16string(value);
}

void MemorySettingsStore::WriteBinary(std::u16string_view section, std::u16string_view key,
                                      const std::vector<uint8_t>& value) {
    values_[{std::u16string(section), std::u16string(key)}] = value;
}

void MemorySettingsStore::Remove(std::u16string_view section, std::u16string_view key) {
    // Erasing a pair that is not present does nothing.
    values_.erase({std::u16string(section), std::u16string(key)});
}

} // namespace tov
