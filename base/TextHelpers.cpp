#include "base/TextHelpers.h"

namespace {
constexpr char16_t kReplacement = 0xFFFD;
// Where a byte kept in a wide file name goes: U+DC00 + the byte (0x80..0xFF), a lone low surrogate.
constexpr char16_t kByteEscape = 0xDC00;

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// The one UTF-8 decoder. A byte that starts no valid sequence becomes U+FFFD (a sequence cut short is
// replaced once and the byte that broke it starts over), or with `kKeepBytes` the lone surrogate
// U+DC00 + byte, each such byte on its own, so that the bytes can be had back.
template <bool kKeepBytes>
void DecodeUtf8(std::string_view bytes, std::u16string& out) {
    // Every UTF-8 sequence gives at most as many UTF-16 units as it has bytes, so the output is sized
    // once and cut to length at the end.
    out.resize(bytes.size());
    char16_t* w = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *w++ = b;
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (excludes overlong forms and surrogates).
        size_t len = 0;
        uint32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0) {
                lo = 0xA0;
            } else if (b == 0xED) {
                hi = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0) {
                lo = 0x90;
            } else if (b == 0xF4) {
                hi = 0x8F;
            }
        } else {
            *w++ = kKeepBytes ? static_cast<char16_t>(kByteEscape + b) : kReplacement;
            ++i;
            continue;
        }
        size_t taken = 1;
        bool ok = true;
        for (; taken < len; ++taken) {
            if (i + taken >= n) {
                ok = false;
                break;
            }
            const unsigned char c = s[i + taken];
            const unsigned char low = taken == 1 ? lo : 0x80;
            const unsigned char high = taken == 1 ? hi : 0xBF;
            if (c < low || c > high) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            if constexpr (kKeepBytes) {
                *w++ = static_cast<char16_t>(kByteEscape + b);
                ++i;
            } else {
                *w++ = kReplacement;
                i += taken;
            }
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *w++ = static_cast<char16_t>(cp);
        }
        i += len;
    }
    out.resize(static_cast<size_t>(w - out.data()));
}

// The one UTF-8 encoder. An unpaired surrogate becomes U+FFFD, or with `kKeepBytes` one of
// U+DC80..U+DCFF the byte it stands for.
template <bool kKeepBytes>
std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (kKeepBytes && c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) {
            out.push_back(static_cast<char>(c - kByteEscape));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}
} // namespace

std::u16string Utf8ToWide(std::string_view bytes) {
    std::u16string out;
    DecodeUtf8<false>(bytes, out);
    return out;
}

void Utf8ToWide(std::string_view bytes, std::u16string& out) {
    DecodeUtf8<false>(bytes, out);
}

std::string WideToUtf8(std::u16string_view text) {
    return EncodeUtf8<false>(text);
}

std::u16string PathBytesToWide(std::string_view bytes) {
    std::u16string out;
    DecodeUtf8<true>(bytes, out);
    return out;
}

std::string WideToPathBytes(std::u16string_view text) {
    return EncodeUtf8<true>(text);
}

std::u16string PathToWide(const std::filesystem::path& path) {
    return PathBytesToWide(path.native());
}

std::filesystem::path WideToPath(std::u16string_view text) {
    return std::filesystem::path(WideToPathBytes(text));
}

std::u16string PathDisplayText(const std::filesystem::path& path) {
    return Utf8ToWide(path.native());
}

namespace {
// The invisible characters that break a line, change the order in which what follows is shown, or hide
// text: the line and paragraph separators, the Arabic letter mark, the zero-width space, the left-to-right
// and right-to-left marks, the embeddings, overrides and isolates with their pop characters, the word
// joiner and the invisible operators, and the zero-width no-break space (byte-order mark). The joiners
// (U+200C, U+200D) and the variation selectors shape the characters beside them and stay.
bool IsWrittenOutMark(char16_t c) {
    return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF;
}
} // namespace

std::u16string ControlCharactersWritten(std::u16string_view text) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
        case u'\t':
            out += u"\\t";
            continue;
        case u'\n':
            out += u"\\n";
            continue;
        case u'\r':
            out += u"\\r";
            continue;
        default:
            break;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += u"\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        } else if (IsWrittenOutMark(c)) {
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kDigits[(c >> shift) & 0x0F];
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string PathLineText(const std::filesystem::path& path) {
    return ControlCharactersWritten(PathDisplayText(path));
}

std::string WideToAnsi(std::u16string_view text) {
    return WideToUtf8(text);
}

bool IsOneCodePoint(std::u16string_view text) {
    return text.size() == 1 || (text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF &&
                                text[1] >= 0xDC00 && text[1] <= 0xDFFF);
}

bool ParseBool(std::u16string_view text) {
    return text == u"1" || text == u"true" || text == u"y" || text == u"yes" || text == u"enable" ||
           text == u"enabled";
}

bool EqualsLiteral(std::u16string_view text, const char16_t* literal) {
    return literal != nullptr && text == std::u16string_view(literal);
}

std::u16string GuidToHexString(const GuidBytes& guid) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(32);
    for (uint8_t b : guid) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

bool HexToGuid(std::u16string_view text, GuidBytes& guid) {
    size_t stored = 0;
    size_t i = 0;
    while (stored < guid.size()) {
        if (i + 2 > text.size()) {
            return false;
        }
        uint8_t byte = 0;
        for (int k = 0; k < 2; ++k) {
            const int d = HexDigit(text[i + k]);
            if (d >= 0) {
                byte = static_cast<uint8_t>((byte << 4) | d);
            }
        }
        guid[stored++] = byte;
        i += 2;
    }
    return true;
}

int32_t HexToInt(std::u16string_view text) {
    uint32_t value = 0;
    for (char16_t c : text) {
        const int d = HexDigit(c);
        if (d >= 0) {
            value = (value << 4) | static_cast<uint32_t>(d);
        }
    }
    return static_cast<int32_t>(value);
}

std::u16string ToLowerAscii(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return out;
}

size_t SplitString(std::vector<std::u16string>& out, std::u16string_view text, char16_t delimiter,
                   size_t limit) {
    out.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find(delimiter, pos);
        const std::u16string_view token =
            text.substr(pos, end == std::u16string_view::npos ? std::u16string_view::npos : end - pos);
        if (limit >= 2 && out.size() >= limit) {
            out.back().append(token);
        } else {
            out.emplace_back(token);
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return out.size();
}
