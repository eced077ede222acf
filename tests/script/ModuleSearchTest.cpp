// The search for modules in a slide script's state against Lua's own: package.searchpath, the C searchers
// of "require" and package.loadlib find, load and fail the same way for plain files, case by case.

#include "script/ScriptLuaState.h"
#include "tests/script/ScriptTestSupport.h"

#include <lua.hpp>

#include <filesystem>
#include <string>

namespace {

// Each case is the body of a function; both states give back its values, or its error, as text. DIR is
// a folder with the C module "tovmod" (also as "x-tovmod"), a Lua module "lmod" and a subfolder "sub".
constexpr const char* kWrap = R"lua(
local function show(...)
  local out = ''
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    out = out .. (i > 1 and ', ' or '') .. (type(v) == 'string' and string.format('%q', v) or type(v))
  end
  return select('#', ...) .. ': ' .. out
end
package.path = DIR .. '/?.lua'
package.cpath = DIR .. '/?.so'
for name in pairs(package.loaded) do
  if name:find('mod') then package.loaded[name] = nil end
end
return show(pcall(function() )lua";

const char* const kCases[] = {
    "return require('tovmod')",
    "return require('tovmod.sub')",
    "return require('tovmod.none')",
    "return require('x-tovmod')",
    "return require('lmod')",
    "return require('none')",
    "return require('sub.none')",
    "package.cpath = 5 return require('none')",
    "package.cpath = {} return require('none')",
    "return package.searchpath('tovmod', package.cpath)",
    "return package.searchpath('lmod', DIR .. '/;;' .. DIR .. '/?.lua')",
    "return package.searchpath('sub', DIR .. '/?')",
    "return package.searchpath('x.lmod', DIR .. '/?.lua', 'x.', '')",
    "return package.searchpath('a.b', DIR .. '/?.lua', '', '/')",
    "return package.searchpath('a.b', DIR .. '/?.x;' .. DIR .. '/?/?.y', '.', '_')",
    "return package.searchpath('a', '')",
    "return package.searchpath()",
    "return package.searchpath('a', {})",
    "return package.loadlib(DIR .. '/tovmod.so', 'luaopen_tovmod')()",
    "return package.loadlib(DIR .. '/tovmod.so', '*')",
    "return package.loadlib(DIR .. '/tovmod.so', 'nothing')",
    "return package.loadlib(DIR .. '/none.so', 'luaopen_none')",
    "return package.loadlib(DIR .. '/lmod.lua', 'luaopen_lmod')",
    "return package.loadlib(DIR .. '/tovmod.so')",
};

// Runs the case in the state; its text, with the folder's name taken out.
std::string Evaluate(lua_State* L, const std::string& folder, const std::string& body) {
    lua_pushstring(L, folder.c_str());
    lua_setglobal(L, "DIR");
    const std::string chunk = std::string(kWrap) + body + " end))";
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=case", "t") != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK) {
        std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return "the case itself failed: " + error;
    }
    std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
    lua_settop(L, 0);
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder)) {
        text.replace(at, folder.size(), "DIR");
    }
    return text;
}

TEST(ModuleSearch, FindsAndLoadsModulesAsLuasOwnSearchersDo) {
    Watchdog watchdog(WatchdogLimit(TestBudget()));
    ScriptFiles files;
    const std::filesystem::path& folder = files.Dir().path();
    for (const char* name : {"tovmod.so", "x-tovmod.so"}) {
        std::filesystem::copy_file(TOV_TEST_LUA_MODULE, folder / name);
    }
    files.Write("lmod.lua", "return 'lmod'");
    std::filesystem::create_directory(folder / "sub");

    lua_State* reference = luaL_newstate();
    ASSERT_NE(reference, nullptr);
    luaL_openlibs(reference);
    ScriptLuaState script(TestBudget());
    ASSERT_TRUE(script.Open().Ok());
    for (const char* body : kCases) {
        SCOPED_TRACE(body);
        script.StartBudget();
        const std::string expected = Evaluate(reference, folder.string(), body);
        EXPECT_EQ(expected.find("the case itself failed"), std::string::npos) << expected;
        EXPECT_EQ(Evaluate(script.get(), folder.string(), body), expected);
    }
    lua_close(reference);
}

} // namespace
