// Lua 5.3's string.format, conversion for conversion, with a look at the script's clock every so much
// work. Errors (the function's own and the time limit) leave by luaL_error's long jump: nothing here holds
// an object with a destructor.

#include "script/ScriptStringFormat.h"

#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <cctype>
#include <cfloat>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The longest text one conversion gives: `%.99f` of the most negative double, with room to spare.
constexpr int kMaxItem = 120 + DBL_MAX_10_EXP;
// The longest directive ("%", flags, width and precision), such as "%-099.99d" with its length modifier.
constexpr size_t kMaxFormat = 32;
constexpr char kFlags[] = "-+ #0";

// Work between two looks at the clock, in bytes gone through (of the format, of a string copied or
// quoted); a conversion counts as much as the longest text it can give.
constexpr size_t kWorkPerDeadlineCheck = size_t{64} * 1024;

class WorkCounter {
public:
    explicit WorkCounter(lua_State* L) : L_(L) {}
    void Add(size_t bytes) {
        work_ += bytes;
        if (work_ >= kWorkPerDeadlineCheck) {
            work_ = 0;
            ScriptLuaState::CheckDeadline(L_);
        }
    }

private:
    lua_State* L_;
    size_t work_ = 0;
};

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A string between double quotes, as Lua's `%q` writes it: the quote, the backslash and the line feed
// escaped, every control character as a decimal escape (of three digits when a digit follows).
void AddQuoted(luaL_Buffer& b, const char* s, size_t length, WorkCounter& work) {
    luaL_addchar(&b, '"');
    for (size_t i = 0; i < length; ++i) {
        const char c = s[i];
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '\n') {
            luaL_addchar(&b, '\\');
            luaL_addchar(&b, c);
        } else if (std::iscntrl(code) != 0) {
            // A Lua string ends in a zero byte, so the byte after the last one can be read.
            const bool digitFollows = IsDigit(s[i + 1]);
            luaL_addchar(&b, '\\');
            if (digitFollows || code >= 100) {
                luaL_addchar(&b, static_cast<char>('0' + code / 100));
            }
            if (digitFollows || code >= 10) {
                luaL_addchar(&b, static_cast<char>('0' + code / 10 % 10));
            }
            luaL_addchar(&b, static_cast<char>('0' + code % 10));
        } else {
            luaL_addchar(&b, c);
        }
        work.Add(1);
    }
    luaL_addchar(&b, '"');
}

// The number as Lua's hexadecimal float (`%a`), with a dot as the radix character whatever the locale.
int WriteHexFloat(char* out, const char* format, lua_Number n) {
    const int length = std::snprintf(out, kMaxItem, format, static_cast<LUAI_UACNUMBER>(n));
    if (std::memchr(out, '.', static_cast<size_t>(length)) == nullptr) {
        const char point = std::localeconv()->decimal_point[0];
        if (auto* at = static_cast<char*>(std::memchr(out, point, static_cast<size_t>(length)))) {
            *at = '.';
        }
    }
    return length;
}

// `%q`: a string quoted, a number as a literal that reads back the same, nil and booleans as their text.
void AddLiteral(lua_State* L, luaL_Buffer& b, int arg, WorkCounter& work) {
    switch (lua_type(L, arg)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* s = lua_tolstring(L, arg, &length);
        AddQuoted(b, s, length, work);
        break;
    }
    case LUA_TNUMBER: {
        char* out = luaL_prepbuffsize(&b, kMaxItem);
        int length = 0;
        if (!lua_isinteger(L, arg)) {
            length = WriteHexFloat(out, "%" LUA_NUMBER_FRMLEN "a", lua_tonumber(L, arg));
        } else {
            const lua_Integer n = lua_tointeger(L, arg);
            // The smallest integer has no decimal literal: its negation does not fit.
            const char* format = n == LUA_MININTEGER ? "0x%" LUA_INTEGER_FRMLEN "x" : LUA_INTEGER_FMT;
            length = std::snprintf(out, kMaxItem, format, static_cast<LUAI_UACINT>(n));
        }
        luaL_addsize(&b, static_cast<size_t>(length));
        break;
    }
    case LUA_TNIL:
    case LUA_TBOOLEAN:
        luaL_tolstring(L, arg, nullptr);
        luaL_addvalue(&b);
        break;
    default:
        luaL_argerror(L, arg, "value has no literal form");
    }
}

// Reads the flags, width and precision after a '%' into `form` ("%" and the directive up to its
// conversion character); gives the place of that character.
const char* ScanFormat(lua_State* L, const char* at, char* form) {
    const char* p = at;
    while (*p != '\0' && std::strchr(kFlags, *p) != nullptr) {
        ++p;
    }
    if (static_cast<size_t>(p - at) >= sizeof(kFlags)) {
        luaL_error(L, "invalid format (repeated flags)");
    }
    for (int i = 0; i < 2 && IsDigit(*p); ++i) {
        ++p; // the width, two digits at most
    }
    if (*p == '.') {
        ++p;
        for (int i = 0; i < 2 && IsDigit(*p); ++i) {
            ++p; // the precision, two digits at most
        }
    }
    if (IsDigit(*p)) {
        luaL_error(L, "invalid format (width or precision too long)");
    }
    *form++ = '%';
    const auto length = static_cast<size_t>(p - at) + 1;
    std::memcpy(form, at, length);
    form[length] = '\0';
    return p;
}

// Puts the length modifier before the conversion character at the end of `form`.
void AddLengthModifier(char* form, const char* modifier) {
    const size_t length = std::strlen(form);
    const size_t modifierLength = std::strlen(modifier);
    const char conversion = form[length - 1];
    std::memcpy(form + length - 1, modifier, modifierLength);
    form[length + modifierLength - 1] = conversion;
    form[length + modifierLength] = '\0';
}

int BudgetedFormat(lua_State* L) {
    const int top = lua_gettop(L);
    int arg = 1;
    size_t formatLength = 0;
    const char* at = luaL_checklstring(L, arg, &formatLength);
    const char* const end = at + formatLength;
    WorkCounter work(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (at < end) {
        work.Add(1);
        if (*at != '%') {
            luaL_addchar(&b, *at++);
            continue;
        }
        if (*++at == '%') {
            luaL_addchar(&b, *at++);
            continue;
        }
        work.Add(kMaxItem);
        char form[kMaxFormat];
        char* out = luaL_prepbuffsize(&b, kMaxItem);
        int length = 0;
        if (++arg > top) {
            luaL_argerror(L, arg, "no value");
        }
        at = ScanFormat(L, at, form);
        switch (*at++) {
        case 'c':
            length = std::snprintf(out, kMaxItem, form, static_cast<int>(luaL_checkinteger(L, arg)));
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            const lua_Integer n = luaL_checkinteger(L, arg);
            AddLengthModifier(form, LUA_INTEGER_FRMLEN);
            length = std::snprintf(out, kMaxItem, form, static_cast<LUAI_UACINT>(n));
            break;
        }
        case 'a':
        case 'A':
            AddLengthModifier(form, LUA_NUMBER_FRMLEN);
            length =
                std::snprintf(out, kMaxItem, form, static_cast<LUAI_UACNUMBER>(luaL_checknumber(L, arg)));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            const lua_Number n = luaL_checknumber(L, arg);
            AddLengthModifier(form, LUA_NUMBER_FRMLEN);
            length = std::snprintf(out, kMaxItem, form, static_cast<LUAI_UACNUMBER>(n));
            break;
        }
        case 'q':
            AddLiteral(L, b, arg, work);
            break;
        case 's': {
            size_t stringLength = 0;
            const char* s = luaL_tolstring(L, arg, &stringLength);
            if (form[2] != '\0') {
                luaL_argcheck(L, stringLength == std::strlen(s), arg, "string contains zeros");
            }
            if (form[2] == '\0' || (std::strchr(form, '.') == nullptr && stringLength >= 100)) {
                // No modifiers, or no precision and a string too long to be formatted: kept whole.
                work.Add(stringLength);
                luaL_addvalue(&b);
            } else {
                length = std::snprintf(out, kMaxItem, form, s);
                lua_pop(L, 1);
            }
            break;
        }
        default:
            return luaL_error(L, "invalid option '%%%c' to 'format'", *(at - 1));
        }
        luaL_addsize(&b, static_cast<size_t>(length));
    }
    luaL_pushresult(&b);
    return 1;
}

} // namespace

void UseBudgetedFormat(lua_State* L) {
    lua_pushcfunction(L, BudgetedFormat);
    lua_setfield(L, -2, "format");
}
