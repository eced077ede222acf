// Text-only loading of chunks for slide scripts, from strings, reader functions and plain files, with a
// look at the script's clock between the pieces the parser reads; and the search for modules along
// package.path and package.cpath that looks at plain files only. Errors leave by luaL_error's long jump:
// nothing here holds an object with a destructor across a call that can raise.

#include "script/ScriptChunkLoaders.h"

#include "script/ScriptLibraryGuards.h"
#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// How much of a chunk the parser gets at a time, with a look at the clock before each piece. A parse may
// cost far more than reading its text (a chain of "x or x or ..." costs the square of its length, and
// no instruction runs meanwhile for the hook to see), so the pieces are small: the parse of one takes a
// moment wherever it stands in a long chunk.
constexpr size_t kParsePieceBytes = 4096;
// How much of a file is read at a time.
constexpr size_t kFileBufferBytes = size_t{64} * 1024;

// The mode a script asks for ("bt" when it gives none), passed to Lua as it stands, so that Lua's own
// messages name it.
const char* AskedMode(lua_State* L, int index) {
    return luaL_optstring(L, index, "bt");
}

// After a load: the function (its first upvalue set to the value at `envIndex` unless that is 0), or nil
// and the message.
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

// ---- What the parser reads ----

// A chunk's text on its way to the parser: the pieces of its source (a string, a reader function, a
// file), handed on in slices of at most kParsePieceBytes.
struct ChunkFeed {
    // Puts the source's next piece into `piece` and `size`; false at its end.
    bool (*next)(lua_State* L, ChunkFeed& feed) = nullptr;
    void* source = nullptr;
    // What is left of the source's current piece.
    const char* piece = nullptr;
    size_t size = 0;
    // Lua would load a binary chunk in the mode the script asked for: the feed refuses it instead.
    bool refuseBinary = false;
    bool started = false;
};

ChunkFeed MakeFeed(bool (*next)(lua_State*, ChunkFeed&), void* source, const char* mode) {
    ChunkFeed feed;
    feed.next = next;
    feed.source = source;
    feed.refuseBinary = std::strchr(mode, 'b') != nullptr;
    return feed;
}

// The reader lua_load calls. What it raises, lua_load reports as the load's error.
const char* FeedParser(lua_State* L, void* data, size_t* size) {
    auto& feed = *static_cast<ChunkFeed*>(data);
    *size = 0;
    // A reader of C (collectgarbage, os.clock) and the parser run no instruction the hook could see.
    ScriptLuaState::CheckDeadline(L);
    if (feed.size == 0 && (!feed.next(L, feed) || feed.size == 0)) {
        return nullptr; // an empty piece ends the chunk, as in Lua
    }
    if (!feed.started) {
        feed.started = true;
        if (feed.refuseBinary && feed.piece[0] == LUA_SIGNATURE[0]) {
            lua_pushliteral(L, "attempt to load a binary chunk (a slide script loads text chunks only)");
            lua_error(L);
        }
    }
    const size_t slice = std::min(feed.size, kParsePieceBytes);
    const char* out = feed.piece;
    feed.piece += slice;
    feed.size -= slice;
    *size = slice;
    return out;
}

// ---- Strings ----

struct StringSource {
    const char* text = nullptr;
    size_t length = 0;
    bool given = false;
};

bool NextStringPiece(lua_State*, ChunkFeed& feed) {
    auto& source = *static_cast<StringSource*>(feed.source);
    if (source.given) {
        return false;
    }
    source.given = true;
    feed.piece = source.text;
    feed.size = source.length;
    return true;
}

// ---- Reader functions ----

constexpr int kReaderSlot = 5;

// The function in argument 1 gives the pieces; the last piece is kept in kReaderSlot while the parser
// reads it.
bool NextFunctionPiece(lua_State* L, ChunkFeed& feed) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    if (lua_isstring(L, -1) == 0) {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, kReaderSlot);
    feed.piece = lua_tolstring(L, kReaderSlot, &feed.size);
    return true;
}

int TextOnlyLoad(lua_State* L) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const char* mode = AskedMode(L, 3);
    const int envIndex = lua_isnone(L, 4) ? 0 : 4;
    int status = LUA_OK;
    if (text != nullptr) {
        const char* chunkName = luaL_optstring(L, 2, text);
        StringSource source{text, length, false};
        ChunkFeed feed = MakeFeed(NextStringPiece, &source, mode);
        status = lua_load(L, FeedParser, &feed, chunkName, mode);
    } else {
        const char* chunkName = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, kReaderSlot);
        ChunkFeed feed = MakeFeed(NextFunctionPiece, nullptr, mode);
        status = lua_load(L, FeedParser, &feed, chunkName, mode);
    }
    return LoadResult(L, status, envIndex);
}

// ---- Files ----

struct FilePieces {
    int fd = -1;
    char* buffer = nullptr; // kFileBufferBytes, a user data on the stack while the parser reads
    bool started = false;
    bool ended = false;
    int readError = 0;
};

// Fills the buffer as far as the file goes; the number of bytes, 0 at the end, -1 on an error.
ssize_t FillBuffer(FilePieces& pieces) {
    size_t filled = 0;
    while (filled < kFileBufferBytes) {
        const ssize_t got = ::read(pieces.fd, pieces.buffer + filled, kFileBufferBytes - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            pieces.readError = errno;
            return -1;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// As Lua's own file loader: a UTF-8 byte-order mark at the start is dropped, and so is a first line that
// starts with '#' (up to its line feed, which stays, so that line numbers hold).
bool NextFilePiece(lua_State* L, ChunkFeed& feed) {
    auto& pieces = *static_cast<FilePieces*>(feed.source);
    if (pieces.ended) {
        return false;
    }
    ssize_t got = FillBuffer(pieces);
    if (got <= 0) {
        pieces.ended = true;
        return false;
    }
    const char* piece = pieces.buffer;
    if (!pieces.started) {
        pieces.started = true;
        if (got >= 3 && std::memcmp(piece, "\xEF\xBB\xBF", 3) == 0) {
            piece += 3;
            got -= 3;
        }
        if (got > 0 && *piece == '#') {
            for (;;) {
                const void* lineFeed = std::memchr(piece, '\n', static_cast<size_t>(got));
                if (lineFeed != nullptr) {
                    got -= static_cast<const char*>(lineFeed) - piece;
                    piece = static_cast<const char*>(lineFeed);
                    break;
                }
                ScriptLuaState::CheckDeadline(L);
                got = FillBuffer(pieces);
                if (got <= 0) {
                    pieces.ended = true;
                    if (got < 0) {
                        return false;
                    }
                    feed.piece = "\n";
                    feed.size = 1;
                    return true;
                }
                piece = pieces.buffer;
            }
        }
    }
    feed.piece = piece;
    feed.size = static_cast<size_t>(got);
    return true;
}

int LoadFile(lua_State* L, const char* name, const char* mode) {
    const int nameIndex = lua_gettop(L) + 1;
    lua_pushfstring(L, "@%s", name);
    FilePieces pieces;
    pieces.buffer = static_cast<char*>(lua_newuserdata(L, kFileBufferBytes));
    bool notPlain = false;
    pieces.fd = OpenPlainFile(name, notPlain);
    if (pieces.fd < 0) {
        const int error = errno;
        lua_settop(L, nameIndex - 1);
        lua_pushfstring(L, "cannot open %s: %s", name, notPlain ? kNotPlainFile : std::strerror(error));
        return LUA_ERRFILE;
    }
    // Nothing raises from here to the close: the parser catches what the reader raises.
    ChunkFeed feed = MakeFeed(NextFilePiece, &pieces, mode);
    const int status = lua_load(L, FeedParser, &feed, lua_tostring(L, nameIndex), mode);
    ::close(pieces.fd);
    if (pieces.readError != 0) {
        lua_settop(L, nameIndex - 1);
        lua_pushfstring(L, "cannot read %s: %s", name, std::strerror(pieces.readError));
        return LUA_ERRFILE;
    }
    lua_replace(L, nameIndex);
    lua_settop(L, nameIndex);
    return status;
}

// Without a name Lua would read standard input, which for a script is always at its end: the chunk is
// empty.
int LoadFileOrInput(lua_State* L, const char* name, const char* mode) {
    if (name == nullptr) {
        return luaL_loadbufferx(L, "", 0, "=stdin", mode);
    }
    return LoadFile(L, name, mode);
}

int TextOnlyLoadFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    const char* mode = AskedMode(L, 2);
    const int envIndex = lua_isnone(L, 3) ? 0 : 3;
    return LoadResult(L, LoadFileOrInput(L, name, mode), envIndex);
}

int TextOnlyDoFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (LoadFileOrInput(L, name, "bt") != LUA_OK) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// ---- Searching along a path ----

bool IsReadablePlainFile(const char* name) {
    bool notPlain = false;
    const int fd = OpenPlainFile(name, notPlain);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Pushes the next template of `path` and returns where the rest starts; null when none is left.
const char* PushNextTemplate(lua_State* L, const char* path) {
    while (*path == *LUA_PATH_SEP) {
        ++path;
    }
    if (*path == '\0') {
        return nullptr;
    }
    const char* end = std::strchr(path, *LUA_PATH_SEP);
    if (end == nullptr) {
        end = path + std::strlen(path);
    }
    lua_pushlstring(L, path, static_cast<size_t>(end - path));
    return end;
}

// As package.searchpath: pushes and returns the first file the templates of `path` give for `name`
// that is a plain file and can be read; or pushes the list of the places tried and returns null.
const char* SearchPath(lua_State* L, const char* name, const char* path, const char* separator,
                       const char* directorySeparator) {
    luaL_Buffer tried;
    luaL_buffinit(L, &tried);
    if (*separator != '\0') {
        name = luaL_gsub(L, name, separator, directorySeparator);
    }
    while ((path = PushNextTemplate(L, path)) != nullptr) {
        ScriptLuaState::CheckDeadline(L);
        const char* file = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, name);
        lua_remove(L, -2);
        if (IsReadablePlainFile(file)) {
            return file;
        }
        lua_pushfstring(L, "\n\tno file '%s'", file);
        lua_remove(L, -2);
        luaL_addvalue(&tried);
    }
    luaL_pushresult(&tried);
    return nullptr;
}

int SearchPathFunction(lua_State* L) {
    // The arguments are checked from the last, as by Lua's own function.
    const char* directorySeparator = luaL_optstring(L, 4, LUA_DIRSEP);
    const char* separator = luaL_optstring(L, 3, ".");
    const char* path = luaL_checkstring(L, 2);
    const char* name = luaL_checkstring(L, 1);
    const char* file = SearchPath(L, name, path, separator, directorySeparator);
    if (file != nullptr) {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The searchers have the package table as upvalue 1.
const char* FindModuleFile(lua_State* L, const char* name, const char* pathField) {
    lua_getfield(L, lua_upvalueindex(1), pathField);
    const char* path = lua_tostring(L, -1);
    if (path == nullptr) {
        luaL_error(L, "'package.%s' must be a string", pathField);
    }
    return SearchPath(L, name, path, ".", LUA_DIRSEP);
}

int CheckLoad(lua_State* L, bool loaded, const char* file) {
    if (loaded) {
        lua_pushstring(L, file); // the second argument of the module's loader
        return 2;
    }
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), file,
                      lua_tostring(L, -1));
}

int LuaModuleSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* file = FindModuleFile(L, name, "path");
    if (file == nullptr) {
        return 1; // the places tried
    }
    return CheckLoad(L, LoadFile(L, file, "bt") == LUA_OK, file);
}

// ---- C modules ----

enum LibraryStatus { kLibraryLoaded = 0, kLibraryNotOpened = 1, kNoOpenFunction = 2 };

// Through Lua's package.loadlib (upvalue 2 of a C searcher): pushes the function `symbol` of the library
// `file`, or the message why not.
int LookForFunction(lua_State* L, const char* file, const char* symbol) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushstring(L, file);
    lua_pushstring(L, symbol);
    lua_call(L, 2, 3);
    if (!lua_isnil(L, -3)) {
        lua_pop(L, 2);
        return kLibraryLoaded;
    }
    const char* where = lua_tostring(L, -1);
    const bool noFunction = where != nullptr && std::strcmp(where, "init") == 0;
    lua_pop(L, 1);
    lua_remove(L, -2);
    return noFunction ? kNoOpenFunction : kLibraryNotOpened;
}

// The open function of module `name` in `file`: "luaopen_" and the name with '.' as '_', up to a '-';
// without such a function, the name after the '-'.
int LoadOpenFunction(lua_State* L, const char* file, const char* name) {
    name = luaL_gsub(L, name, ".", "_");
    if (const char* mark = std::strchr(name, '-'); mark != nullptr) {
        lua_pushlstring(L, name, static_cast<size_t>(mark - name));
        const char* open = lua_pushfstring(L, "luaopen_%s", lua_tostring(L, -1));
        const int status = LookForFunction(L, file, open);
        if (status != kNoOpenFunction) {
            return status;
        }
        name = mark + 1;
    }
    const char* open = lua_pushfstring(L, "luaopen_%s", name);
    return LookForFunction(L, file, open);
}

int CModuleSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* file = FindModuleFile(L, name, "cpath");
    if (file == nullptr) {
        return 1;
    }
    return CheckLoad(L, LoadOpenFunction(L, file, name) == kLibraryLoaded, file);
}

// A submodule "a.b.c" in the library of its root "a".
int CRootSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) {
        return 0;
    }
    lua_pushlstring(L, name, static_cast<size_t>(dot - name));
    const char* file = FindModuleFile(L, lua_tostring(L, -1), "cpath");
    if (file == nullptr) {
        return 1;
    }
    const int status = LoadOpenFunction(L, file, name);
    if (status == kNoOpenFunction) {
        lua_pushfstring(L, "\n\tno module '%s' in file '%s'", name, file);
        return 1;
    }
    if (status != kLibraryLoaded) {
        return CheckLoad(L, false, file);
    }
    lua_pushstring(L, file);
    return 2;
}

// package.loadlib, which opens the library's file itself: a path that names no plain file fails as a
// library that cannot be opened does. A bare name is the system loader's to look for.
int PlainFileLoadLib(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    if (std::strchr(path, '/') != nullptr && !IsPlainFileName(path)) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", path, kNotPlainFile);
        lua_pushliteral(L, "open");
        return 3;
    }
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

int LoadScriptFile(lua_State* L, const char* name) {
    return LoadFile(L, name, "t");
}

void UseTextOnlyLoaders(lua_State* L) {
    lua_register(L, "load", TextOnlyLoad);
    lua_register(L, "loadfile", TextOnlyLoadFile);
    lua_register(L, "dofile", TextOnlyDoFile);

    lua_getglobal(L, "package");
    const int package = lua_gettop(L);
    lua_getfield(L, package, "loadlib");
    const int loadLib = lua_gettop(L);
    lua_pushcfunction(L, SearchPathFunction);
    lua_setfield(L, package, "searchpath");

    lua_getfield(L, package, "searchers");
    lua_pushvalue(L, package);
    lua_pushcclosure(L, LuaModuleSearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_pushvalue(L, package);
    lua_pushvalue(L, loadLib);
    lua_pushcclosure(L, CModuleSearcher, 2);
    lua_rawseti(L, -2, 3);
    lua_pushvalue(L, package);
    lua_pushvalue(L, loadLib);
    lua_pushcclosure(L, CRootSearcher, 2);
    lua_rawseti(L, -2, 4);
    lua_pop(L, 1);

    lua_pushvalue(L, loadLib);
    lua_pushcclosure(L, PlainFileLoadLib, 1);
    lua_setfield(L, package, "loadlib");
    lua_settop(L, package - 1);
}
