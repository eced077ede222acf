#include "base/NumberText.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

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
template <class Char>
bool IsSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Copies the ASCII run at `start` that can belong to a number into `buffer` (cut at its size).
template <class Char>
size_t CopyNumberChars(std::basic_string_view<Char> text, size_t start, char* buffer, size_t capacity) {
    size_t n = 0;
    while (start + n < text.size() && n < capacity) {
        const auto c = text[start + n];
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' ||
                             c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!allowed) {
            break;
        }
        buffer[n] = static_cast<char>(c);
        ++n;
    }
    return n;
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
    // Long digit runs are read in full by from_chars; the buffer bounds only what is examined here.
    char buffer[1100];
    const size_t n = CopyNumberChars(text, i, buffer, sizeof buffer);
    if (n == 0 || buffer[0] == '+' || buffer[0] == '-') {
        return 0;
    }
    double parsed = 0.0;
    auto result = std::from_chars(buffer, buffer + n, parsed, std::chars_format::general);
    if (result.ptr == buffer) {
        return 0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too large: infinity; too small: zero (what strtod gives, without its error flag).
        const std::string_view used(buffer, static_cast<size_t>(result.ptr - buffer));
        const size_t exponent = used.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < used.size() && used[exponent + 1] == '-';
        parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    value = negative ? -parsed : parsed;
    return i + static_cast<size_t>(result.ptr - buffer);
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
