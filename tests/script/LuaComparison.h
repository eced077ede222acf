#pragma once

// Compares a slide script's state with a plain Lua state, case by case: each case is wrapped in a chunk
// that gives back its values, or its error, as text, and both states must give the same text.

#include "script/ScriptLuaState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <string>

// Runs `wrap` + `body` + " end))" in the state; the text it gives back, or why the chunk itself failed.
inline std::string EvaluateCase(lua_State* L, const char* wrap, const std::string& body) {
    const std::string chunk = std::string(wrap) + body + " end))";
    std::string text;
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=case", "t") != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK) {
        text = "the case itself failed: ";
    }
    text += lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
    lua_settop(L, 0);
    return text;
}

// Whether the script's state has a function of its own in place of Lua's `library.name`.
inline bool ReplacesLuasOwn(lua_State* reference, lua_State* script, const char* library, const char* name) {
    lua_getglobal(reference, library);
    lua_getfield(reference, -1, name);
    lua_getglobal(script, library);
    lua_getfield(script, -1, name);
    const bool replaced = lua_tocfunction(script, -1) != lua_tocfunction(reference, -1);
    lua_settop(reference, 0);
    lua_settop(script, 0);
    return replaced;
}

// Each case in both states, with the same results; `hidden`, where given, reads as "DIR" in both texts.
inline void ExpectLuasOwnResults(lua_State* reference, ScriptLuaState& script, const char* wrap,
                                 const char* const* cases, size_t count, const std::string& hidden = {}) {
    const auto evaluate = [&](lua_State* L, const char* body) {
        std::string text = EvaluateCase(L, wrap, body);
        for (size_t at = hidden.empty() ? std::string::npos : text.find(hidden); at != std::string::npos;
             at = text.find(hidden)) {
            text.replace(at, hidden.size(), "DIR");
        }
        return text;
    };
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i]);
        script.StartBudget();
        const std::string expected = evaluate(reference, cases[i]);
        EXPECT_EQ(expected.find("the case itself failed"), std::string::npos) << expected;
        EXPECT_EQ(evaluate(script.get(), cases[i]), expected);
    }
}
