// Saving under long file names: the temporary file beside the target must fit the file system's limit on
// a name, whatever the target's own name is, so every name the file system takes can be saved.

#include "base/FileIO.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A name of exactly `bytes` bytes ending in `extension`, its stem made of `unit` repeated (with ASCII
// letters to make up the length where the unit does not divide it).
std::string NameOf(size_t bytes, const std::string& unit, const std::string& extension) {
    std::string name;
    while (name.size() + unit.size() + extension.size() <= bytes) {
        name += unit;
    }
    name.append(bytes - name.size() - extension.size(), 'x');
    return name + extension;
}

TEST(SaveFileAtomically, SavesAndReplacesUnderEveryNameTheFileSystemTakes) {
    TempDir dir;
    const long limit = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    if (limit < 255) {
        GTEST_SKIP() << "the temporary folder's file system takes names of " << limit << " bytes only";
    }
    struct Case {
        size_t bytes;
        const char* unit;
        const char* extension;
    };
    const Case cases[] = {
        {6, "c", ".tvxc"},
        {64, "a", ".tvxc"},
        {65, "a", ".rvc"},
        {243, "a", ".tvxc"},
        {244, "a", ".tvxc"},
        {245, "a", ".rvc"},
        {255, "a", ".png"},
        // Characters of several bytes, where the name's first 64 bytes end inside one.
        {255, "\xE8\xAD\x9C", ".tvxc"},
        {254,
         "\xC3\xA9"
         "b",
         ".rvc"},
        {253, "a\xF0\x9F\x8E\xB5", ".tvxc"},
    };
    for (const Case& c : cases) {
        const std::string name = NameOf(c.bytes, c.unit, c.extension);
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), c.bytes);
        const auto target = dir / name;
        std::string reason;
        ASSERT_EQ(tov::SaveFileAtomically(target, "first", &reason), tov::SaveFileResult::Ok) << reason;
        EXPECT_EQ(TempDir::Read(target), "first");
        ASSERT_EQ(tov::SaveFileAtomically(target, "second, longer", &reason), tov::SaveFileResult::Ok)
            << reason;
        EXPECT_EQ(TempDir::Read(target), "second, longer");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{name}); // no temporary file left
        std::filesystem::remove(target);
    }
}

} // namespace
