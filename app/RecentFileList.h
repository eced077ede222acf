#pragma once

#include "platform/SettingsStore.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The recent-file list of the File menu: newest first, each file once, at most `Capacity` entries, kept in
// the profile section "Recent File List" as "File1", "File2", ...
class RecentFileList {
public:
    // Menu entries show at most this many characters of a file's name.
    static constexpr size_t kDisplayChars = 30;
    // Slots that saving clears beyond the list (the largest list the settings allow).
    static constexpr size_t kMaxSlots = 16;

    explicit RecentFileList(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    size_t Capacity() const { return capacity_; }
    const std::vector<std::filesystem::path>& Files() const { return files_; }

    // Puts the file at the top (moving it there when it is listed already).
    void Add(const std::filesystem::path& file);
    void Remove(size_t index);
    // The text of a menu entry: the file name, cut to `kDisplayChars` characters, with its control
    // characters written out ("\t" for a TAB).
    std::u16string DisplayName(size_t index) const;
    // The menu entry's whole caption: its number, then the shown name with any "&" doubled. The first
    // nine numbers carry their digit as mnemonic, the tenth its "0" ("1&0"), later ones none.
    std::u16string MenuCaption(size_t index) const;

    // Reads "File1".."FileN" up to the capacity, skipping empty and repeated entries. A name that is not
    // UTF-8 is kept as its bytes (`WriteProfilePath`) and comes back as it was.
    void Load(const tov::ISettingsStore& store);
    // Writes the entries and removes the names of slots no longer used.
    void Save(tov::ISettingsStore& store) const;

private:
    size_t capacity_;
    std::vector<std::filesystem::path> files_;
};
