// Lua 5.3's table functions that loop over a range, step for step, with a look at the script's clock
// every few steps. Errors (the functions' own and the time limit) leave by luaL_error's long jump:
// nothing here holds an object with a destructor.

#include "script/ScriptTableLibrary.h"

#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <climits>
#include <cstring>
#include <ctime>

namespace {

// Element steps (a read or a write of the table, a comparison) between two looks at the clock. A step may
// call a metamethod of C, which the hook does not see either, so the looks come often.
constexpr unsigned kStepsPerDeadlineCheck = 64;

class StepCounter {
public:
    explicit StepCounter(lua_State* L) : L_(L) {}
    void Step() {
        if (++steps_ >= kStepsPerDeadlineCheck) {
            steps_ = 0;
            ScriptLuaState::CheckDeadline(L_);
        }
    }

private:
    lua_State* L_;
    unsigned steps_ = 0;
};

// What a function needs of its table argument: reading, writing, a length.
enum : int { kRead = 1, kWrite = 2, kLength = 4 };

bool HasField(lua_State* L, const char* key, int n) {
    lua_pushstring(L, key);
    return lua_rawget(L, -n) != LUA_TNIL;
}

// A table, or a value whose metatable has the metamethods for what is needed.
void CheckTable(lua_State* L, int arg, int what) {
    if (lua_type(L, arg) == LUA_TTABLE) {
        return;
    }
    int n = 1;
    if (lua_getmetatable(L, arg) && (!(what & kRead) || HasField(L, "__index", ++n)) &&
        (!(what & kWrite) || HasField(L, "__newindex", ++n)) &&
        (!(what & kLength) || HasField(L, "__len", ++n))) {
        lua_pop(L, n);
    } else {
        luaL_checktype(L, arg, LUA_TTABLE);
    }
}

lua_Integer Length(lua_State* L, int arg, int what) {
    CheckTable(L, arg, what | kLength);
    return luaL_len(L, arg);
}

// The length and one more, wrapping around past the largest integer as Lua's own functions compute it
// (a length of math.maxinteger from __len gives math.mininteger).
lua_Integer LengthPlusOne(lua_Integer length) {
    return static_cast<lua_Integer>(static_cast<lua_Unsigned>(length) + 1U);
}

int Insert(lua_State* L) {
    const lua_Integer end = LengthPlusOne(Length(L, 1, kRead | kWrite)); // the first empty element
    lua_Integer position = end;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        position = luaL_checkinteger(L, 2);
        luaL_argcheck(L, 1 <= position && position <= end, 2, "position out of bounds");
        StepCounter steps(L);
        for (lua_Integer i = end; i > position; --i) {
            lua_geti(L, 1, i - 1);
            lua_seti(L, 1, i);
            steps.Step();
        }
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_seti(L, 1, position);
    return 0;
}

int Remove(lua_State* L) {
    const lua_Integer size = Length(L, 1, kRead | kWrite);
    lua_Integer position = luaL_optinteger(L, 2, size);
    if (position != size) {
        luaL_argcheck(L, 1 <= position && position <= LengthPlusOne(size), 1, "position out of bounds");
    }
    lua_geti(L, 1, position);
    StepCounter steps(L);
    for (; position < size; ++position) {
        lua_geti(L, 1, position + 1);
        lua_seti(L, 1, position);
        steps.Step();
    }
    lua_pushnil(L);
    lua_seti(L, 1, position);
    return 1;
}

int Move(lua_State* L) {
    const lua_Integer first = luaL_checkinteger(L, 2);
    const lua_Integer last = luaL_checkinteger(L, 3);
    const lua_Integer target = luaL_checkinteger(L, 4);
    const int destination = !lua_isnoneornil(L, 5) ? 5 : 1;
    CheckTable(L, 1, kRead);
    CheckTable(L, destination, kWrite);
    if (last >= first) {
        luaL_argcheck(L, first > 0 || last < LUA_MAXINTEGER + first, 3, "too many elements to move");
        const lua_Integer count = last - first + 1;
        luaL_argcheck(L, target <= LUA_MAXINTEGER - count + 1, 4, "destination wrap around");
        StepCounter steps(L);
        if (target > last || target <= first ||
            (destination != 1 && !lua_compare(L, 1, destination, LUA_OPEQ))) {
            for (lua_Integer i = 0; i < count; ++i) {
                lua_geti(L, 1, first + i);
                lua_seti(L, destination, target + i);
                steps.Step();
            }
        } else {
            for (lua_Integer i = count - 1; i >= 0; --i) {
                lua_geti(L, 1, first + i);
                lua_seti(L, destination, target + i);
                steps.Step();
            }
        }
    }
    lua_pushvalue(L, destination);
    return 1;
}

void AddField(lua_State* L, luaL_Buffer& buffer, lua_Integer i) {
    lua_geti(L, 1, i);
    if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid value (%s) at index %I in table for 'concat'", luaL_typename(L, -1), i);
    }
    luaL_addvalue(&buffer);
}

int Concat(lua_State* L) {
    lua_Integer last = Length(L, 1, kRead);
    size_t separatorLength = 0;
    const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
    lua_Integer i = luaL_optinteger(L, 3, 1);
    last = luaL_optinteger(L, 4, last);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    StepCounter steps(L);
    for (; i < last; ++i) {
        AddField(L, buffer, i);
        luaL_addlstring(&buffer, separator, separatorLength);
        steps.Step();
    }
    if (i == last) {
        AddField(L, buffer, i);
    }
    luaL_pushresult(&buffer);
    return 1;
}

// ---- table.sort: Lua's quicksort, with the same comparisons in the same order ----

using Index = unsigned int;

// Intervals shorter than this take the middle element as pivot.
constexpr Index kRandomLimit = 100;

// A number that changes from call to call, for a pivot that no ordering of the elements can foresee
// (the same sum of the clock and the time as Lua's).
unsigned int RandomizedPivotSeed() {
    const std::clock_t c = std::clock();
    const std::time_t t = std::time(nullptr);
    constexpr size_t kCWords = sizeof(c) / sizeof(unsigned int);
    constexpr size_t kTWords = sizeof(t) / sizeof(unsigned int);
    unsigned int words[kCWords + kTWords];
    std::memcpy(words, &c, kCWords * sizeof(unsigned int));
    std::memcpy(words + kCWords, &t, kTWords * sizeof(unsigned int));
    unsigned int sum = 0;
    for (unsigned int word : words) {
        sum += word;
    }
    return sum;
}

class Sorter {
public:
    explicit Sorter(lua_State* L) : L_(L), steps_(L) {}

    void Sort(Index lo, Index up, unsigned int seed);

private:
    // a[i] = the value on top, then a[j] = the value below it.
    void Set2(Index i, Index j) {
        lua_seti(L_, 1, i);
        lua_seti(L_, 1, j);
    }
    // Whether the value at `a` is less than the one at `b` (negative stack indices), by the order
    // function in argument 2 or by Lua's `<`.
    bool Less(int a, int b) {
        steps_.Step();
        if (lua_isnil(L_, 2)) {
            return lua_compare(L_, a, b, LUA_OPLT) != 0;
        }
        lua_pushvalue(L_, 2);
        lua_pushvalue(L_, a - 1);
        lua_pushvalue(L_, b - 2);
        lua_call(L_, 2, 1);
        const bool result = lua_toboolean(L_, -1) != 0;
        lua_pop(L_, 1);
        return result;
    }
    Index Partition(Index lo, Index up);

    lua_State* L_;
    StepCounter steps_;
};

// With the pivot P on top and in a[up - 1]: orders a[lo..up] around it and gives its place.
Index Sorter::Partition(Index lo, Index up) {
    Index i = lo;     // incremented before its first use
    Index j = up - 1; // decremented before its first use
    // Invariant: a[lo .. i] <= P <= a[j .. up], a[up - 1] == P.
    for (;;) {
        while (lua_geti(L_, 1, ++i), Less(-1, -2)) {
            if (i == up - 1) {
                luaL_error(L_, "invalid order function for sorting");
            }
            lua_pop(L_, 1);
        }
        while (lua_geti(L_, 1, --j), Less(-3, -1)) {
            if (j < i) {
                luaL_error(L_, "invalid order function for sorting");
            }
            lua_pop(L_, 1);
        }
        if (j < i) {
            lua_pop(L_, 1);
            Set2(up - 1, i);
            return i;
        }
        Set2(i, j);
    }
}

void Sorter::Sort(Index lo, Index up, unsigned int seed) {
    while (lo < up) {
        lua_geti(L_, 1, lo);
        lua_geti(L_, 1, up);
        if (Less(-1, -2)) {
            Set2(lo, up);
        } else {
            lua_pop(L_, 2);
        }
        if (up - lo == 1) {
            break;
        }
        Index p = 0;
        if (up - lo < kRandomLimit || seed == 0) {
            p = (lo + up) / 2;
        } else {
            const Index quarter = (up - lo) / 4;
            p = seed % (quarter * 2) + (lo + quarter);
        }
        lua_geti(L_, 1, p);
        lua_geti(L_, 1, lo);
        if (Less(-2, -1)) {
            Set2(p, lo);
        } else {
            lua_pop(L_, 1);
            lua_geti(L_, 1, up);
            if (Less(-1, -2)) {
                Set2(p, up);
            } else {
                lua_pop(L_, 2);
            }
        }
        if (up - lo == 2) {
            break;
        }
        lua_geti(L_, 1, p); // the pivot
        lua_pushvalue(L_, -1);
        lua_geti(L_, 1, up - 1);
        Set2(p, up - 1);
        p = Partition(lo, up);
        Index shorter = 0;
        // Recursion for the shorter side, the loop goes on with the longer one.
        if (p - lo < up - p) {
            Sort(lo, p - 1, seed);
            shorter = p - lo;
            lo = p + 1;
        } else {
            Sort(p + 1, up, seed);
            shorter = up - p;
            up = p - 1;
        }
        if ((up - lo) / 128 > shorter) {
            seed = RandomizedPivotSeed();
        }
    }
}

int Sort(lua_State* L) {
    const lua_Integer n = Length(L, 1, kRead | kWrite);
    if (n > 1) {
        luaL_argcheck(L, n < INT_MAX, 1, "array too big");
        if (!lua_isnoneornil(L, 2)) {
            luaL_checktype(L, 2, LUA_TFUNCTION);
        }
        lua_settop(L, 2);
        Sorter(L).Sort(1, static_cast<Index>(n), 0);
    }
    return 0;
}

} // namespace

void UseBudgetedTableFunctions(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"insert", Insert}, {"remove", Remove}, {"move", Move},
        {"concat", Concat}, {"sort", Sort},     {nullptr, nullptr},
    };
    luaL_setfuncs(L, functions, 0);
}
