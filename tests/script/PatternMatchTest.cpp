// The pattern functions of a slide script's state against Lua's own: the same results and the same
// errors for every feature of the pattern language, case by case.

#include "script/ScriptLuaState.h"
#include "tests/script/LuaComparison.h"
#include "tests/script/ScriptTestSupport.h"

#include <lua.hpp>

#include <iterator>
#include <string>

namespace {

// Each case is an expression; both states give back its values, or its error, as text.
constexpr const char* kWrap = R"lua(
local function show(...)
  local out = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'string' then out[i] = string.format('%q', v)
    elseif type(v) == 'number' then out[i] = math.type(v) .. ' ' .. tostring(v)
    else out[i] = tostring(v) end
  end
  return select('#', ...) .. ': ' .. table.concat(out, ', ')
end
local function all(iterator)
  local out = {}
  for a, b in iterator do out[#out + 1] = tostring(a) .. '|' .. tostring(b) end
  return table.concat(out, ';')
end
return show(pcall(function() return )lua";

// Each string is placed after "return" inside pcall, so a pattern error such as '[', '%' or '(x'
// comes back as false and its message, and must read the same in both states. show puts the count
// of values first and tags each number with math.type, so an integer 3 and a float 3.0 never
// compare equal. Some cases probe edges: an init past the length plus one, a negative or
// fractional init, plain finds, embedded zeros, frontiers, and the 33 against 32 captures that
// straddle the capture limit of the reference state.
const char* const kCases[] = {
    // find
    "string.find('hello world', 'o w')",
    "string.find('hello', 'l+')",
    "string.find('hello', 'xyz')",
    "string.find('hello', '')",
    "string.find('hello', '', 6)",
    "string.find('hello', '', 7)",
    "string.find('hello', 'l', -2)",
    "string.find('hello', 'l', -100)",
    "string.find('a.b', '.', 1, true)",
    "string.find('a+b', '+', 1, true)",
    "string.find('a+b', 'a+b')",
    "string.find('hello', '(h)(e)')",
    "string.find('hello', '()ll()')",
    "string.find('abc', '^b')",
    "string.find('abc', '^a')",
    "string.find('aaab', 'a-b')",
    "string.find('abc\\0def', '%z')",
    "string.find('abc\\0def', '\\0d')",
    "string.find('abc\\0def', 'c\\0', 1, true)",
    "string.find('  x y', '[^%s]+')",
    "string.find('[a]', '[]]')",
    "string.find('a]', '[%]]')",
    "string.find('x-', '[a-]')",
    "string.find('b', '[a-c]')",
    "string.find('_', '[%a_]')",
    "string.find('x', '[a-')",
    "string.find('x', '[')",
    "string.find('x', '%')",
    "string.find('x', '(x')",
    "string.find('x', 'x)')",
    "string.find('x', '%1')",
    "string.find('xx', '(x)%1')",
    "string.find('xy', '(x)%1')",
    "string.find('THE (quick) fox', '%((%a+)%)')",
    "string.find('f(a(b)c)d', '%b()')",
    "string.find('f(a(b)c', '%b()')",
    "string.find('f(', '%b(')",
    "string.find('THE (quick) fox', '%f[%a]%a+', 5)",
    "string.find('x', '%fx')",
    "string.find('hello', 'h?ello')",
    "string.find('ello', 'h?ello')",
    "string.find('hello', 'hel*o')",
    "string.find('3.14e5', '^[+-]?%d+%.?%d*[eE]?%d*$')",
    "string.find('aaa', '.-$')",
    "string.find('hello$', 'o%$')",
    "string.find('a$b', '$b')",
    "string.find('a1 B_!\\t', '%A%D%W')",
    "string.find('abcXYZ', '%u+')",
    "string.find('abcXYZ', '%L+')",
    "string.find('a.,;b', '%p+')",
    "string.find('ab\\1\\2', '%c+')",
    "string.find('ff09zz', '%x+')",
    "string.find('a b', '%G')",
    "string.find('aaa', 'a', 1.0)",
    "string.find('aaa', 'a', 1.5)",
    "string.find(12345, 34)",
    "string.find('x')",
    "string.find({}, 'x')",
    "('abc'):find('b')",
    // match
    "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
    "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')",
    "string.match('hello', '.-')",
    "string.match('hello', '()')",
    "string.match('hello', '(h)()')",
    "string.match('hello', 'l', 4)",
    "string.match('hello', '^(h)')",
    "string.match('hello', '((l)(l))')",
    "string.match('x', '(()')",
    "string.match('x', '%b')",
    "string.match('x', '%b(')",
    "string.match(string.rep('a', 250), string.rep('a?', 250))",
    "string.match(string.rep('a', 40), string.rep('(a)', 33))",
    "string.match(string.rep('a', 40), string.rep('(a)', 32))",
    "string.match('aXb', '%f[%u]%u%f[%l]')",
    // gmatch
    "all(string.gmatch('k=v, x=y', '(%w+)=(%w+)'))",
    "all(string.gmatch('abc', 'x*'))",
    "all(string.gmatch('abc', ''))",
    "all(string.gmatch('^a^a', '^a'))",
    "all(string.gmatch('one two  three', '%a+'))",
    "all(string.gmatch('a1b22c333', '()(%d+)'))",
    "all(string.gmatch('x', '(x'))",
    // gsub
    "string.gsub('hello world', 'o', '0')",
    "string.gsub('hello', '', '-')",
    "string.gsub('abc', 'x*', '-')",
    "string.gsub('abc', '%w', '%0%0')",
    "string.gsub('abc', '(%w)', '%1-')",
    "string.gsub('hello world', '%w+', '%0 %0', 1)",
    "string.gsub('hello', 'l', {l = 'L'})",
    "string.gsub('hello', 'l', function(c) return nil end)",
    "string.gsub('hello', '(l)(l)', function(a, b) return b .. a .. '!' end)",
    "string.gsub('hello', '.', {h = 1, e = true})",
    "string.gsub('hello', '.', {h = {}})",
    "string.gsub('x', 'x', '%2')",
    "string.gsub('x', 'x', '%')",
    "string.gsub('x', 'x', '%a')",
    "string.gsub('x', 'x', '100%%')",
    "string.gsub('x', 'x')",
    "string.gsub('x', 'x', true)",
    "string.gsub('abc', 'b', 5)",
    "string.gsub('abc', '()b', '%1')",
    "string.gsub('abc', '^a', 'X')",
    "string.gsub('aaa', '^a', 'X')",
    "string.gsub('aaa', 'a', 'X', 0)",
    "string.gsub('aaa', 'a', 'X', -1)",
    "string.gsub('aaa', 'a', 'X', 2.0)",
    "string.gsub('a', 'a', function() error('boom') end)",
    "string.gsub('abc', '%w', '%1')",
    "string.gsub('hello world', '(o)', '[%1]', 1.5)",
    "('abc'):gsub('', '.')",
};

// The reference is a stock state with every standard library opened. The script's state is opened
// with the test budget, and the watchdog ends the program if a replacement function never returns.
TEST(PatternFunctions, GiveLuasOwnResultsAndErrors) {
    Watchdog watchdog(WatchdogLimit(TestBudget()));
    lua_State* reference = luaL_newstate();
    ASSERT_NE(reference, nullptr);
    luaL_openlibs(reference);
    // Open must succeed before get() hands out the raw state that the comparison drives.
    ScriptLuaState script(TestBudget());
    ASSERT_TRUE(script.Open().Ok());
    // The script's state has functions of its own.
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        // Function pointers are compared, so this fails if the script's state still uses Lua's own
        // function. Without this check, the comparison below could pass by calling Lua's functions
        // in both states.
        EXPECT_TRUE(ReplacesLuasOwn(reference, script.get(), "string", name)) << name;
    }
    // Before each case the script's budget is restarted, so a long case cannot eat into later
    // ones. No hidden text is passed, since no case shows a path.
    ExpectLuasOwnResults(reference, script, kWrap, kCases, std::size(kCases));
    // The reference is a plain lua_State, so it is closed by hand after every case has run.
    lua_close(reference);
}

} // namespace
