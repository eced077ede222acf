/*
 * Turns how a script ended into the text of its error box: a fixed phrase per status, joined to
 * the error message. The message is first bounded by decoding only a prefix of its UTF-8 and
 * cutting it at a character or line limit.
 */
#include "script/ScriptRunResult.h"

#include "base/TextHelpers.h"

std::u16string ScriptStatusText(ScriptStatus status) {
    switch (status) {
    case ScriptStatus::Yield:
        return u"Can not use yield.";
    case ScriptStatus::RuntimeError:
        return u"Runtime error.";
    case ScriptStatus::SyntaxError:
        return u"Syntax error.";
    case ScriptStatus::MemoryError:
        return u"Memory allocation error.";
    case ScriptStatus::HandlerError:
        return u"Message handler error.";
    case ScriptStatus::FileError:
        return u"File io error.";
    case ScriptStatus::Ok:
    case ScriptStatus::GcMetamethodError:
        break;
    }
    // Ok and GcMetamethodError come here and give an empty text.
    return {};
}

std::u16string ScriptErrorText(const ScriptRunResult& result) {
    return ScriptStatusText(result.status) + u"\r\n" + result.message;
}

std::u16string BoundedErrorMessage(std::string_view utf8) {
    // A character takes at most four bytes: this start decodes to more than the characters kept
    // whenever it is not the whole text.
    constexpr size_t kBytesToDecode = (kMaxErrorMessageChars + 1) * 4;
    // 501 characters times 4 bytes is 2004 bytes.
    std::u16string text = Utf8ToWide(utf8.substr(0, kBytesToDecode));
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool lineEnd = c == u'\n' || c == u'\u2028' || c == u'\u2029';
        if (lineEnd && ++lines > kMaxErrorMessageLines) {
            text.resize(i);
            return text + u"\u2026";
        }
        // Only index 500 is checked, so i - 1 is valid and 500 units are kept, or 499 if a pair
        // straddles the cut.
        if (i == kMaxErrorMessageChars) {
            // A pair of surrogates stays whole or goes.
            const bool pairSplit =
                c >= 0xDC00 && c <= 0xDFFF && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
            text.resize(pairSplit ? i - 1 : i);
            return text + u"\u2026";
        }
    }
    return text;
}
