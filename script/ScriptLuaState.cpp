// The budgeted, text-only Lua state that slide scripts run in.

#include "script/ScriptLuaState.h"

#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "script/ScriptLibraryGuards.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How many instructions run between two looks at the clock; once the time is up, every instruction
// looks, so that an error caught by the script's own pcall is raised again in the caller at once.
constexpr int kHookInstructions = 1000;

ScriptLuaState::Control& ControlOf(lua_State* L) {
    void* data = nullptr;
    lua_getallocf(L, &data);
    return *static_cast<ScriptLuaState::Control*>(data);
}

void* BudgetAllocator(void* data, void* block, size_t oldSize, size_t newSize) {
    auto& control = *static_cast<ScriptLuaState::Control*>(data);
    const size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        control.used -= held;
        return nullptr;
    }
    if (newSize > held && newSize - held > control.limit - control.used) {
        control.refused = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr) {
        return nullptr;
    }
    control.used = control.used - held + newSize;
    return grown;
}

void RaiseTimeLimit(lua_State* L, ScriptLuaState::Control& control) {
    control.timedOut = true;
    luaL_error(L, "the script ran past its time limit of %d ms", static_cast<int>(control.time.count()));
}

void BudgetHook(lua_State* L, lua_Debug*) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
        RaiseTimeLimit(L, control);
    }
}

// Loading functions that accept text chunks only: Lua does not verify binary chunks, and a broken one
// can crash the interpreter. A mode without 't' refuses every chunk, as it refuses text in Lua itself.

constexpr int kReaderSlot = 5;

const char* TextMode(lua_State* L, int index) {
    const char* asked = luaL_optstring(L, index, "bt");
    return std::strchr(asked, 't') != nullptr ? "t" : "";
}

int LoadResult(lua_State* L, int status, int envIndex) {
    if (status == LUA_OK) {
        if (envIndex != 0) {
            lua_pushvalue(L, envIndex);
            if (lua_setupvalue(L, -2, 1) == nullptr) {
                lua_pop(L, 1);
            }
        }
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

const char* ChunkPieceReader(lua_State* L, void*, size_t* size) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (lua_isstring(L, -1) == 0) {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, kReaderSlot);
    return lua_tolstring(L, kReaderSlot, size);
}

int TextOnlyLoad(lua_State* L) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const char* mode = TextMode(L, 3);
    const int envIndex = lua_isnone(L, 4) ? 0 : 4;
    int status = LUA_OK;
    if (text != nullptr) {
        const char* chunkName = luaL_optstring(L, 2, text);
        status = luaL_loadbufferx(L, text, length, chunkName, mode);
    } else {
        const char* chunkName = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, kReaderSlot);
        status = lua_load(L, ChunkPieceReader, nullptr, chunkName, mode);
    }
    return LoadResult(L, status, envIndex);
}

// Loads the file as a chunk, text only. Without a name Lua would read standard input, which for a
// script is always at its end: the chunk is empty. A name that is no plain file (a pipe, a device) is
// refused before anything could wait for it.
int LoadFileChunk(lua_State* L, const char* name, const char* mode) {
    if (name == nullptr) {
        return luaL_loadbufferx(L, "", 0, "=stdin", mode);
    }
    if (!IsPlainFileName(name)) {
        lua_pushfstring(L, "cannot open %s: not a regular file", name);
        return LUA_ERRFILE;
    }
    return luaL_loadfilex(L, name, mode);
}

int TextOnlyLoadFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    const char* mode = TextMode(L, 2);
    const int envIndex = lua_isnone(L, 3) ? 0 : 3;
    return LoadResult(L, LoadFileChunk(L, name, mode), envIndex);
}

int TextOnlyDoFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (LoadFileChunk(L, name, "t") != LUA_OK) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Where "require" finds the Lua module `name` along `path`, as package.searchpath does, but looking
// only at plain files. Leaves the file name on the stack and returns it, or leaves the list of the
// places searched and returns null.
const char* SearchModuleFile(lua_State* L, const char* name, const char* path) {
    luaL_gsub(L, name, ".", LUA_DIRSEP);
    const int nameIndex = lua_gettop(L);
    int places = 0;
    for (const char* at = path; *at != '\0';) {
        const char* end = std::strchr(at, *LUA_PATH_SEP);
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length > 0) {
            lua_pushlstring(L, at, length);
            const char* candidate =
                luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, lua_tostring(L, nameIndex));
            lua_remove(L, -2);
            if (IsPlainFileName(candidate)) {
                if (std::FILE* file = std::fopen(candidate, "re"); file != nullptr) {
                    std::fclose(file);
                    lua_replace(L, nameIndex);
                    lua_settop(L, nameIndex);
                    return lua_tostring(L, nameIndex);
                }
            }
            lua_pushfstring(L, "\n\tno file '%s'", candidate);
            lua_remove(L, -2);
            ++places;
        }
        at += length;
        if (*at != '\0') {
            ++at;
        }
    }
    lua_concat(L, places);
    lua_replace(L, nameIndex);
    return nullptr;
}

// The searcher of Lua modules for "require", with the package table as its upvalue.
int TextOnlyModuleSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (path == nullptr) {
        return luaL_error(L, "'package.path' must be a string");
    }
    const char* file = SearchModuleFile(L, name, path);
    if (file == nullptr) {
        return 1; // the searched places, as the standard searcher reports them
    }
    if (luaL_loadfilex(L, file, "t") != LUA_OK) {
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(L, -1));
    }
    lua_pushstring(L, file);
    return 2;
}

int OpenLibraries(lua_State* L) {
    luaL_openlibs(L);
    lua_register(L, "load", TextOnlyLoad);
    lua_register(L, "loadfile", TextOnlyLoadFile);
    lua_register(L, "dofile", TextOnlyDoFile);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, TextOnlyModuleSearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
    return GuardScriptLibraries(L);
}

} // namespace

ScriptLuaState::ScriptLuaState(const ScriptBudget& budget) {
    control_.limit = budget.memoryBytes;
    control_.time = budget.time;
}

ScriptLuaState::~ScriptLuaState() {
    if (state_ != nullptr) {
        // Closing runs the finalizers still due: they get a budget window of their own, and their errors
        // are dropped.
        StartBudget();
        lua_close(state_);
    }
}

ScriptRunResult ScriptLuaState::Open() {
    if (state_ != nullptr) {
        return {};
    }
    state_ = lua_newstate(BudgetAllocator, &control_);
    if (state_ == nullptr) {
        return {ScriptStatus::MemoryError, u"not enough memory for a Lua state"};
    }
    lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    StartBudget();
    return ProtectedCall(OpenLibraries, nullptr);
}

void ScriptLuaState::StartBudget() {
    control_.deadline = std::chrono::steady_clock::now() + control_.time;
    control_.timedOut = false;
    control_.refused = false;
    if (state_ != nullptr) {
        lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    }
}

void ScriptLuaState::CheckDeadline(lua_State* L) {
    auto& control = ControlOf(L);
    if (control.timedOut || std::chrono::steady_clock::now() >= control.deadline) {
        RaiseTimeLimit(L, control);
    }
}

ScriptRunResult ScriptLuaState::ProtectedCall(int (*function)(lua_State*), void* data) {
    ScriptRunResult result;
    if (state_ == nullptr) {
        result.status = ScriptStatus::MemoryError;
        result.message = u"no Lua state";
        return result;
    }
    lua_settop(state_, 0);
    lua_pushcfunction(state_, function);
    lua_pushlightuserdata(state_, data);
    const int status = lua_pcall(state_, 1, 0, 0);
    if (status != LUA_OK) {
        result.status = static_cast<ScriptStatus>(status);
        if (const char* message = lua_tostring(state_, -1); message != nullptr) {
            result.message = Utf8ToWide(message);
        }
        if (status == LUA_ERRMEM && control_.refused) {
            result.message += u" (a slide script may hold " +
                              FormatIntW(static_cast<int64_t>(control_.limit / 1024)) + u" KiB)";
        }
    }
    lua_settop(state_, 0);
    // A run that went over its time leaves the hook looking at every instruction; the next window
    // starts with the usual count again.
    lua_sethook(state_, BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    return result;
}
