// The table functions, string.format, xpcall and os.date of a slide script's state against Lua's own: the
// same results, the same reads and writes through metamethods in the same order, the same errors, case by
// case; and the debug functions it guards, on the Lua functions and calls they stay open for.

#include "script/ScriptLuaState.h"
#include "tests/script/LuaComparison.h"
#include "tests/script/ScriptTestSupport.h"

#include <lua.hpp>

#include <iterator>
#include <string>

namespace {

// Each case is the body of a function; both states give back its values, or its error, as text.
constexpr const char* kWrap = R"lua(
local function show(...)
  local out = ''
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'string' then v = string.format('%q', v)
    elseif type(v) == 'number' then v = math.type(v) .. ' ' .. tostring(v)
    else v = tostring(v) end
    out = out .. (i > 1 and ', ' or '') .. v
  end
  return select('#', ...) .. ': ' .. out
end
-- The elements 1..n of a table, read raw, as text.
local function dump(t, n)
  local out = '{'
  for i = 1, n or rawlen(t) do out = out .. (i > 1 and ',' or '') .. tostring(rawget(t, i)) end
  return out .. '}'
end
-- The fields of a table, in the order of their names.
local function fields(t)
  local names = {}
  for k in pairs(t) do names[#names + 1] = k end
  table.sort(names)
  local out = ''
  for _, k in ipairs(names) do out = out .. k .. '=' .. tostring(t[k]) .. ';' end
  return out
end
-- The same numbers in both states.
local seed = 7
local function random(n) seed = (seed * 1103515245 + 12345) % 2147483648 return seed % n + 1 end
-- A table that goes through its metamethods for every element, with a log of them.
local function proxy(...)
  local data, log = {...}, {}
  local p = setmetatable({}, {
    __len = function() log[#log + 1] = 'len' return #data end,
    __index = function(_, k) log[#log + 1] = 'get' .. tostring(k) return data[k] end,
    __newindex = function(_, k, v) log[#log + 1] = 'set' .. tostring(k) .. '=' .. tostring(v) data[k] = v end,
  })
  return p, function() return dump(data) .. ' ' .. dump(log) end
end
return show(pcall(function() )lua";

// Each string is one case: it is written in after the opening of the function in kWrap, so its
// values, or false and its error message, reach show through pcall. A case without `return`
// compares only whether it succeeded or how it failed. Within a case, random starts from seed 7 in
// both states, so the first random(10) is (7 * 1103515245 + 12345) % 2147483648 = 1282168116, then
// 1282168116 % 10 + 1 = 7. The sorts with random comparators then see the same answers in the same
// order. Any difference in the result or the call count shows a different algorithm, not chance.
const char* const kTableCases[] = {
    // insert
    "local t = {1, 2, 3} table.insert(t, 4) return dump(t)",
    "local t = {1, 2, 3} table.insert(t, 1, 0) return dump(t)",
    "local t = {1, 2, 3} table.insert(t, 4, 9) return dump(t)",
    "local t = {1, 2, 3} table.insert(t, 5, 9) return dump(t)",
    "table.insert({}, 0, 1)",
    "table.insert({1}, 1, 2, 3)",
    "table.insert({1})",
    "table.insert({}, 1.5, 1)",
    "table.insert({}, '1', 'x')",
    "table.insert(nil, 1)",
    "table.insert('abc', 1)",
    "local p, seen = proxy(1, 2, 3) table.insert(p, 2, 'x') return seen()",
    "local p, seen = proxy(1, 2) table.insert(p, 'x') return seen()",
    // Lengths at the ends of the integers: one more than the largest wraps round to the smallest.
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) table.insert(t, 'v') "
    "return rawget(t, math.mininteger), next(t, next(t))",
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) table.insert(t, 5, 'v')",
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) "
    "table.insert(t, math.maxinteger, 'v')",
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) "
    "table.insert(t, math.mininteger, 'v')",
    "local t = setmetatable({}, {__len = function() return math.mininteger end}) table.insert(t, 'v') "
    "return rawget(t, math.mininteger + 1)",
    "local t = setmetatable({}, {__len = function() return math.mininteger end}) table.insert(t, 1, 'v')",
    // remove
    "local t = {1, 2, 3} return table.remove(t), dump(t)",
    "local t = {1, 2, 3} return table.remove(t, 1), dump(t)",
    "local t = {1, 2, 3} return table.remove(t, 4), dump(t)",
    "local t = {} return table.remove(t), dump(t)",
    "local t = {[0] = 'z'} return table.remove(t, 0), rawget(t, 0)",
    "table.remove({1, 2, 3}, 5)",
    "table.remove({1, 2, 3}, -1)",
    "table.remove({1, 2, 3}, 'x')",
    "local p, seen = proxy(1, 2, 3) return table.remove(p, 1), seen()",
    "local t = setmetatable({[math.maxinteger] = 'z'}, {__len = function() return math.maxinteger end}) "
    "return table.remove(t), next(t)",
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) table.remove(t, 5)",
    "local t = setmetatable({}, {__len = function() return math.maxinteger end}) "
    "table.remove(t, math.mininteger)",
    "local t = setmetatable({[math.mininteger] = 'z'}, {__len = function() return math.mininteger end}) "
    "return table.remove(t), next(t)",
    "local t = setmetatable({}, {__len = function() return math.mininteger end}) table.remove(t, 1)",
    // move
    "return dump(table.move({1, 2, 3}, 1, 3, 2))",
    "return dump(table.move({1, 2, 3, 4}, 2, 4, 1))",
    "return dump(table.move({1, 2, 3}, 1, 3, 1, {}))",
    "return dump(table.move({1, 2, 3}, 1, 0, 1, {9}))",
    "return dump(table.move({1, 2, 3}, 2, 3, 5, {'a'}), 6)",
    "local t = {1, 2, 3} return table.move(t, 1, 3, 2, t) == t, dump(t)",
    "table.move({}, -1, math.maxinteger, 1)",
    "table.move({}, 1, 10, math.maxinteger)",
    "table.move({}, 1, 2, 1, 5)",
    "table.move({}, 1, 2)",
    "table.move(nil, 1, 2, 3)",
    "local p, seen = proxy(1, 2, 3) table.move(p, 1, 3, 2) return seen()",
    "local p, seen = proxy(1, 2, 3) table.move(p, 2, 3, 1) return seen()",
    // concat
    "return table.concat({1, 2, 'x', 3.5}, ', ')",
    "return table.concat({})",
    "return table.concat({1, 2, 3}, '-', 2)",
    "return table.concat({1, 2, 3}, '-', 2, 3)",
    "return table.concat({1, 2, 3}, '-', 3, 2)",
    "return table.concat({1, 2, 3}, 4)",
    "return table.concat({1, {}, 3})",
    "return table.concat({1, 2}, '', 1, 3)",
    "return table.concat({1, 2, 3}, '', -1, 1)",
    "return table.concat('abc')",
    "return table.concat({}, {})",
    "return table.concat({'a'}, 'x', 1, 1.5)",
    "local p, seen = proxy('a', 'b', 'c') return table.concat(p, '+'), seen()",
    "local p, seen = proxy('a', 'b', 'c') return table.concat(p, '+', 2, 3), seen()",
    // sort
    "local t = {5, 2, 8, 1, 9, 3} table.sort(t) return dump(t)",
    "local t = {5, 2, 8, 1, 9, 3} table.sort(t, function(a, b) return a > b end) return dump(t)",
    "local t = {'b', 'a', 'C', 'c'} table.sort(t) return dump(t)",
    "local t = {} table.sort(t) table.sort({1}) return dump(t)",
    "table.sort({1, 'x'})",
    "table.sort({3, 2, 1}, 5)",
    "table.sort({3, 1, 2}, function(a, b) error('in order') end)",
    "table.sort(setmetatable({}, {__len = function() return 2^31 end}))",
    "local t = {} for i = 1, 50 do t[i] = (i * 7) % 13 end table.sort(t, function() return true end) "
    "return dump(t)",
    "local t = {} for i = 1, 60 do t[i] = random(10) end "
    "table.sort(t, function(a, b) return random(2) == 1 end) return dump(t)",
    "local t = {} for i = 1, 90 do t[i] = {k = random(5), id = i} end "
    "table.sort(t, function(a, b) return a.k < b.k end) "
    "local ids = {} for i = 1, #t do ids[i] = t[i].id end return dump(ids)",
    "local t = {} for i = 1, 1000 do t[i] = i end "
    "for i = 1000, 2, -1 do local j = random(i) t[i], t[j] = t[j], t[i] end "
    "local calls = 0 table.sort(t, function(a, b) calls = calls + 1 return a < b end) "
    "local sorted = true for i = 1, 1000 do sorted = sorted and t[i] == i end return sorted, calls",
    "local p, seen = proxy(3, 1, 2, 5, 4) table.sort(p) return seen()",
};

// Cases with '!' format in UTC. Those without it use local time, which both states read from the
// same process. Cases that take the current time compare only the types of the results, because
// the clock can move between the two states' calls. The 5000-fold '%Y' case compares only the
// length of the result, so a long output is checked without printing it.
const char* const kDateCases[] = {
    "return os.date('!%Y-%m-%d %H:%M:%S', 1000000000)",
    "return os.date('%Y-%m-%d %H:%M:%S', 1000000000)",
    "return os.date('!%c|%x|%X|%a %A %b %B|%j %U %W %w %u %V %G %g|%p %I %y %C %e %D %F %R %T %h %n%t%%', "
    "1234567890)",
    "return os.date('!%Ec %EC %Ex %EX %Ey %EY %Od %Oe %OH %OI %Om %OM %OS %Ou %OU %OV %Ow %OW %Oy', "
    "1234567890)",
    "return fields(os.date('!*t', 0)), fields(os.date('*t', 86400 * 200))",
    "return os.date('!*tx', 0), os.date('*t ', 0), os.date('x*t', 0)",
    "return os.date('', 0), os.date('!', 0), os.date('plain text', 0), os.date(nil, 0) == os.date('%c', 0)",
    "return os.date('%Ez', 0)",
    "return os.date('%E', 0)",
    "return os.date('abc%', 0)",
    "return os.date('%Q and the rest', 0)",
    "return os.date('%Y', 'x')",
    "return os.date('%Y', 1.5)",
    "return os.date('*t', 2^62)",
    "return os.date({}, 0)",
    "return #os.date('!' .. string.rep('%Y', 5000), 0)",
    "return type(os.date()), type(os.date('*t'))",
};

// Level 1 is the function that runs the case, so debug.getlocal(1, 1) reads that case's first
// local and level 100 lies past the stack. In the coroutine case, resume(co, 4) stops at the yield
// with p = 4 and q = 8, so getlocal(co, 1, 2) reads q and 8 before local 1 is set to 9. The
// varargs case uses index -2 to reach the second extra argument, 9. The upvalue cases cover index
// 0, an index past the last upvalue, a missing value and a non-function.
const char* const kDebugCases[] = {
    "local a, b = 1, 'two' return debug.getlocal(1, 1), debug.getlocal(1, 2)",
    "local x = 5 return debug.setlocal(1, 1, 7), x",
    "local x = 5 return debug.getlocal(1, 100), debug.setlocal(1, 100, 0)",
    "return debug.getlocal(100, 1)",
    "return debug.setlocal(100, 1, 0)",
    "return debug.setlocal(1, 1)",
    "return debug.getlocal(1, 'x')",
    "return debug.getlocal(print, 1), debug.getlocal(function(a, b) end, 2)",
    "return (function(...) return debug.getlocal(1, -2) end)(8, 9)",
    "local co = coroutine.create(function(p) local q = p * 2 coroutine.yield() end) coroutine.resume(co, 4) "
    "return debug.getlocal(co, 1, 2), debug.setlocal(co, 1, 1, 9), debug.getlocal(co, 1, 1)",
    "local co = coroutine.create(function() end) return debug.getlocal(co, 1, 1)",
    "local u, w = 3, 4 local function f() return u end local function g() return w end "
    "return debug.getupvalue(f, 1), debug.setupvalue(f, 1, 5), f(), debug.getupvalue(f, 2)",
    "local u = 3 local function f() return u end return debug.getupvalue(f, 0), debug.setupvalue(f, 9, 1)",
    "return debug.setupvalue(function() end, 1)",
    "return debug.getupvalue('x', 1)",
    "return debug.getupvalue(function() end)",
    "local u, w = 3, 4 local function f() return u end local function g() return w end "
    "local before = debug.upvalueid(f, 1) == debug.upvalueid(g, 1) debug.upvaluejoin(f, 1, g, 1) "
    "return before, debug.upvalueid(f, 1) == debug.upvalueid(g, 1), f()",
    "local u = 3 local function f() return u end return debug.upvalueid(f, 2)",
    "local u = 3 local function f() return u end return debug.upvaluejoin(f, 1, f, 2)",
    "local u = 3 local function f() return u end return debug.upvaluejoin(f, 1, 'g', 1)",
};

// string.format: every conversion, its flags, widths and precisions, `%q` of every kind of value, and
// every error; formats long enough to pass many looks at the clock.
const char* const kFormatCases[] = {
    "return string.format('%d %5d %-5d| %05d %+d %x %X %o %i %u', 1, 2, 3, 4, 5, 255, 255, 8, 9, 10)",
    "return string.format('%-+ #0d|%#x|%#o| %d', 7, 255, 8, 9)",
    "return string.format('%c%c%c|%3c|%-3c|', 76, 117, 97, 65, 66)",
    "return string.format('%5.2f|%e|%E|%g|%G|%.3g|%10.4f|%#.0f', 3.14159, 1e10, 1e-10, 0.1, 1e20, 2 / 3, "
    "-1.5, 2)",
    "return string.format('%a|%A|%.3a|%20a', 1.0, 0.5, 1 / 3, -2.5)",
    "return #string.format('%.99f', -1.7976931348623157e308)",
    "return string.format('%.14g|%.99g', 0.1, 1 / 3)",
    "return string.format('%d|%x|%.20d', math.mininteger, -1, 5)",
    "return string.format('%d|%x|%.1f', '10', 3.0, '2.25')",
    "return string.format('%q', 'a\\0b\\0001\\n\\r\"\\\\\\1\\127\\255 \\t9\\0')",
    "return string.format('%q', 1 / 3), string.format('%q', 2^63), string.format('%q', -0.0)",
    "return string.format('%q|%q|%q', math.mininteger, math.maxinteger, 0)",
    "return string.format('%q|%q|%q', 1 / 0, -1 / 0, 1e300 * 1e10)",
    "return string.format('%q %q %q', nil, true, false)",
    "string.format('%q', {})",
    "string.format('%q', print)",
    "string.format('%q')",
    "return string.format('%s %s %s %s', 1, 1.5, nil, true)",
    "return string.format('%10s|%-10s|%.2s|%5.1s|', 'abc', 'abc', 'abc', 'abc')",
    "return string.format('%.3s|%s', setmetatable({}, {__tostring = function() return 'abcdef' end}), "
    "'a\\0b')",
    "return string.format('%s', setmetatable({}, {__tostring = function() return {} end}))",
    "string.format('%5s', 'a\\0b')",
    "return #string.format('%5s', string.rep('x', 200)), #string.format('%.50s', string.rep('x', 200))",
    "string.format('%-+ #0-d', 1)",
    "string.format('%100d', 1)",
    "string.format('%1.100f', 1)",
    "string.format('%.150s', 'x')",
    "string.format('%y', 1)",
    "string.format('%ld', 1)",
    "string.format('%', 1)",
    "string.format('%d')",
    "string.format('%5%')",
    "string.format('%d', 1.5)",
    "string.format('%d', 'x')",
    "string.format('%f', {})",
    "string.format('%c', 2^63)",
    "string.format()",
    "string.format({})",
    "return string.format('%%|%s|100%%', 'x', 'extra'), string.format(12), string.format('')",
    "return string.format('a\\0b%dc\\0', 5)",
    "return #string.format(string.rep('%99d', 3000), table.unpack((function() local t = {} "
    "for i = 1, 3000 do t[i] = i end return t end)()))",
    "local s = string.format('%q', string.rep('\\0\\1a9\\n', 70000)) return #s, s:sub(1, 40), s:sub(-40)",
    "local s = string.format(string.rep('ab', 100000) .. '%s', string.rep('c', 100000)) return #s, s:sub(-3)",
};

// xpcall: results, errors of its own and of its handler, yields across it, and Lua's own traceback as the
// handler (which sees the stack as Lua's xpcall leaves it).
const char* const kXpcallCases[] = {
    "return xpcall(function(...) return ... end, error, 1, nil, 3)",
    "return xpcall(error, function(m) return 'handled ' .. tostring(m) end, 'x')",
    "return xpcall(error, function(m) return m, 'more' end, 'x')",
    "return xpcall(error, function() end, 'x')",
    "return xpcall(function() error({}) end, function(m) return type(m) end)",
    "return xpcall(error, error, 'x')",
    "return xpcall(error, function() error('again') end, 'x')",
    "return xpcall(nil, tostring)",
    "return xpcall(error)",
    "return xpcall(error, 5)",
    "return xpcall()",
    "return pcall(xpcall, error)",
    "return xpcall(string.rep, error, 'ab', 3)",
    "return xpcall(function() return xpcall(error, function(m) return 'inner ' .. m end, 'e') end, error)",
    "local co = coroutine.wrap(function(a) return xpcall(function(b) return coroutine.yield(b + 1) + 1 end, "
    "error, a) end) return co(1), co(10)",
    "local co = coroutine.wrap(function() return xpcall(function() coroutine.yield() error('late') end, "
    "function(m) return 'handled ' .. m end) end) co() return co()",
    "return xpcall(function() local x = nil return x.y end, debug.traceback)",
    "return xpcall(error, debug.traceback, 'x', 2)",
    "return xpcall(error, debug.traceback, 42)",
    "return xpcall(error, debug.traceback)",
    "local ok, m = xpcall(error, debug.traceback, {}) return ok, type(m)",
    "local co = coroutine.create(function() end) local ok, m = xpcall(error, debug.traceback, co) return ok, "
    "m",
};

// Runs the same cases in two states: a plain Lua state with every standard library, and the slide
// script's state. The results and errors of the two are then compared case by case.
class LibraryFunctions : public ::testing::Test {
protected:
    // Both states are built fresh for every test, so no global or seed left by one test can reach
    // the next.
    void SetUp() override {
        reference = luaL_newstate();
        // An assertion that fails in SetUp ends SetUp early, and googletest then skips the test
        // body, so no case runs against a null state.
        ASSERT_NE(reference, nullptr);
        luaL_openlibs(reference);
        // The script state has to open successfully before Replaced or the comparisons can read
        // its libraries.
        ASSERT_TRUE(script.Open().Ok());
    }
    // reference is null when luaL_newstate failed, and lua_close must not be given a null state.
    // The script state is not closed here; it is left to its own member's destruction.
    void TearDown() override {
        if (reference != nullptr) {
            lua_close(reference);
        }
    }
    // Asks ReplacesLuasOwn about the field `name` of the table `library`, given the reference
    // state and the state from script.get(). Each test checks this first, so a comparison cannot
    // pass only because the script state still holds Lua's own function.
    bool Replaced(const char* library, const char* name) {
        return ReplacesLuasOwn(reference, script.get(), library, name);
    }

    // Declared before script, so it is constructed first and destroyed last, because members are
    // built in declaration order and torn down in reverse. It uses the same TestBudget that sizes
    // the script state.
    Watchdog watchdog{WatchdogLimit(TestBudget())};
    lua_State* reference = nullptr;
    // Given TestBudget so that the limits it runs under are the same as the watchdog's.
    ScriptLuaState script{TestBudget()};
};

// Covers insert, remove, move, concat and sort, including lengths of math.maxinteger and
// math.mininteger reported by __len, and proxies that log every get, set and length in the order
// they happen.
TEST_F(LibraryFunctions, TableFunctionsGiveLuasOwnResultsAndErrors) {
    // EXPECT_TRUE instead of ASSERT lets the loop go on past a failure, and streaming the name
    // reports each function that is not replaced.
    for (const char* name : {"insert", "remove", "move", "concat", "sort"}) {
        EXPECT_TRUE(Replaced("table", name)) << name;
    }
    // Runs every table case through kWrap in both states; std::size gives the case count from the
    // array, so adding a string adds a case.
    ExpectLuasOwnResults(reference, script, kWrap, kTableCases, std::size(kTableCases));
}

// Compares string.format with Lua's own, including %q output of about a third of a megabyte and a
// format of 3000 conversions. Those cases return only lengths and slices, so the comparison stays
// small.
TEST_F(LibraryFunctions, FormatGivesLuasOwnResultsAndErrors) {
    // The checks on this library are done against the "string" table.
    EXPECT_TRUE(Replaced("string", "format"));
    ExpectLuasOwnResults(reference, script, kWrap, kFormatCases, std::size(kFormatCases));
}

// Includes yields across xpcall inside coroutine.wrap, so both states must resume the protected
// function and still apply the handler to an error raised after the yield.
TEST_F(LibraryFunctions, XpcallGivesLuasOwnResultsAndErrors) {
    // xpcall is a global, so its table is given as "_G" rather than as a library name.
    EXPECT_TRUE(Replaced("_G", "xpcall"));
    ExpectLuasOwnResults(reference, script, kWrap, kXpcallCases, std::size(kXpcallCases));
}

// Covers '*t' and '!*t' tables, which are printed through `fields` in sorted key order so that
// pairs order cannot differ. It also checks that a format is treated as a table request only when
// it is exactly '*t' or '!*t'.
TEST_F(LibraryFunctions, DateGivesLuasOwnResultsAndErrors) {
    // The checks on this library are done against the "os" table.
    EXPECT_TRUE(Replaced("os", "date"));
    ExpectLuasOwnResults(reference, script, kWrap, kDateCases, std::size(kDateCases));
}

// Only Lua functions and Lua stack levels are compared, apart from one getlocal on print. That
// call checks the result for a function that has no Lua parameters.
TEST_F(LibraryFunctions, DebugFunctionsGiveLuasOwnResultsForLuaFunctions) {
    // All six debug functions are checked for replacement before any case runs, so a failure names
    // each one that is missing.
    for (const char* name :
         {"getlocal", "setlocal", "getupvalue", "setupvalue", "upvalueid", "upvaluejoin"}) {
        EXPECT_TRUE(Replaced("debug", name)) << name;
    }
    // The debug cases reach into the frame of the case function itself, so they depend on kWrap
    // calling the case directly inside pcall, at the same stack depth in both states.
    ExpectLuasOwnResults(reference, script, kWrap, kDebugCases, std::size(kDebugCases));
}

} // namespace
