#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 to UTF-16: the whole input, embedded zero bytes included; every invalid sequence becomes U+FFFD.
std::u16string Utf8ToWide(std::string_view bytes);
// The same into `out`, whose memory is reused.
void Utf8ToWide(std::string_view bytes, std::u16string& out);
// UTF-16 to UTF-8, no byte-order mark; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
// File names as wide text and back, byte for byte: a byte that is not part of valid UTF-8 is kept as the
// lone surrogate U+DC00 + byte (U+DC80..U+DCFF) and written back as that byte. Valid UTF-8 reads as
// Utf8ToWide reads it. Use these where a name goes to the file system; text shown or sent stays UTF-8.
std::u16string PathBytesToWide(std::string_view bytes);
std::string WideToPathBytes(std::u16string_view text);
// The same for paths: every file name the user gives (command lines, recent files, drops, dialogs)
// travels as wide text through these two, so that it reaches the file system as the bytes it came as.
std::u16string PathToWide(const std::filesystem::path& path);
std::filesystem::path WideToPath(std::u16string_view text);
// A file name as text to show: readable UTF-16, a byte that is not part of valid UTF-8 shown as U+FFFD.
// Not for opening: the name it shows may differ from the one it came from.
std::u16string PathDisplayText(const std::filesystem::path& path);
// Text shown on one line (a menu entry, say) with its control characters written out so that it reads
// as it is: TAB, LF and CR as "\t", "\n" and "\r", every other C0 or C1 control and DEL as "\x" and two
// hexadecimal digits; the line and paragraph separators and the invisible marks that change the order of
// what follows or hide text (U+061C, U+200B, U+200E, U+200F, U+202A..U+202E, U+2060..U+2064,
// U+2066..U+2069, U+FEFF) as "\u" and four upper-case hexadecimal digits ("\u202E"). Other text is kept,
// the joiners U+200C and U+200D and the variation selectors among it, and so is a "\" of the text itself.
std::u16string ControlCharactersWritten(std::u16string_view text);
// A path or file name as the user sees it on one line (a window's title, a message, a field or list of a
// dialog): `PathDisplayText` with its control characters written out (`ControlCharactersWritten`), so that a
// TAB or a line feed in a name neither moves nor breaks the text around it. Only for showing.
std::u16string PathLineText(const std::filesystem::path& path);
// Text for file names and the script library. The system code page here is UTF-8.
std::string WideToAnsi(std::u16string_view text);

// Whether the text is one code point: one UTF-16 unit, or a high and a low surrogate.
bool IsOneCodePoint(std::u16string_view text);

// True exactly for "1", "true", "y", "yes", "enable" and "enabled" (case-sensitive, whole string).
bool ParseBool(std::u16string_view text);
bool EqualsLiteral(std::u16string_view text, const char16_t* literal);

using GuidBytes = std::array<uint8_t, 16>;
// 32 upper-case hexadecimal digits, bytes in memory order.
std::u16string GuidToHexString(const GuidBytes& guid);
// Reads hexadecimal digit pairs into 16 bytes, skipping other characters; false when the text ends first.
bool HexToGuid(std::u16string_view text, GuidBytes& guid);
// Hexadecimal digits of the whole text into a wrapping 32-bit accumulator; other characters are skipped.
int32_t HexToInt(std::u16string_view text);

// Copy with only A-Z lowered.
std::u16string ToLowerAscii(std::u16string_view text);

// Splits at one delimiter; with a limit n >= 2 the tokens after the n-th are appended to field n.
// Returns the number of fields.
size_t SplitString(std::vector<std::u16string>& out, std::u16string_view text, char16_t delimiter,
                   size_t limit);

// Convenience for literals in code: ASCII or UTF-8 text as a wide string.
inline std::u16string W(std::string_view utf8) {
    return Utf8ToWide(utf8);
}
