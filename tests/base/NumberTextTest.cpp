#include "base/NumberText.h"
#include "base/SafeMath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// These run once under a comma-decimal locale too: the text must not change with it.
TEST(NumberText, FormatIgnoresTheLocale) {
    EXPECT_EQ(FormatFixed(120.0, 5), "120.00000");
    EXPECT_EQ(FormatFixed(-0.5, 5), "-0.50000");
    EXPECT_EQ(FormatFixed(1.0 / 3.0, 5), "0.33333");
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
        ASSERT_EQ(ParseDoublePrefix(text, back), text.size());
        EXPECT_LE(std::abs(back), std::abs(c.value));
    }
}

TEST(NumberText, ParseDoublePrefix) {
    struct Case {
        std::u16string text;
        size_t used;
        double value;
    };
    const Case cases[] = {
        {u"120.5", 5, 120.5}, {u"  -3.25e2xyz", 9, -325.0},
        {u"+7", 2, 7.0},      {u"1,5", 1, 1.0}, // a comma is never a decimal point
        {u".5", 2, 0.5},      {u"abc", 0, 0.0},
        {u"", 0, 0.0},        {u"-", 0, 0.0},
        {u"--1", 0, 0.0},     {u"1e999", 5, std::numeric_limits<double>::infinity()},
        {u"1e-999", 6, 0.0},  {u"５", 0, 0.0}, // full-width digits are not digits
    };
    for (const auto& c : cases) {
        double value = -1.0;
        EXPECT_EQ(ParseDoublePrefix(c.text, value), c.used) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.value);
    }
    double nan = 0.0;
    EXPECT_EQ(ParseDoublePrefix(std::string_view("nan"), nan), 3u);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(NumberText, ParseInt32PrefixSaturates) {
    struct Case {
        std::string text;
        size_t used;
        int32_t value;
    };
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
    EXPECT_FALSE(ParseInt32Exact(u"12 ", exact));
    EXPECT_FALSE(ParseInt32Exact(u" 12", exact));
    double d = 0;
    EXPECT_TRUE(ParseDoubleExact(u"0.25", d));
    EXPECT_FALSE(ParseDoubleExact(u"0,25", d));
}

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
