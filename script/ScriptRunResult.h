#pragma once

#include <cstdint>
#include <string>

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
    // The error value Lua reported (a string or a number; empty for anything else), from UTF-8.
    std::u16string message;

    bool Ok() const { return status == ScriptStatus::Ok; }
};

// "Runtime error.", "Syntax error." and so on; empty for Ok and for a status without a text.
std::u16string ScriptStatusText(ScriptStatus status);
// The text of the error box: the status text, a line break (CR LF) and the message.
std::u16string ScriptErrorText(const ScriptRunResult& result);
