#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How loading or running a slide script ended; the values are those of Lua 5.3's status codes.
enum class ScriptStatus : int32_t {
    Ok = 0,
    Yield = 1,
    RuntimeError = 2,
    SyntaxError = 3,
    MemoryError = 4,
    GcMetamethodError = 5,
    HandlerError = 6,
    FileError = 7,
};

struct ScriptRunResult {
    ScriptStatus status = ScriptStatus::Ok;
    // The error value Lua reported (a string or a number; empty for anything else), from UTF-8, bounded
    // by `BoundedErrorMessage`.
    std::u16string message;

    bool Ok() const { return status == ScriptStatus::Ok; }
};

// "Runtime error.", "Syntax error." and so on; empty for Ok and for a status without a text.
std::u16string ScriptStatusText(ScriptStatus status);
// The text of the error box: the status text, a line break (CR LF) and the message.
std::u16string ScriptErrorText(const ScriptRunResult& result);

// The most of a script's error value that is kept and shown in the error box: a script may raise a
// string of many megabytes, or of thousands of lines, which no box can show.
inline constexpr size_t kMaxErrorMessageChars = 500;
inline constexpr size_t kMaxErrorMessageLines = 10;
// The error value's text from UTF-8, up to kMaxErrorMessageChars characters (UTF-16 code units, a
// surrogate pair kept whole) and kMaxErrorMessageLines lines, whichever ends first; a text cut short
// ends in "…" after what is kept. Line feeds and the Unicode line and paragraph separators end lines.
// Only the start of `utf8` is decoded, however long it is.
std::u16string BoundedErrorMessage(std::string_view utf8);
