#include "chart/ChartTextPatterns.h"

#include <cstddef>

bool IsEcmaScriptSpace(char16_t c) {
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsAsciiAlnum(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

size_t SkipSpace(std::u16string_view text, size_t i) {
    while (i < text.size() && IsEcmaScriptSpace(text[i])) {
        ++i;
    }
    return i;
}

size_t SkipDigits(std::u16string_view text, size_t i) {
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i;
}

// The timeline part pattern anchored at `start`, which is the first digit of group 1. Every quantifier
// of the pattern is followed by a character its class cannot take, so one forward pass decides it.
bool MatchTimelinePartAt(std::u16string_view text, size_t start, std::u16string_view& measure,
                         std::u16string_view& tick, std::u16string_view& speed) {
    size_t i = SkipDigits(text, start);
    const size_t measureEnd = i;
    i = SkipSpace(text, i);
    if (i >= text.size() || text[i] != u'\'') {
        return false;
    }
    i = SkipSpace(text, i + 1);
    const size_t tickStart = i;
    i = SkipDigits(text, i);
    if (i == tickStart) {
        return false;
    }
    const size_t tickEnd = i;
    i = SkipSpace(text, i);
    if (i >= text.size() || text[i] != u':') {
        return false;
    }
    i = SkipSpace(text, i + 1);
    const size_t speedStart = i;
    if (i < text.size() && text[i] == u'-') {
        ++i;
    }
    const size_t integerStart = i;
    i = SkipDigits(text, i);
    if (i == integerStart) {
        return false;
    }
    if (i + 1 < text.size() && text[i] == u'.' && IsDigit(text[i + 1])) {
        i = SkipDigits(text, i + 1);
    }
    measure = text.substr(start, measureEnd - start);
    tick = text.substr(tickStart, tickEnd - tickStart);
    speed = text.substr(speedStart, i - speedStart);
    return true;
}
} // namespace

bool MatchSusLine(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
    if (line.empty() || line[0] != u'#') {
        return false;
    }
    size_t i = 1;
    while (i < line.size() && IsAsciiAlnum(line[i])) {
        ++i;
    }
    if (i == 1 || i >= line.size() || (line[i] != u' ' && line[i] != u':')) {
        return false;
    }
    key = line.substr(1, i - 1);
    value = line.substr(SkipSpace(line, i + 1));
    return true;
}

bool FindSusTimelinePart(std::u16string_view text, std::u16string_view& measure, std::u16string_view& tick,
                         std::u16string_view& speed) {
    // A match can only begin at white space or digits that lead into a run of digits, and every start
    // inside one such stretch succeeds or fails together, with the whole digit run as group 1. So one
    // attempt per digit run, in order, finds the leftmost match.
    size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        if (MatchTimelinePartAt(text, i, measure, tick, speed)) {
            return true;
        }
        i = SkipDigits(text, i);
    }
    return false;
}

bool MatchRvcNoteRecord(std::u16string_view field, std::u16string_view& position, char16_t& mark,
                        std::u16string_view& rest) {
    size_t i = 0;
    while (i < field.size() && (IsDigit(field[i]) || field[i] == u'\'')) {
        ++i;
    }
    if (i == 0 || i >= field.size() || (field[i] != u':' && field[i] != u'>')) {
        return false;
    }
    for (size_t j = i + 1; j < field.size(); ++j) {
        if (IsEcmaScriptSpace(field[j])) {
            return false;
        }
    }
    position = field.substr(0, i);
    mark = field[i];
    rest = field.substr(i + 1);
    return true;
}
