// Lua 5.3's os.date, step for step, with a look at the script's clock every few pieces of the format.
// Errors (the function's own and the time limit) leave by luaL_error's long jump: nothing here holds an
// object with a destructor.

#include "script/ScriptOsDate.h"

#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <cstring>
#include <ctime>

namespace {

// The conversions strftime takes (those of C99): one character each, then those of two after the '|'
// that follows the one-character ones.
constexpr const char* kConversions = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%"
                                     "||"
                                     "EcECExEXEyEY"
                                     "OdOeOHOIOmOMOSOuOUOVOwOWOy";
// Room for the result of one conversion.
constexpr size_t kConversionResultSize = 250;
// Pieces of the format (a character, a conversion) between two looks at the clock.
constexpr unsigned kPiecesPerDeadlineCheck = 256;

// Copies the conversion at `conversion` (after its '%') into `specifier` and gives what follows it.
const char* CheckConversion(lua_State* L, const char* conversion, ptrdiff_t left, char* specifier) {
    ptrdiff_t length = 1;
    for (const char* option = kConversions; *option != '\0' && length <= left; option += length) {
        if (*option == '|') {
            ++length;
        } else if (std::memcmp(conversion, option, static_cast<size_t>(length)) == 0) {
            std::memcpy(specifier, conversion, static_cast<size_t>(length));
            specifier[length] = '\0';
            return conversion + length;
        }
    }
    luaL_argerror(L, 1, lua_pushfstring(L, "invalid conversion specifier '%%%s'", conversion));
    return conversion;
}

void SetField(lua_State* L, const char* key, int value, int delta) {
    lua_pushinteger(L, static_cast<lua_Integer>(value) + delta);
    lua_setfield(L, -2, key);
}

void SetBoolField(lua_State* L, const char* key, int value) {
    if (value < 0) {
        return; // not known: no field
    }
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

void SetAllFields(lua_State* L, const std::tm& time) {
    SetField(L, "sec", time.tm_sec, 0);
    SetField(L, "min", time.tm_min, 0);
    SetField(L, "hour", time.tm_hour, 0);
    SetField(L, "day", time.tm_mday, 0);
    SetField(L, "month", time.tm_mon, 1);
    SetField(L, "year", time.tm_year, 1900);
    SetField(L, "wday", time.tm_wday, 1);
    SetField(L, "yday", time.tm_yday, 1);
    SetBoolField(L, "isdst", time.tm_isdst);
}

std::time_t CheckTime(lua_State* L, int arg) {
    const lua_Integer t = luaL_checkinteger(L, arg);
    luaL_argcheck(L, static_cast<std::time_t>(t) == t, arg, "time out-of-bounds");
    return static_cast<std::time_t>(t);
}

int Date(lua_State* L) {
    size_t length = 0;
    const char* s = luaL_optlstring(L, 1, "%c", &length);
    const std::time_t t = lua_isnoneornil(L, 2) ? std::time(nullptr) : CheckTime(L, 2);
    const char* end = s + length;
    std::tm parts{};
    const std::tm* time = nullptr;
    if (*s == '!') {
        time = ::gmtime_r(&t, &parts);
        ++s;
    } else {
        time = ::localtime_r(&t, &parts);
    }
    if (time == nullptr) {
        return luaL_error(L, "time result cannot be represented in this installation");
    }
    if (std::strcmp(s, "*t") == 0) {
        lua_createtable(L, 0, 9);
        SetAllFields(L, *time);
        return 1;
    }
    char specifier[4] = {'%'};
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    unsigned pieces = 0;
    while (s < end) {
        if (++pieces == kPiecesPerDeadlineCheck) {
            pieces = 0;
            ScriptLuaState::CheckDeadline(L);
        }
        if (*s != '%') {
            luaL_addchar(&buffer, *s++);
            continue;
        }
        char* out = luaL_prepbuffsize(&buffer, kConversionResultSize);
        s = CheckConversion(L, s + 1, end - (s + 1), specifier + 1);
        luaL_addsize(&buffer, std::strftime(out, kConversionResultSize, specifier, time));
    }
    luaL_pushresult(&buffer);
    return 1;
}

} // namespace

void UseBudgetedDate(lua_State* L) {
    lua_pushcfunction(L, Date);
    lua_setfield(L, -2, "date");
}
