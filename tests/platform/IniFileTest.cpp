/*
 * Tests IniFile, which reads and edits profile text held in memory, and ReadIniString and
 * WriteIniString, which do the same through a file. A parameterized table pins the read rules.
 * Further tests pin how a value is cut to a size in UTF-16 units, that a write touches only its
 * key's line, and that an oversized file or a folder at the path yields the default and is not
 * written.
 */
#include "platform/IniFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using tov::IniFile;

namespace {

// One row of the read table; expected is what GetString gives with "<default>" as fallback, so
// that text marks a key not found.
struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

// Prints a row by its name when gtest reports it.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FollowsTheProfileRules) {
    const ReadCase& c = GetParam();
    const IniFile file(c.text);
    EXPECT_EQ(file.GetString(c.section, c.key, "<default>"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[app]\nlang=en_US\n", "app", "lang", "en_US"},
        ReadCase{"names ignore case", "[APP]\nLang=en_US\n", "app", "LANG", "en_US"},
        ReadCase{"blanks trimmed", "  [ app ]  \n  lang  =   en_US  \t\n", "app", "lang", "en_US"},
        ReadCase{"double quotes removed", "[app]\nlang=\"en_US\"\n", "app", "lang", "en_US"},
        ReadCase{"single quotes removed", "[app]\nlang='en_US'\n", "app", "lang", "en_US"},
        ReadCase{"unmatched quote kept", "[app]\nlang=\"en_US\n", "app", "lang", "\"en_US"},
        ReadCase{"CR LF lines", "[app]\r\nlang=en_US\r\n", "app", "lang", "en_US"},
        ReadCase{"byte-order mark", "\xEF\xBB\xBF[app]\nlang=en_US", "app", "lang", "en_US"},
        ReadCase{"first key wins", "[app]\nlang=a\nlang=b\n", "app", "lang", "a"},
        ReadCase{"first section wins", "[app]\nx=1\n[app]\nlang=b\n", "app", "lang", "<default>"},
        ReadCase{"other section", "[other]\nlang=en_US\n[app]\n", "app", "lang", "<default>"},
        ReadCase{"comment is no key", "[app]\n;lang=en_US\n", "app", "lang", "<default>"},
        ReadCase{"empty value", "[app]\nlang=\n", "app", "lang", ""},
        ReadCase{"value keeps later equals", "[app]\nlang=a=b\n", "app", "lang", "a=b"},
        ReadCase{"key before any section", "lang=en_US\n[app]\n", "app", "lang", "<default>"},
        ReadCase{"missing file content", "", "app", "lang", "<default>"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            // Test names take only letters, digits and underscores, so "names ignore case" becomes
            // "names_ignore_case".
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(IniFileTest, ValuesAreCutToTheBufferWithoutSplittingCharacters) {
    const IniFile file("[app]\nlang=abcdefghij\njp=日本語\nemoji=a😀b\n");
    // The last argument is the room in UTF-16 units: "日本語" is three units, so 2 keeps "日本", and a
    // default is cut the same way, "defaultvalue" to "default" at 7.
    EXPECT_EQ(file.GetString("app", "lang", "", 4), "abcd");
    EXPECT_EQ(file.GetString("app", "jp", "", 2), "日本");
    // The emoji takes two UTF-16 units: with room for two, only "a" fits.
    EXPECT_EQ(file.GetString("app", "emoji", "", 2), "a");
    EXPECT_EQ(file.GetString("app", "emoji", "", 3), "a😀");
    EXPECT_EQ(file.GetString("app", "missing", "defaultvalue", 7), "default");
}

TEST(IniFileTest, WritingChangesOnlyTheKeyAndKeepsEverythingElse) {
    IniFile file("; settings\r\n[app]\r\nLANG = ja_JP\r\nother=1\r\n\r\n[more]\r\nx=2\r\n");
    file.SetString("app", "lang", "en_US");
    // The key is found regardless of case and its line is rewritten as lang=en_US without blanks,
    // while the comment, CR LF endings and blank line stay as they were.
    EXPECT_EQ(file.Text(), "; settings\r\n[app]\r\nlang=en_US\r\nother=1\r\n\r\n[more]\r\nx=2\r\n");

    file.SetString("APP", "new", "v");
    // A new key goes after the last key of its section, which "APP" finds as "app", and before the
    // blank line.
    EXPECT_EQ(file.Text(), "; settings\r\n[app]\r\nlang=en_US\r\nother=1\r\nnew=v\r\n\r\n[more]\r\nx=2\r\n");

    file.SetString("third", "k", "w");
    EXPECT_EQ(file.GetString("third", "k", ""), "w");
    EXPECT_EQ(file.GetString("more", "x", ""), "2");
}

TEST(IniFileTest, SaveAndLoadThroughAFile) {
    TempDir dir;
    const auto conf = dir / "conf";
    // The file does not exist yet, so the default comes back.
    EXPECT_EQ(tov::ReadIniString(conf, "app", "lang", "ja_JP", 31), "ja_JP");
    ASSERT_TRUE(tov::WriteIniString(conf, "app", "lang", "en_US"));
    // A file created by the write uses LF line ends.
    EXPECT_EQ(TempDir::Read(conf), "[app]\nlang=en_US\n");
    EXPECT_EQ(tov::ReadIniString(conf, "app", "lang", "ja_JP", 31), "en_US");
    ASSERT_TRUE(tov::WriteIniString(conf, "app", "lang", "ja_JP"));
    EXPECT_EQ(TempDir::Read(conf), "[app]\nlang=ja_JP\n");
}

TEST(IniFileTest, AnOversizedFileIsNeitherReadNorReplaced) {
    TempDir dir;
    std::string big = "[app]\nlang=en_US\n";
    // The padding pushes the file past kMaxFileBytes, so even its lang line is not read.
    big.append(IniFile::kMaxFileBytes, ';');
    const auto conf = dir.Write("conf", big);
    EXPECT_EQ(tov::ReadIniString(conf, "app", "lang", "ja_JP", 31), "ja_JP");
    EXPECT_FALSE(tov::WriteIniString(conf, "app", "lang", "ja_JP"));
    // The unchanged size shows the file was not replaced.
    EXPECT_EQ(TempDir::Read(conf).size(), big.size());
}

TEST(IniFileTest, AFolderInPlaceOfTheFileIsNotWritten) {
    TempDir dir;
    std::filesystem::create_directory(dir / "conf");
    EXPECT_EQ(tov::ReadIniString(dir / "conf", "app", "lang", "ja_JP", 31), "ja_JP");
    EXPECT_FALSE(tov::WriteIniString(dir / "conf", "app", "lang", "en_US"));
}

} // namespace
