#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers in files, written and read without the C or C++ locale: a decimal point is always '.'.

// Fixed notation with the given number of decimals, as a stream in fixed mode writes it ("-0.50000").
std::string FormatFixed(double value, int decimals);
std::u16string FormatFixedW(double value, int decimals);
// A bound shown to the user: the value cut toward zero to at most `decimals` decimals (0..6), trailing
// zeros and a bare point dropped ("1118481.06" for 1118481.0625, "4294967296"), so that the number as
// shown is never beyond the value (exact for every value a float holds).
std::u16string FormatBoundW(double value, int decimals);
// Shortest text that reads back to the same double.
std::string FormatShortest(double value);
std::string FormatInt(int64_t value);
std::u16string FormatIntW(int64_t value);

// Reads a decimal number at the start of the text the way strtod does (leading white space, sign,
// digits, point, exponent, "inf", "nan"). Returns the count of characters used; 0 when the text does not
// begin with a number, and then the value is 0.0.
size_t ParseDoublePrefix(std::string_view text, double& value);
size_t ParseDoublePrefix(std::u16string_view text, double& value);
// Reads a decimal integer at the start of the text the way strtol does, saturating at the int32 range.
size_t ParseInt32Prefix(std::string_view text, int32_t& value);
size_t ParseInt32Prefix(std::u16string_view text, int32_t& value);
// The whole text must be the number (no white space around it).
bool ParseDoubleExact(std::u16string_view text, double& value);
bool ParseInt32Exact(std::u16string_view text, int32_t& value);
