#pragma once

#include "base/TextHelpers.h"

#include <string>
#include <string_view>

// The lines of the chart text formats: a line ends at CR, at LF or at the end of the text; empty lines
// are skipped.

template <class Visit>
void ForEachTextLine(std::u16string_view text, Visit visit) {
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        if (end > start) {
            visit(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

// The same lines read straight from UTF-8 bytes, without converting the whole text first: each line is
// converted into `buffer` (reused from line to line) just before it is visited. CR and LF never occur
// inside a UTF-8 sequence and end any sequence cut short, so the lines, and every character of them,
// are those of `Utf8ToWide(bytes)`.
template <class Visit>
void ForEachUtf8TextLine(std::string_view bytes, std::u16string& buffer, Visit visit) {
    size_t start = 0;
    const size_t n = bytes.size();
    while (start < n) {
        size_t stop = start;
        while (stop < n && bytes[stop] != '\r' && bytes[stop] != '\n') {
            ++stop;
        }
        if (stop > start) {
            Utf8ToWide(bytes.substr(start, stop - start), buffer);
            visit(std::u16string_view(buffer));
        }
        start = stop + 1;
    }
}

// Some text editors save UTF-8 with a byte-order mark (U+FEFF) before the first line. The readers of the
// simulator's chart text and of sus text take the text without it, so that the first line is read as written.
inline std::string_view WithoutByteOrderMark(std::string_view bytes) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return bytes.substr(0, kMark.size()) == kMark ? bytes.substr(kMark.size()) : bytes;
}

inline void RemoveByteOrderMark(std::u16string& text) {
    if (!text.empty() && text.front() == u'\uFEFF') {
        text.erase(0, 1);
    }
}
