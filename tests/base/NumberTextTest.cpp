/*
 * Tests the number text helpers, whose output and parsing must not follow the process locale. They
 * cover fixed, shortest and integer formatting in narrow and UTF-16 forms, and bounds cut toward
 * zero for display. They also cover prefix parsers, which return how many characters they used,
 * and exact parsers, which need the whole text. Results start at -1 so a parser that leaves its
 * output untouched is caught. The file ends with the saturating, wrapping and truncating int32
 * helpers of SafeMath.
 */
#include "base/NumberText.h"
#include "base/SafeMath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace {

// These run once under a comma-decimal locale too: the text must not change with it.
TEST(NumberText, FormatIgnoresTheLocale) {
    EXPECT_EQ(FormatFixed(120.0, 5), "120.00000");
    EXPECT_EQ(FormatFixed(-0.5, 5), "-0.50000");
    EXPECT_EQ(FormatFixed(1.0 / 3.0, 5), "0.33333");
    // A tie at zero decimals goes to the even digit: 2.5 gives "2", not "3".
    EXPECT_EQ(FormatFixed(2.5, 0), "2");
    EXPECT_EQ(FormatFixedW(0.125, 3), u"0.125");
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
    EXPECT_EQ(FormatIntW(42), u"42");
}

// A bound shown to the user reads back as a number not beyond it, with no noise digits.
TEST(NumberText, ABoundIsCutTowardZeroAndReadsBackWithinIt) {
    struct Case {
        double value;
        int decimals;
        std::u16string text;
    };
    // Each value is cut, not rounded: 0.999 at two decimals gives "0.99", where rounding would
    // give "1.00", beyond the bound. Trailing zeros are dropped, as in "0.5", and a value cut to
    // zero shows no sign.
    const Case cases[] = {
        {1118481.0625, 2, u"1118481.06"},
        {0.999, 2, u"0.99"},
        {-0.999, 2, u"-0.99"},
        {0.5, 2, u"0.5"},
        {4294967296.0, 2, u"4294967296"},
        {0.001, 2, u"0"},
        {-0.001, 2, u"0"},
        {12.5, 0, u"12"},
        {double{std::numeric_limits<float>::max()}, 2, u"340282346638528859811704183484516925440"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::u16string text = FormatBoundW(c.value, c.decimals);
        EXPECT_EQ(text, c.text);
        double back = 0.0;
        // The whole text must parse, so the formatter writes nothing the parser stops at.
        ASSERT_EQ(ParseDoublePrefix(text, back), text.size());
        // For example, 1118481.0625 gives "1118481.06", which reads back as 1118481.06, not above
        // the bound.
        EXPECT_LE(std::abs(back), std::abs(c.value));
    }
}

TEST(NumberText, ParseDoublePrefix) {
    struct Case {
        std::u16string text;
        size_t used;
        double value;
    };
    // The count includes skipped leading spaces: "  -3.25e2xyz" uses 2 spaces plus 7 characters of
    // number, 9 in all. When nothing is read, the value becomes 0, replacing the -1.
    const Case cases[] = {
        {u"120.5", 5, 120.5},
        {u"  -3.25e2xyz", 9, -325.0},
        {u"+7", 2, 7.0},
        {u"1,5", 1, 1.0}, // a comma is never a decimal point
        {u".5", 2, 0.5},
        {u"abc", 0, 0.0},
        {u"", 0, 0.0},
        {u"-", 0, 0.0},
        {u"--1", 0, 0.0},
        {u"1e999", 5, std::numeric_limits<double>::infinity()},
        {u"1e-999", 6, 0.0},
        {u"５", 0, 0.0}, // full-width digits are not digits
        {u"2e", 1, 2.0},
        {u"2e+", 1, 2.0}, // an exponent without digits is not read
        {u"5.", 2, 5.0},
        {u".", 0, 0.0},
        {u"-0", 2, -0.0},
        {u"INFINITYx", 8, std::numeric_limits<double>::infinity()},
        {u"-inf", 4, -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        double value = -1.0;
        EXPECT_EQ(ParseDoublePrefix(c.text, value), c.used) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.value);
    }
    double nan = 0.0;
    // NaN never equals itself, so it is checked with isnan rather than by comparison.
    EXPECT_EQ(ParseDoublePrefix(std::string_view("nan"), nan), 3u);
    EXPECT_TRUE(std::isnan(nan));
}

// A number is read to its end however long its digit runs are, and rounds as its whole text does.
TEST(NumberText, LongDigitRunsAreReadWhole) {
    const std::string zeros(1200, '0');
    // 1 + 2^-53, halfway between 1 and the next double: even rounding gives 1, any later digit the next.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    const double next = std::nextafter(1.0, 2.0);
    struct Case {
        std::string text;
        double value;
    };
    // The digits are read whole: "0." with 1200 zeros, then "1e1201", is 1, while "1" with 1200
    // zeros overflows to infinity. An exponent's leading zeros count for nothing, so "1e" followed
    // by zeros and "5" is 100000.
    const Case cases[] = {
        {zeros + "8", 8.0},
        {zeros + "150", 150.0},
        {"-" + zeros + "2.5", -2.5},
        {"0." + zeros + "1e1201", 1.0},
        {"1" + zeros + "e-1200", 1.0},
        {"1" + zeros, std::numeric_limits<double>::infinity()},
        {"0." + zeros + "1", 0.0},
        {halfway, 1.0},
        {halfway + zeros, 1.0},
        {halfway + zeros + "1", next},
        {"1e" + zeros + "5", 100000.0},
        {"1e+" + zeros + "999", std::numeric_limits<double>::infinity()},
        {"5e-" + zeros + "999", 0.0},
        {"." + zeros, 0.0},
    };
    for (const auto& c : cases) {
        // The texts run past 1200 characters, so the trace shows the first 12 and the length.
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " characters)");
        double value = -1.0;
        EXPECT_EQ(ParseDoublePrefix(c.text, value), c.text.size());
        EXPECT_EQ(value, c.value);
        const std::u16string wide(c.text.begin(), c.text.end());
        value = -1.0;
        // The UTF-16 overload must stop right before the added "x", with the same count as the
        // narrow text.
        EXPECT_EQ(ParseDoublePrefix(wide + u"x", value), c.text.size());
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberText, ParseInt32PrefixSaturates) {
    struct Case {
        std::string text;
        size_t used;
        int32_t value;
    };
    // Out-of-range text is read to its end but clamped, so "2147483648" uses 10 characters and
    // gives INT32_MAX; "1.9" stops at the point, giving 1.
    const Case cases[] = {
        {"42", 2, 42},
        {" -17x", 4, -17},
        {"+5", 2, 5},
        {"2147483647", 10, 2147483647},
        {"2147483648", 10, 2147483647},
        {"-2147483649", 11, std::numeric_limits<int32_t>::min()},
        {"99999999999999999999999999", 26, 2147483647},
        {"x1", 0, 0},
        {"", 0, 0},
        {"1.9", 1, 1},
    };
    for (const auto& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(ParseInt32Prefix(c.text, value), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int32_t exact = 0;
    EXPECT_TRUE(ParseInt32Exact(u"-12", exact));
    EXPECT_EQ(exact, -12);
    // The exact parsers take no surrounding spaces, unlike the prefix parser, which skips leading
    // ones.
    EXPECT_FALSE(ParseInt32Exact(u"12 ", exact));
    EXPECT_FALSE(ParseInt32Exact(u" 12", exact));
    double d = 0;
    EXPECT_TRUE(ParseDoubleExact(u"0.25", d));
    EXPECT_FALSE(ParseDoubleExact(u"0,25", d));
}

// Truncation goes toward zero, turns NaN into 0 and clamps anything outside int32, infinity
// included; 2147483647.5 clamps to INT32_MAX.
TEST(SafeMath, TruncateToInt32) {
    EXPECT_EQ(TruncateToInt32(1.9), 1);
    EXPECT_EQ(TruncateToInt32(-1.9), -1);
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt32(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncateToInt32(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncateToInt32(2147483647.5), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncateToInt32(-2147483648.5), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(WrapAdd(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::max());
}

TEST(NumberText, CommaLocaleDoesNotLeakIn) {
    // Runs only when the C locale's decimal point is a comma, that is, in the comma-decimal pass.
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        GTEST_SKIP() << "checked in the comma-decimal pass";
    }
    // The process really runs under the comma locale: streams and the C library follow it...
    std::ostringstream stream;
    stream << 1.5;
    EXPECT_EQ(stream.str(), "1,5");
    // ...while file numbers do not.
    EXPECT_EQ(FormatFixed(1.5, 1), "1.5");
    double value = 0;
    EXPECT_EQ(ParseDoublePrefix(std::string_view("1.5"), value), 3u);
    EXPECT_EQ(value, 1.5);
}

} // namespace
