#include "base/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextHelpers, Utf8RoundTrip) {
    const std::string samples[] = {
        "",
        "plain ASCII",
        "譜面 タイトル",
        "\xF0\x9F\x8E\xB5 non-BMP",      // U+1F3B5
        std::string("zero\0inside", 11), // embedded zero bytes are characters too
    };
    for (const auto& utf8 : samples) {
        const std::u16string wide = Utf8ToWide(utf8);
        EXPECT_EQ(WideToUtf8(wide), utf8);
    }
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x8E\xB5"), std::u16string(u"\U0001F3B5"));
    EXPECT_EQ(Utf8ToWide(std::string("a\0b", 3)).size(), 3u);
    EXPECT_EQ(WideToUtf8(u"譜"), "\xE8\xAD\x9C");
}

TEST(TextHelpers, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xE8\xAD", u"\uFFFD"},                           // cut short at the end
        {"\xE8\xADz", u"\uFFFDz"},                         // cut short by an ASCII byte
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
    }
    // Unpaired surrogates in memory are written as U+FFFD.
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(TextHelpers, FileNamesComeBackByteForByte) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {"/opt/ゲーム", u"/opt/ゲーム"},                         // UTF-8 reads as text
        {"/opt/\xFF\xFE", u"/opt/\xDCFF\xDCFE"},                 // each stray byte kept
        {"\xE8\xAD/x", u"\xDCE8\xDCAD/x"},                       // a cut sequence, byte by byte
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                 // an encoded surrogate
        {"\xC0\xAF\xF0\x9F\x8E\xB5", u"\xDCC0\xDCAF\U0001F3B5"}, // overlong form, then U+1F3B5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathBytesToWide(c.bytes), c.wide);
        EXPECT_EQ(WideToPathBytes(c.wide), c.bytes);
    }
    // Every single byte and every pair of bytes comes back.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes = {static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(WideToPathBytes(PathBytesToWide(bytes)), bytes) << a << " " << b;
        }
    }
    // As shown or sent, a kept byte is no text: it reads as U+FFFD.
    EXPECT_EQ(WideToUtf8(PathBytesToWide("a\xFF")), "a\xEF\xBF\xBD");
    // A lone surrogate outside the kept bytes is no byte either.
    EXPECT_EQ(WideToPathBytes(u"\xD800-\xDC7F"), "\xEF\xBF\xBD-\xEF\xBF\xBD");
}

TEST(TextHelpers, ParseBool) {
    for (const char16_t* yes : {u"1", u"true", u"y", u"yes", u"enable", u"enabled"}) {
        EXPECT_TRUE(ParseBool(yes)) << WideToUtf8(yes);
    }
    for (const char16_t* no : {u"TRUE", u" 1", u"on", u"", u"0", u"Yes", u"enabled "}) {
        EXPECT_FALSE(ParseBool(no)) << WideToUtf8(no);
    }
    EXPECT_TRUE(EqualsLiteral(u"abc", u"abc"));
    EXPECT_FALSE(EqualsLiteral(u"abc", u"ab"));
    EXPECT_FALSE(EqualsLiteral(u"abc", nullptr));
}

TEST(TextHelpers, GuidHex) {
    GuidBytes guid{};
    for (int i = 0; i < 16; ++i) {
        guid[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(GuidToHexString(guid), u"000102030405060708090A0B0C0D0E0F");

    GuidBytes parsed{};
    EXPECT_TRUE(HexToGuid(u"000102030405060708090a0b0c0d0e0f", parsed));
    EXPECT_EQ(parsed, guid);
    EXPECT_FALSE(HexToGuid(std::u16string(31, u'A'), parsed));
    EXPECT_TRUE(HexToGuid(u"FFEEDDCCBBAA99887766554433221100"
                          u"DEADBEEF",
                          parsed));
    EXPECT_EQ(parsed[0], 0xFF);
    EXPECT_EQ(parsed[15], 0x00);
    // "0G" gives the byte 0x00 (G is skipped without a shift); parsing goes on with "1F".
    EXPECT_TRUE(HexToGuid(u"0G1F" + std::u16string(28, u'0'), parsed));
    EXPECT_EQ(parsed[0], 0x00);
    EXPECT_EQ(parsed[1], 0x1F);
}

TEST(TextHelpers, HexToInt) {
    EXPECT_EQ(HexToInt(u"FF00FF"), 16711935);
    EXPECT_EQ(HexToInt(u"#ff"), 255);
    EXPECT_EQ(HexToInt(u""), 0);
    EXPECT_EQ(HexToInt(u"FFFFFFFF"), -1);
    EXPECT_EQ(HexToInt(u"123456789"), 0x23456789); // higher digits wrap away
}

TEST(TextHelpers, ToLowerAscii) {
    EXPECT_EQ(ToLowerAscii(u".TVXC"), u".tvxc");
    EXPECT_EQ(ToLowerAscii(u"ＡＢＣ.Sus"), u"ＡＢＣ.sus");
}

TEST(TextHelpers, SplitString) {
    struct Case {
        std::u16string text;
        size_t limit;
        std::vector<std::u16string> fields;
    };
    const Case cases[] = {
        {u"", 0, {}},
        {u"a:b:c", 2, {u"a", u"bc"}},
        {u"a:b:c", 0, {u"a", u"b", u"c"}},
        {u"a:b:c", 1, {u"a", u"b", u"c"}},
        {u"a::b", 0, {u"a", u"", u"b"}},
        {u"a:", 0, {u"a"}},
        {u":", 0, {u""}},
        {u"::", 0, {u"", u""}},
        {u"a:b:c:d", 3, {u"a", u"b", u"cd"}},
        {u"abc", 4, {u"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> out{u"stale"};
        EXPECT_EQ(SplitString(out, c.text, u':', c.limit), c.fields.size()) << WideToUtf8(c.text);
        EXPECT_EQ(out, c.fields) << WideToUtf8(c.text);
    }
}

// Written out: the controls, and the invisible marks that break a line, turn the order of what follows or
// hide text, each as "\u" and four digits; kept: their neighbours, the joiners, the variation selectors,
// the text's own backslash. Each range is probed at both ends and just outside.
TEST(TextHelpers, ControlCharactersAndMarksAreWrittenOut) {
    const std::vector<char16_t> written = {
        0x061C, 0x200B, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
        0x2060, 0x2061, 0x2062, 0x2063, 0x2064, 0x2066, 0x2067, 0x2068, 0x2069, 0xFEFF,
    };
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    for (char16_t c : written) {
        std::u16string expected = u"a\\u";
        for (int shift = 12; shift >= 0; shift -= 4) {
            expected += kDigits[(c >> shift) & 0xF];
        }
        expected += u"b";
        EXPECT_EQ(ControlCharactersWritten(std::u16string{u'a', c, u'b'}), expected) << std::hex << int(c);
    }
    EXPECT_EQ(ControlCharactersWritten(u"rlo\u202Eabc.tvxc"), u"rlo\\u202Eabc.tvxc");
    const std::u16string kept[] = {
        u"\u061B\u061D",                   // beside the Arabic letter mark
        u"\u200A\u200C\u200D",             // a hair space and the joiners
        u"\u2027\u202F\u205F\u2065\u206A", // around the other ranges
        u"\uFE00\uFE0F\uFEFE\uFFFD",       // variation selectors, beside the byte-order mark
        u"\U000E0100\U000E01EF",           // the supplementary variation selectors
        u"\U0001F468\u200D\U0001F469",     // an emoji sequence
        u"譜面\u845B\U000E0100",           // a kanji with its variant selector
        u"back\\slash \\u202E & \\x07",    // the text's own backslashes
    };
    for (const std::u16string& text : kept) {
        EXPECT_EQ(ControlCharactersWritten(text), text) << WideToUtf8(text);
    }
    EXPECT_EQ(ControlCharactersWritten(u"\t\n\r\x07\x7F\x85\u2028"), u"\\t\\n\\r\\x07\\x7F\\x85\\u2028");
    EXPECT_EQ(PathLineText(std::filesystem::path("/c/a\xE2\x80\xAE"
                                                 "b.tvxc")),
              u"/c/a\\u202Eb.tvxc");
}

} // namespace
