/*
 * Checks how language modules become StringTable texts, how Load treats the table it fills, how
 * FormatMessageText fills numbered inserts, and that the shipped English module matches the
 * built-in Japanese table. Parse and Load read "id=text" lines, and keys with "menu." or "popup."
 * land at kMenuTextBase or kPopupTextBase plus the number. Inserts reduces a text to its sorted
 * "%N" tokens, so two translations compare equal even when they place their inserts in another
 * order. The module tests read i18n/en_US.lang under TOV_SOURCE_DIR.
 */
#include "platform/StringTable.h"

#include "base/TextHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

using tov::FormatMessageText;
using tov::StringTable;

namespace {

TEST(StringTableTest, ParsesIdsTextsAndEscapes) {
    // The input has a byte-order mark, CRLF endings, escapes and a repeated id. It also has each
    // line the parser refuses: an empty, non-numeric, negative or beyond-32-bit id, a bare
    // "menu.", a menu id past the menu range, and a line without "=". Six entries survive: 57344,
    // 354, 7, menu 57600, popup 1 and 8.
    const StringTable table = StringTable::Parse("\xEF\xBB\xBF# comment\r\n"
                                                 "57344=Tovalund\r\n"
                                                 "354=first\\nsecond\\tthird \\\\ \\q\n"
                                                 "\n"
                                                 "7=No\n"
                                                 "7=Nope\n"
                                                 "menu.57600=&New\n"
                                                 "popup.1=&File\n"
                                                 "=no id\n"
                                                 "12x=bad id\n"
                                                 "-5=negative\n"
                                                 "4294967296=too large\n"
                                                 "menu.=empty\n"
                                                 "menu.70000=beyond the menu range\n"
                                                 "no equals sign\n"
                                                 "8=");
    EXPECT_EQ(table.Get(57344), u"Tovalund");
    // In the module, "\n" and "\t" become a newline and a tab and "\\" becomes one backslash,
    // while an unknown escape such as "\q" keeps both characters.
    EXPECT_EQ(table.Get(354), u"first\nsecond\tthird \\ \\q");
    // The later of the two lines for id 7 wins.
    EXPECT_EQ(table.Get(7), u"Nope");
    EXPECT_EQ(table.Get(tov::kMenuTextBase + 57600), u"&New");
    EXPECT_EQ(table.Get(tov::kPopupTextBase + 1), u"&File");
    // The final "8=", with no newline after it, still makes an entry with an empty text. Get
    // answers "" for it and for the absent 999 alike, so only Contains tells them apart.
    EXPECT_TRUE(table.Contains(8));
    EXPECT_EQ(table.Get(8), u"");
    EXPECT_EQ(table.Size(), 6u);
    EXPECT_EQ(table.Get(999), u"");
}

// A failing Load must leave the given table untouched, so "kept" survives a missing file, a module
// with only a comment and an oversized module; only the good module replaces it.
TEST(StringTableTest, LoadRefusesMissingEmptyAndOversizedModules) {
    TempDir dir;
    StringTable table(std::map<uint32_t, std::u16string>{{1, u"kept"}});
    EXPECT_FALSE(StringTable::Load(dir / "missing.lang", table));
    EXPECT_FALSE(StringTable::Load(dir.Write("empty.lang", "# nothing here\n"), table));
    std::string big = "1=x\n";
    // "1=x\n" plus kMaxModuleBytes filler bytes puts the file four bytes over the limit, although
    // its one entry is valid.
    big.append(StringTable::kMaxModuleBytes, '#');
    EXPECT_FALSE(StringTable::Load(dir.Write("big.lang", big), table));
    EXPECT_EQ(table.Get(1), u"kept");
    ASSERT_TRUE(StringTable::Load(dir.Write("ok.lang", "1=loaded\n"), table));
    EXPECT_EQ(table.Get(1), u"loaded");
}

// A pattern, the arguments for %1, %2 and so on in order, and the text FormatMessageText must
// give.
struct FormatCase {
    std::u16string pattern;
    std::vector<std::u16string> arguments;
    std::u16string expected;
};

// "%%" gives one "%", an insert can take two digits when enough arguments exist, and "%0", "%x" or
// a lone "%" stay as written.
TEST(StringTableTest, FormatInsertsOnlyTheArgumentsThatWereGiven) {
    const std::vector<FormatCase> cases = {
        {u"%1 分", {u"8"}, u"8 分"},
        {u"%2 then %1", {u"a", u"b"}, u"b then a"},
        {u"100%% of %1", {u"x"}, u"100% of x"},
        // Inserts without an argument stay as written instead of reading past the arguments.
        {u"%1 and %2", {u"only"}, u"only and %2"},
        {u"%3", {}, u"%3"},
        {u"%12 is twelve",
         {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"L"},
         u"L is twelve"},
        {u"%10", {u"one"}, u"%10"},
        {u"%0 %x %", {u"a"}, u"%0 %x %"},
        {u"%1", {u"%2"}, u"%2"}, // an argument is not expanded again
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatMessageText(c.pattern, c.arguments), c.expected) << WideToUtf8(c.pattern);
    }
}

// The numbered inserts of a text ("%1".."%99"), sorted.
std::vector<std::u16string> Inserts(const std::u16string& text) {
    std::vector<std::u16string> out;
    // Stopping one short of the end keeps text[i + 1] in range, so a trailing "%" is no insert.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%' || text[i + 1] < u'1' || text[i + 1] > u'9') {
            continue;
        }
        // At most one more digit is taken, so "%123" yields "%12" and the "3" stays plain text.
        size_t end = i + 2;
        if (end < text.size() && text[end] >= u'0' && text[end] <= u'9') {
            ++end;
        }
        out.push_back(text.substr(i, end - i));
    }
    // Sorting ignores where each insert stands, while repeats are kept, so "%1 … %1" must meet two
    // "%1" tokens.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(StringTableTest, TheEnglishModuleHasEveryJapaneseTextWithTheSameInserts) {
    StringTable english;
    ASSERT_TRUE(StringTable::Load(std::filesystem::path(TOV_SOURCE_DIR) / "i18n" / "en_US.lang", english));
    const StringTable& japanese = tov::JapaneseStringTable();
    std::set<uint32_t> jaIds;
    for (const auto& [id, text] : japanese.Texts()) {
        jaIds.insert(id);
        // ASSERT stops at the first missing id instead of comparing against the empty text Get
        // would give.
        ASSERT_TRUE(english.Contains(id)) << "no English text for " << id;
        EXPECT_EQ(Inserts(english.Get(id)), Inserts(text)) << "inserts differ for " << id;
        EXPECT_FALSE(text.empty()) << id;
    }
    for (const auto& [id, text] : english.Texts()) {
        EXPECT_TRUE(jaIds.count(id) != 0) << "English text " << id << " has no Japanese one";
    }
    EXPECT_EQ(japanese.Get(61699), u"%1 への変更を保存しますか?");
    EXPECT_EQ(english.Get(354), u"Notes that break the Rivelka Chart rules were found.\n"
                                u"See the [Proofreading] window for details.");
}

// A count of one reads right in English: no insert stands before a plural noun ("1 notes have ...").
// The texts whose inserts there are no counts (a size limit, an image's size, a name) are named.
TEST(StringTableTest, TheEnglishTextsReadRightForACountOfOne) {
    StringTable english;
    ASSERT_TRUE(StringTable::Load(std::filesystem::path(TOV_SOURCE_DIR) / "i18n" / "en_US.lang", english));
    // These ids are skipped because, as the comment above says, their inserts are not counts.
    const std::set<uint32_t> notCounts = {10123, 10182, 9858};
    // Nine "1" arguments fill %1 to %9, and any %10 or higher stays as written.
    const std::vector<std::u16string> ones(9, u"1");
    // The pattern needs a "1" standing alone, at the start or after anything but a digit, "." or
    // ",", so that "11" and "0.1" don't count. It then needs a space and a word ending in "s"
    // other than "is", "has" or "was". "1 notes" matches, but "1 note" and "1 has" do not.
    const std::regex pluralAfterOne(R"((^|[^0-9.,])1 (?!is\b|has\b|was\b)[A-Za-z]+s\b)");
    size_t counts = 0;
    for (const auto& [id, text] : english.Texts()) {
        // A text without inserts cannot show a count, so it is skipped.
        if (notCounts.count(id) != 0 || Inserts(text).empty()) {
            continue;
        }
        ++counts;
        const std::string formatted = WideToUtf8(FormatMessageText(text, ones));
        EXPECT_FALSE(std::regex_search(formatted, pluralAfterOne)) << id << ": " << formatted;
    }
    EXPECT_GE(counts, 10u); // the scan saw the texts with inserts
    // The counts of the export's and the paste's boxes, as the box shows them for one.
    EXPECT_EQ(FormatMessageText(english.Get(10140), ones),
              u"Notes left out: 1. The .rvc format has no form for such notes.");
    EXPECT_EQ(FormatMessageText(english.Get(10170), ones),
              u"Notes written with other values: 1. The .rvc format cannot hold the original values.");
    // Each of these lines, formatted for one, must contain ": 1." and stay on one line.
    for (const uint32_t id : {10181, 10185, 10186, 10187, 10188, 10189, 10192}) {
        const std::u16string line = FormatMessageText(english.Get(id), ones);
        EXPECT_NE(line.find(u": 1."), std::u16string::npos) << id << ": " << WideToUtf8(line);
        EXPECT_EQ(line.find(u'\n'), std::u16string::npos) << id << ": one line each";
    }
}

} // namespace
