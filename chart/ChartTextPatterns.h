#pragma once

#include <string_view>

// Hand-written matchers for the three line patterns of the text chart readers. Each one gives the same
// groups as the ECMAScript regular expression in its comment would, in time linear in the input and
// without recursion, so lines of any length are safe.

// ECMAScript white space (\s): TAB, LF, VT, FF, CR, SPACE, NBSP, the Unicode space separators,
// U+2028, U+2029 and U+FEFF.
bool IsEcmaScriptSpace(char16_t c);

// ^#([a-zA-Z0-9]+)[ :]\s*([\s\S]*)$ over one line (no line breaks inside): the key of a sus command and
// its value, the rest of the line after the separator and any white space.
bool MatchSusLine(std::u16string_view line, std::u16string_view& key, std::u16string_view& value);

// One part of a sus timeline definition, searched anywhere in the text:
// [\s]*([\d]+)[\s]*?'[\s]*([\d]+)[\s]*?:[\s]*?(-?[\d]+(\.[\d]+)?)[\s]*
// Gives groups 1 (measure), 2 (tick) and 3 (speed) of the leftmost match.
bool FindSusTimelinePart(std::u16string_view text, std::u16string_view& measure, std::u16string_view& tick,
                         std::u16string_view& speed);

// ^([0-9']+)([:>])([\S]*)$ over the field of a simulator chart note record: the position, the mark
// (':' or '>') and the rest (letter and data).
bool MatchRvcNoteRecord(std::u16string_view field, std::u16string_view& position, char16_t& mark,
                        std::u16string_view& rest);
