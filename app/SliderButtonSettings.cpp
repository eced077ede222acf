/*
 * Formats a slider value with a printf-like format limited to one floating conversion, and
 * converts between text and slider positions through a scale. It also stores the settings in a
 * versioned little-endian layout. FormatSliderValue walks the format and passes each conversion
 * through ParseConversion, Number and Pad. Save writes with PutU32, and Load reads back through
 * Reader, filling a copy. Any malformed or out-of-range input leaves the object unchanged.
 */
#include "app/SliderButtonSettings.h"

#include "base/NumberText.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// One parsed conversion.
struct Conversion {
    // Flags follow printf: '-' left-aligns, '+' or ' ' marks a non-negative number, and '0' pads
    // with zeros.
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    // This is 6 when the format gives no precision; "%.f" sets it to 0.
    int precision = 6;
    char kind = 'f';
};

// A width or precision above these limits makes the whole format invalid. kMaxText caps the result
// in UTF-16 units.
constexpr int kMaxWidth = 64;
constexpr int kMaxPrecision = 17;
constexpr size_t kMaxText = 79;

// Parses "%..." at `i` (just after the '%'); false when it is not a floating conversion.
bool ParseConversion(std::u16string_view format, size_t& i, Conversion& c) {
    // Flags may repeat in any order; '#' is accepted and ignored.
    while (i < format.size()) {
        const char16_t f = format[i];
        if (f == '-') {
            c.left = true;
        } else if (f == '+') {
            c.plus = true;
        } else if (f == ' ') {
            c.space = true;
        } else if (f == '0') {
            c.zero = true;
        } else if (f != '#') {
            break;
        }
        ++i;
    }
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Saturating at 1000 keeps a long run of digits from overflowing int. Such a width is
        // still rejected as above 64.
        width = std::min(width * 10 + (format[i] - '0'), 1000);
        ++i;
    }
    if (width > kMaxWidth) {
        return false;
    }
    c.width = width;
    if (i < format.size() && format[i] == '.') {
        ++i;
        int precision = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            precision = std::min(precision * 10 + (format[i] - '0'), 1000);
            ++i;
        }
        if (precision > kMaxPrecision) {
            return false;
        }
        c.precision = precision;
    }
    // An 'l' length modifier, as in "%lf", is skipped.
    if (i < format.size() && format[i] == 'l') {
        ++i;
    }
    if (i >= format.size()) {
        return false;
    }
    // Only floating conversions pass; "%d" or "%s" return false.
    switch (format[i]) {
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        c.kind = static_cast<char>(format[i]);
        ++i;
        return true;
    default:
        return false;
    }
}

std::string Number(double value, const Conversion& c) {
    // NaN carries no sign, while minus infinity keeps its '-'. So "%F" of minus infinity gives
    // "-INF".
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "nan" : "inf";
        if (c.kind == 'F' || c.kind == 'E' || c.kind == 'G') {
            for (char& ch : text) {
                ch = static_cast<char>(ch - 'a' + 'A');
            }
        }
        return (value < 0 && !std::isnan(value)) ? "-" + text : text;
    }
    // 512 bytes hold the longest fixed text the limits allow: about 309 integer digits, a sign, a
    // point and 17 decimals.
    char buffer[512];
    std::to_chars_result r{};
    switch (c.kind) {
    case 'f':
    case 'F':
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, c.precision);
        break;
    case 'e':
    case 'E':
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, c.precision);
        break;
    default:
        // General format with precision 0 is treated as precision 1, as printf does.
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                          std::max(c.precision, 1));
        break;
    }
    // If to_chars still fails, the value falls back to its shortest form, ignoring the conversion.
    if (r.ec != std::errc()) {
        return FormatShortest(value);
    }
    std::string text(buffer, r.ptr);
    // The same text as printf's, which the standard defines to_chars after; only the case differs.
    if (c.kind == 'E' || c.kind == 'G') {
        for (char& ch : text) {
            if (ch == 'e') {
                ch = 'E';
            }
        }
    }
    return text;
}

// Example: "%+08.2f" of -3.14159 gives Number "-3.14", sign "-" and fill 3, so the result is
// "-0003.14". With "%-8.2f" the result is "-3.14" followed by three spaces.
std::string Pad(std::string number, const Conversion& c) {
    const bool negative = !number.empty() && number[0] == '-';
    std::string sign = negative ? "-" : (c.plus ? "+" : (c.space ? " " : ""));
    if (negative) {
        number.erase(0, 1);
    }
    const size_t length = sign.size() + number.size();
    const size_t width = static_cast<size_t>(c.width);
    if (length >= width) {
        return sign + number;
    }
    const size_t fill = width - length;
    if (c.left) {
        return sign + number + std::string(fill, ' ');
    }
    // Zeros go only before a digit, so "inf" and "nan" are space-padded even with the '0' flag.
    if (c.zero && std::isdigit(static_cast<unsigned char>(number.empty() ? 'x' : number[0]))) {
        return sign + std::string(fill, '0') + number;
    }
    return std::string(fill, ' ') + sign + number;
}

// Little-endian: 0x01020304 is written as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Each read checks the remaining length first; a failed read does not advance pos_.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool U8(uint8_t& v) {
        if (pos_ + 1 > bytes_.size()) {
            return false;
        }
        v = bytes_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (pos_ + 2 > bytes_.size()) {
            return false;
        }
        v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (pos_ + 4 > bytes_.size()) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        }
        pos_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) {
            return false;
        }
        v = static_cast<int32_t>(u);
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

} // namespace

// Example: "%.1f dB" with 2.34 gives "2.3 dB", and "%%" adds a literal '%'.
std::u16string FormatSliderValue(std::u16string_view format, double value) {
    std::string out;
    int conversions = 0;
    bool valid = true;
    for (size_t i = 0; i < format.size() && valid;) {
        const char16_t ch = format[i];
        if (ch != '%') {
            out += WideToUtf8(std::u16string(1, ch));
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        Conversion c;
        // A second conversion or a malformed one stops the walk.
        if (!ParseConversion(format, i, c) || ++conversions > 1) {
            valid = false;
            break;
        }
        out += Pad(Number(value, c), c);
    }
    // With no conversion, or an invalid or repeated one, only the shortest form of the value is
    // returned and all literal text is dropped. So "level" and "%f %f" both give it.
    std::u16string text = (valid && conversions == 1) ? Utf8ToWide(out) : Utf8ToWide(FormatShortest(value));
    // Long literal text or wide padding is cut to 79 units.
    if (text.size() > kMaxText) {
        text.resize(kMaxText);
    }
    return text;
}

std::u16string SliderButtonSettings::ValueText(int32_t position) const {
    return FormatSliderValue(format, Value(position));
}

// A reversed range is accepted; the bounds are ordered first.
int32_t SliderButtonSettings::Clamp(int32_t position) const {
    return std::clamp(position, std::min(rangeMin, rangeMax), std::max(rangeMin, rangeMax));
}

// Example: scale 1 and position 7 give "7". Scale 0.5 and position 3 give value 1.5: "1" reads
// back as 2, so "1.50" is returned, which reads back as 3.
std::u16string SliderAdjustText(int32_t position, float scale) {
    const double value = static_cast<double>(scale) * position;
    auto readsBack = [&](const std::u16string& text) {
        // The full int32 range is used, so a text counts only when it maps to the position itself,
        // not through clamping.
        return SliderPositionFromText(text, scale, INT32_MIN, INT32_MAX) == position;
    };
    // The whole-number try happens only for a multiple of 0.001 in int32 reach. The int64 cast
    // truncates, so the read-back test then decides.
    const double thousandths = value * 1000.0;
    if (std::isfinite(thousandths) && std::fabs(thousandths) < 2e9 &&
        thousandths == static_cast<double>(static_cast<int32_t>(std::llround(thousandths)))) {
        const std::u16string whole = FormatIntW(static_cast<int64_t>(value));
        if (readsBack(whole)) {
            return whole;
        }
    }
    for (int decimals = 2; decimals <= 9; ++decimals) {
        const std::u16string text = FormatFixedW(value, decimals);
        if (readsBack(text)) {
            return text;
        }
    }
    // If no precision from 2 to 9 reads back, two decimals are used anyway.
    return FormatFixedW(value, 2);
}

// Example: "2.5" with scale 0.5 gives 5, or 3 in a 0..3 range. A zero scale or a non-finite number
// gives 0 clamped into the range. number starts at 0.0.
int32_t SliderPositionFromText(std::u16string_view text, float scale, int32_t rangeMin, int32_t rangeMax) {
    double number = 0.0;
    ParseDoublePrefix(text, number);
    const double lo = std::min(rangeMin, rangeMax);
    const double hi = std::max(rangeMin, rangeMax);
    if (scale == 0.0f || !std::isfinite(number)) {
        return static_cast<int32_t>(std::clamp(0.0, lo, hi));
    }
    const double wanted = std::round(number / static_cast<double>(scale));
    if (std::isnan(wanted)) {
        return static_cast<int32_t>(std::clamp(0.0, lo, hi));
    }
    // Clamping in double before the cast puts an infinite quotient, such as a huge number over a
    // tiny scale, on a bound.
    return static_cast<int32_t>(std::clamp(wanted, lo, hi));
}

// Layout: version 1, then eight int32 fields, the format string and the scale's bits, all
// little-endian.
std::vector<uint8_t> SliderButtonSettings::Save() const {
    std::vector<uint8_t> out;
    PutU32(out, 1);
    for (int32_t v :
         {width, static_cast<int32_t>(style), rangeMin, rangeMax, pos, ticFreq, pageSize, lineSize}) {
        PutU32(out, static_cast<uint32_t>(v));
    }
    // A length-prefixed UTF-16 string: the mark 0xFF 0xFFFE, then the length (one byte, or 0xFF and two
    // bytes, or 0xFFFF and four bytes), then the code units.
    const std::u16string text =
        format.size() > kMaxSliderFormatLength ? format.substr(0, kMaxSliderFormatLength) : format;
    // 0xFF is the mark; FE FF is 0xFFFE read as a little-endian U16 by Load.
    out.push_back(0xFF);
    out.push_back(0xFE);
    out.push_back(0xFF);
    const size_t n = text.size();
    // Example: a 300-unit format is written FF 2C 01. The format was cut to
    // kMaxSliderFormatLength, so Load's length check accepts it.
    if (n < 0xFF) {
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
    }
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // The scale is stored as its raw float bit pattern and restored the same way.
    uint32_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    PutU32(out, bits);
    return out;
}

// Everything is read into s; *this changes only after every check passes. Bytes after the scale
// are ignored.
bool SliderButtonSettings::Load(const std::vector<uint8_t>& bytes) {
    Reader in(bytes);
    uint32_t version = 0;
    if (!in.U32(version) || version != 1) {
        return false;
    }
    SliderButtonSettings s;
    int32_t styleValue = 0;
    if (!in.I32(s.width) || !in.I32(styleValue) || !in.I32(s.rangeMin) || !in.I32(s.rangeMax) ||
        !in.I32(s.pos) || !in.I32(s.ticFreq) || !in.I32(s.pageSize) || !in.I32(s.lineSize)) {
        return false;
    }
    s.style = static_cast<uint32_t>(styleValue);
    uint8_t mark = 0;
    uint16_t unicode = 0;
    uint8_t length8 = 0;
    if (!in.U8(mark) || mark != 0xFF || !in.U16(unicode) || unicode != 0xFFFE || !in.U8(length8)) {
        return false;
    }
    size_t length = length8;
    // A first length byte of 0xFF means a two-byte length follows.
    if (length8 == 0xFF) {
        uint16_t length16 = 0;
        if (!in.U16(length16)) {
            return false;
        }
        length = length16;
    }
    if (length > kMaxSliderFormatLength) {
        return false;
    }
    s.format.clear();
    for (size_t i = 0; i < length; ++i) {
        uint16_t unit = 0;
        if (!in.U16(unit)) {
            return false;
        }
        s.format.push_back(static_cast<char16_t>(unit));
    }
    uint32_t bits = 0;
    if (!in.U32(bits)) {
        return false;
    }
    std::memcpy(&s.scale, &bits, sizeof bits);
    // Rejects a non-finite scale, an empty or reversed range (rangeMin must be below rangeMax), a
    // width outside 1..10000, and negative page, line or tic sizes.
    if (!std::isfinite(s.scale) || s.rangeMin >= s.rangeMax || s.width < 1 || s.width > 10000 ||
        s.pageSize < 0 || s.lineSize < 0 || s.ticFreq < 0) {
        return false;
    }
    // An out-of-range position is clamped rather than rejected.
    s.pos = s.Clamp(s.pos);
    *this = std::move(s);
    return true;
}
