#include "base/NumberText.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

std::string FormatFixed(double value, int decimals) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

std::u16string FormatFixedW(double value, int decimals) {
    return Utf8ToWide(FormatFixed(value, decimals));
}

std::u16string FormatBoundW(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 6);
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10.0;
    }
    std::string text;
    if (std::isfinite(value) && std::abs(value) * scale < 9.0e15) {
        // Whole hundredths (say) as an integer, and the text their digits. For a value a float holds the
        // product is exact (24 bits times at most 20), and so is the cut.
        const auto units = static_cast<int64_t>(std::trunc(value * scale));
        text = FormatInt(units < 0 ? -units : units);
        if (decimals > 0) {
            if (text.size() <= static_cast<size_t>(decimals)) {
                text.insert(0, static_cast<size_t>(decimals) + 1 - text.size(), '0');
            }
            text.insert(text.size() - static_cast<size_t>(decimals), 1, '.');
            while (text.back() == '0') {
                text.pop_back();
            }
            if (text.back() == '.') {
                text.pop_back();
            }
        }
        if (units < 0) {
            text.insert(0, 1, '-');
        }
    } else {
        // Too large for decimals to matter: the whole part (exact for such a double).
        text = FormatFixed(std::trunc(value), 0);
    }
    return Utf8ToWide(text);
}

std::string FormatShortest(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(int64_t value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::u16string FormatIntW(int64_t value) {
    return Utf8ToWide(FormatInt(value));
}

namespace {
// Significant digits that decide the nearest double of any decimal text (767 at most), with room to spare.
constexpr size_t kKeptDigits = 800;
// Powers of ten beyond which every value is infinity or zero, whatever its digits.
constexpr int64_t kExponentBound = 100000;

template <class Char>
bool IsSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Char>
bool IsDigit(Char c) {
    return c >= '0' && c <= '9';
}

// Reads the value of a text from_chars takes whole, in a buffer of its own; the same rule as strtod for a
// result too large (infinity) or too small (zero), without its error flag.
double FromChars(const char* first, const char* last, size_t& used) {
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    used = static_cast<size_t>(result.ptr - first);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view text(first, used);
        const size_t exponent = text.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return parsed;
}

// "inf", "infinity" or "nan" at `start` (any letter case; the count of characters it takes): the longest
// of them from_chars reads.
template <class Char>
size_t ParseNamedValue(std::basic_string_view<Char> text, size_t start, double& value) {
    char buffer[8];
    size_t n = 0;
    while (start + n < text.size() && n < sizeof buffer) {
        const auto c = text[start + n];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            break;
        }
        buffer[n] = static_cast<char>(c);
        ++n;
    }
    size_t used = 0;
    value = n == 0 ? 0.0 : FromChars(buffer, buffer + n, used);
    return used;
}

// A decimal number at `start` (the count of characters it takes): digits, a point and digits (at least one
// digit in all), then an exponent when one follows in full. The text is read to its end however long it is;
// the value is rounded from its first significant digits, as many as decide the nearest double, and whether
// any digit after them is not 0.
template <class Char>
size_t ParseDecimal(std::basic_string_view<Char> text, size_t start, double& value) {
    const size_t size = text.size();
    size_t i = start;
    const size_t intStart = i;
    while (i < size && IsDigit(text[i])) {
        ++i;
    }
    const size_t intEnd = i;
    size_t fracStart = i;
    size_t fracEnd = i;
    if (i < size && text[i] == '.') {
        fracStart = ++i;
        while (i < size && IsDigit(text[i])) {
            ++i;
        }
        fracEnd = i;
    }
    if (intEnd == intStart && fracEnd == fracStart) {
        value = 0.0;
        return 0;
    }
    int64_t exponent = 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < size && (text[j] == '+' || text[j] == '-')) {
            negative = text[j] == '-';
            ++j;
        }
        if (j < size && IsDigit(text[j])) {
            while (j < size && IsDigit(text[j])) {
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), kExponentBound);
                ++j;
            }
            exponent = negative ? -exponent : exponent;
            i = j;
        }
    }
    // Only what is written into the buffer is read: it is not cleared.
    char buffer[kKeptDigits + 32];
    size_t n = 0;
    if (i - start <= kKeptDigits) {
        // A number as long as numbers are written: from_chars reads the text as it stands.
        size_t used = 0;
        if constexpr (std::is_same_v<Char, char>) {
            value = FromChars(text.data() + start, text.data() + i, used);
        } else {
            for (size_t k = start; k < i; ++k) {
                buffer[n++] = static_cast<char>(text[k]);
            }
            value = FromChars(buffer, buffer + n, used);
        }
        return i - start;
    }
    // A longer one as 0.d1d2... times a power of ten: leading zeros move the point, digits past the kept
    // ones leave only a trace.
    buffer[n++] = '0';
    buffer[n++] = '.';
    int64_t point = static_cast<int64_t>(intEnd - intStart);
    bool trace = false;
    const auto take = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const auto c = static_cast<char>(text[k]);
            if (n == 2 && c == '0') {
                --point;
            } else if (n < 2 + kKeptDigits) {
                buffer[n++] = c;
            } else {
                trace = trace || c != '0';
            }
        }
    };
    take(intStart, intEnd);
    take(fracStart, fracEnd);
    if (n == 2) {
        value = 0.0;
        return i - start;
    }
    if (trace) {
        buffer[n++] = '1';
    }
    const int64_t scale = std::clamp<int64_t>(point + exponent, -kExponentBound, kExponentBound);
    buffer[n++] = 'e';
    const auto written = std::to_chars(buffer + n, buffer + sizeof buffer, scale);
    size_t used = 0;
    value = FromChars(buffer, written.ptr, used);
    return i - start;
}

template <class Char>
size_t ParseDoubleImpl(std::basic_string_view<Char> text, double& value) {
    value = 0.0;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double parsed = 0.0;
    const bool decimal = i < text.size() && (IsDigit(text[i]) || text[i] == '.');
    const size_t used = decimal ? ParseDecimal(text, i, parsed) : ParseNamedValue(text, i, parsed);
    if (used == 0) {
        return 0;
    }
    value = negative ? -parsed : parsed;
    return i + used;
}

template <class Char>
size_t ParseInt32Impl(std::basic_string_view<Char> text, int32_t& value) {
    value = 0;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    int64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (magnitude <= int64_t{1} << 32) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (i == digitsStart) {
        return 0;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) {
        signedValue = std::numeric_limits<int32_t>::max();
    } else if (signedValue < std::numeric_limits<int32_t>::min()) {
        signedValue = std::numeric_limits<int32_t>::min();
    }
    value = static_cast<int32_t>(signedValue);
    return i;
}
} // namespace

size_t ParseDoublePrefix(std::string_view text, double& value) {
    return ParseDoubleImpl(text, value);
}
size_t ParseDoublePrefix(std::u16string_view text, double& value) {
    return ParseDoubleImpl(text, value);
}
size_t ParseInt32Prefix(std::string_view text, int32_t& value) {
    return ParseInt32Impl(text, value);
}
size_t ParseInt32Prefix(std::u16string_view text, int32_t& value) {
    return ParseInt32Impl(text, value);
}

bool ParseDoubleExact(std::u16string_view text, double& value) {
    if (text.empty() || IsSpace(text.front())) {
        value = 0.0;
        return false;
    }
    return ParseDoublePrefix(text, value) == text.size();
}

bool ParseInt32Exact(std::u16string_view text, int32_t& value) {
    if (text.empty() || IsSpace(text.front())) {
        value = 0;
        return false;
    }
    return ParseInt32Prefix(text, value) == text.size();
}
