// The library's regular expressions, used here as the reference, trip g++'s maybe-uninitialized warning
// inside <regex> in the sanitizer build (-O1); the warning is about library code, not about this test.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "chart/ChartTextPatterns.h"

#include "base/TextHelpers.h"

#include <gtest/gtest.h>

#include <locale>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// The three patterns as the ECMAScript regular expressions they stand for, in the classic locale.
std::regex Pattern(const char* text) {
    std::regex re;
    re.imbue(std::locale::classic());
    re.assign(text, std::regex::ECMAScript);
    return re;
}

std::string Narrow(std::u16string_view text) {
    return WideToUtf8(text);
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out(length(random), ' ');
    for (char& c : out) {
        c = alphabet[pick(random)];
    }
    return out;
}

// A timeline part built slot by slot, each slot right, empty or wrong, so that about a quarter match.
std::string RandomTimelinePart(std::mt19937& random) {
    static const std::vector<std::vector<std::string>> kSlots = {{"", "x", "\"", "1'"},
                                                                 {"", " ", "\t"},
                                                                 {"", "1", "42"},
                                                                 {"", " "},
                                                                 {"'", "", "x"},
                                                                 {"", " "},
                                                                 {"", "0", "960"},
                                                                 {"", " "},
                                                                 {":", "", ";"},
                                                                 {"", " "},
                                                                 {"", "-"},
                                                                 {"1", "", "25"},
                                                                 {"", ".", ".5", ".05"},
                                                                 {"", " ", "\"", ",3'4:5"}};
    std::string out;
    for (const auto& slot : kSlots) {
        std::uniform_int_distribution<size_t> pick(0, slot.size() - 1);
        out += slot[pick(random)];
    }
    return out;
}

// Each matcher gives the same answer and groups as the library's regular expression on many short
// texts drawn from the characters that matter to it.
TEST(ChartTextPatterns, AgreeWithTheRegularExpressions) {
    const std::regex sus = Pattern(R"(^#([a-zA-Z0-9]+)[ :]\s*([\s\S]*)$)");
    const std::regex til = Pattern(R"([\s]*([\d]+)[\s]*?'[\s]*([\d]+)[\s]*?:[\s]*?(-?[\d]+(\.[\d]+)?)[\s]*)");
    const std::regex rvc = Pattern(R"(^([0-9']+)([:>])([\S]*)$)");
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        {
            const std::string text = std::string("#").append(RandomText(random, "aZ09: \t#x", 8));
            std::smatch m;
            const bool expected = std::regex_search(text, m, sus);
            std::u16string_view key, value;
            const std::u16string wide = Utf8ToWide(text);
            ASSERT_EQ(MatchSusLine(wide, key, value), expected) << text;
            if (expected) {
                EXPECT_EQ(Narrow(key), m[1].str()) << text;
                EXPECT_EQ(Narrow(value), m[2].str()) << text;
            }
        }
        {
            const std::string text =
                round % 2 ? RandomTimelinePart(random) : RandomText(random, "0129':- .\t,x", 14);
            std::smatch m;
            const bool expected = std::regex_search(text, m, til);
            std::u16string_view measure, tick, speed;
            const std::u16string wide = Utf8ToWide(text);
            ASSERT_EQ(FindSusTimelinePart(wide, measure, tick, speed), expected) << text;
            if (expected) {
                EXPECT_EQ(Narrow(measure), m[1].str()) << text;
                EXPECT_EQ(Narrow(tick), m[2].str()) << text;
                EXPECT_EQ(Narrow(speed), m[3].str()) << text;
            }
        }
        {
            const std::string text = RandomText(random, "09':>t4 \tZ", 8);
            std::smatch m;
            const bool expected = std::regex_search(text, m, rvc);
            std::u16string_view position, rest;
            char16_t mark = 0;
            const std::u16string wide = Utf8ToWide(text);
            ASSERT_EQ(MatchRvcNoteRecord(wide, position, mark, rest), expected) << text;
            if (expected) {
                EXPECT_EQ(Narrow(position), m[1].str()) << text;
                EXPECT_EQ(std::string(1, static_cast<char>(mark)), m[2].str()) << text;
                EXPECT_EQ(Narrow(rest), m[3].str()) << text;
            }
        }
    }
}

TEST(ChartTextPatterns, UnicodeWhiteSpaceCountsAsSpace) {
    std::u16string_view key, value;
    ASSERT_TRUE(MatchSusLine(u"#TITLE:\u3000\u00A0Song", key, value));
    EXPECT_EQ(key, u"TITLE");
    EXPECT_EQ(value, u"Song");
    // A key of letters and digits only, then exactly one space or colon.
    EXPECT_FALSE(MatchSusLine(u"#TITLE\u3000Song", key, value));
    EXPECT_FALSE(MatchSusLine(u"#TI_TLE Song", key, value));
    EXPECT_FALSE(MatchSusLine(u"#", key, value));
    EXPECT_FALSE(MatchSusLine(u"#TITLE", key, value));

    std::u16string_view position, rest;
    char16_t mark = 0;
    EXPECT_FALSE(MatchRvcNoteRecord(u"0'0:t4\u200A4", position, mark, rest));
    EXPECT_FALSE(MatchRvcNoteRecord(u"0'0:t44\uFEFF", position, mark, rest));
    ASSERT_TRUE(MatchRvcNoteRecord(u"0'0:t\u00E944", position, mark, rest));
    EXPECT_EQ(rest, u"t\u00E944");
    ASSERT_TRUE(MatchRvcNoteRecord(u"12'3>", position, mark, rest));
    EXPECT_EQ(mark, u'>');
    EXPECT_TRUE(rest.empty());

    std::u16string_view measure, tick, speed;
    ASSERT_TRUE(FindSusTimelinePart(u"\u3000\"12\u2003'\u3000240\u2003:\u3000-1.5\"", measure, tick, speed));
    EXPECT_EQ(measure, u"12");
    EXPECT_EQ(tick, u"240");
    EXPECT_EQ(speed, u"-1.5");
}

// Lines of a megabyte: each matcher answers in one pass, without recursion (the library's matcher
// recurses once per character and overflows the stack on such lines).
TEST(ChartTextPatterns, MegabyteLines) {
    const size_t size = 1 << 20;
    std::u16string_view a, b, c;
    char16_t mark = 0;

    std::u16string susLine = u"#00010:" + std::u16string(size, u'1');
    ASSERT_TRUE(MatchSusLine(susLine, a, b));
    EXPECT_EQ(a, u"00010");
    EXPECT_EQ(b.size(), size);
    std::u16string longKey = std::u16string(u"#").append(size, u'A');
    EXPECT_FALSE(MatchSusLine(longKey, a, b));

    // Many near-misses before the one part that matches, and a part that never does.
    std::u16string parts;
    while (parts.size() < size) {
        parts += u"1 ' 2 ' ";
    }
    EXPECT_FALSE(FindSusTimelinePart(parts, a, b, c));
    parts += u"7'480:2.5";
    ASSERT_TRUE(FindSusTimelinePart(parts, a, b, c));
    EXPECT_EQ(a, u"7");
    EXPECT_EQ(b, u"480");
    EXPECT_EQ(c, u"2.5");
    std::u16string digits(size, u'9');
    EXPECT_FALSE(FindSusTimelinePart(digits, a, b, c));
    std::u16string spaces = std::u16string(size, u' ') + u"3'0:1";
    ASSERT_TRUE(FindSusTimelinePart(spaces, a, b, c));
    EXPECT_EQ(a, u"3");

    std::u16string record = std::u16string(size, u'\'') + u"1:t" + std::u16string(size, u'4');
    ASSERT_TRUE(MatchRvcNoteRecord(record, a, mark, b));
    EXPECT_EQ(a.size(), size + 1);
    EXPECT_EQ(b.size(), size + 1);
    record.push_back(u' ');
    EXPECT_FALSE(MatchRvcNoteRecord(record, a, mark, b));
}

} // namespace
