// The io functions and the loaders a slide script's state guards, against Lua's own: the same results and
// the same errors, the function's name and the script's place included (the error box shows the line of
// the script from them), case by case.

#include "script/ScriptLuaState.h"
#include "tests/script/LuaComparison.h"
#include "tests/script/ScriptTestSupport.h"

#include <lua.hpp>

#include <iterator>
#include <string>

namespace {

// Each case is the body of a function; both states give back its values, or its error, as text. DIR is
// a folder with the text file "plain.txt" (PLAIN) of two lines.
constexpr const char* kWrap = R"lua(
local function show(...)
  local out = ''
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'string' then v = string.format('%q', v)
    elseif type(v) == 'number' or type(v) == 'boolean' or v == nil then v = tostring(v)
    else v = type(v) end
    out = out .. (i > 1 and ', ' or '') .. v
  end
  return select('#', ...) .. ': ' .. out
end
PLAIN = DIR .. '/plain.txt'
return show(pcall(function() )lua";

const char* const kIoCases[] = {
    // The guarded functions of io, named as the script calls them, at the script's line.
    "io.open(PLAIN, 'z')",
    "local open = io.open open(PLAIN, 'rw+')",
    "io.open({})",
    "return io.open(DIR .. '/none')",
    "return io.open(42)",
    "return pcall(io.open, PLAIN, 'z')",
    "io.lines(DIR .. '/none')",
    "io.lines(PLAIN, 'x')",
    "io.lines({})",
    "local n = 0 for l in io.lines(PLAIN) do n = n + 1 end return n",
    "for l in io.lines(PLAIN, 'n') do end",
    "io.input(DIR .. '/none')",
    "io.input({})",
    "io.output(DIR .. '/no/such/file')",
    "io.output(true)",
    "io.read('x')",
    "io.write({})",
    "io.write(nil)",
    "io.close(5)",
    "return io.type(5), io.type(io.stdout), io.type(io.open(PLAIN))",
    "io.type()",
    "io.popen()",
    // The methods of a file object.
    "local f = io.open(PLAIN) f:read('x')",
    "local f = io.open(PLAIN) return f:read('l', 'n', 'a')",
    "local f = io.open(PLAIN) f:seek('nowhere')",
    "local f = io.open(PLAIN) f:setvbuf('sometimes')",
    "local f = io.open(PLAIN) for l in f:lines('x') do end",
    "local f = io.open(PLAIN) return f:lines('n', 'l')()",
    "local f = io.open(PLAIN) f:close() f:read()",
    "local f = io.open(PLAIN) f:close() return io.type(f), pcall(f.close, f)",
    "io.stdout.write(5, 'x')",
    "io.stdout:write({})",
    "local f = io.open(PLAIN) return f.read(f, 'l')",
    "return getmetatable(io.stdout).__tostring(io.stdout)",
    "getmetatable(io.stdout).__tostring(5)",
    "getmetatable(io.stdout).__gc(5)",
    // The standard files, standard input among them, refuse to be closed and stay open (nothing here
    // reads standard input, which Lua's own state takes from the test program).
    "return io.stdin:close()",
    "return io.close(io.stdin), io.type(io.stdin)",
    "local ok, err = io.stdin:close() io.stdin:close() return ok, err, io.type(io.stdin)",
    "return io.stdout:close(), io.stderr:close()",
    "io.input(io.stdin) return io.input():close(), io.type(io.input())",
    "io.output(io.stdout) return io.close(), io.type(io.output())",
    "getmetatable(io.stdin).__gc(io.stdin) return io.type(io.stdin), select(2, io.stdin:close())",
    "io.stdin.close(io.stdin) return io.type(io.stdin)",
};

const char* const kLoaderCases[] = {
    // A mode that refuses the chunk, named as the script gave it.
    "return load('return 1', 'n', 'b')",
    "return load('return 1', 'n', 'x')",
    "return load('return 1', 'n', '')",
    "return load(function() return nil end, 'n', 'b')",
    "return load('return 1', 'n', 'tb')()",
    "return loadfile(PLAIN, 'b')",
    "return loadfile(DIR .. '/none')",
    "dofile(DIR .. '/none')",
    "load('return 1', 'n', {})",
    // Errors of a chunk read in pieces: the same messages and lines.
    "return load('x = = 1')",
    "return load(string.rep('\\n', 20000) .. 'x = = 1', '=long')",
    "return load(string.rep('a = 1\\n', 3000) .. 'error(\"at the end\")', '=long')()",
    "local s = string.rep('a', 50000) return load('return \"' .. s .. '\"')() == s",
    "local s = 'return ' .. string.rep('1 + ', 9000) .. '1' return load(s, '=sum')()",
    "local parts = {'return ', string.rep('2 * ', 3000), '1'} local i = 0 "
    "return load(function() i = i + 1 return parts[i] end, '=parts')()",
    "local done return load(function() if done then return nil end done = true "
    "return string.rep('\\n', 20000) .. 'x = = 1' end, '=piece')",
    "return load(function() return {} end)",
    "return load(function() error('in the reader') end)",
    "return load(function() return '' end)",
};

class GuardedMessages : public ::testing::Test {
protected:
    void SetUp() override {
        files.Write("plain.txt", "one\n12 two\nthree\n");
        reference = luaL_newstate();
        ASSERT_NE(reference, nullptr);
        luaL_openlibs(reference);
        ASSERT_TRUE(script.Open().Ok());
        for (lua_State* L : {reference, script.get()}) {
            lua_pushstring(L, files.Dir().path().c_str());
            lua_setglobal(L, "DIR");
        }
    }
    void TearDown() override {
        if (reference != nullptr) {
            lua_close(reference);
        }
    }
    void ExpectLuasOwn(const char* const* cases, size_t count) {
        ExpectLuasOwnResults(reference, script, kWrap, cases, count, files.Dir().path().string());
    }

    Watchdog watchdog{WatchdogLimit(TestBudget())};
    ScriptFiles files;
    lua_State* reference = nullptr;
    ScriptLuaState script{TestBudget()};
};

TEST_F(GuardedMessages, IoFunctionsGiveLuasOwnResultsAndErrorsWithTheirPlace) {
    for (const char* name : {"open", "lines", "input", "output", "read", "write", "close", "type"}) {
        EXPECT_TRUE(ReplacesLuasOwn(reference, script.get(), "io", name)) << name;
    }
    ExpectLuasOwn(kIoCases, std::size(kIoCases));
}

TEST_F(GuardedMessages, LoadersGiveLuasOwnResultsAndErrorsForTextChunks) {
    ExpectLuasOwn(kLoaderCases, std::size(kLoaderCases));
}

} // namespace
