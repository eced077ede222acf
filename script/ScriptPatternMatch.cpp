// Lua 5.3's pattern matching for slide scripts, step for step, with a count of the work done that looks
// at the script's clock now and then. Errors (the pattern's own and the time limit) leave by
// luaL_error's long jump: nothing here holds an object with a destructor.

#include "script/ScriptPatternMatch.h"

#include "script/ScriptLuaState.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace {

// StartCapture raises "too many captures" once 32 are in use, so capture slots run from 0 to 31.
constexpr int kMaxCaptures = 32;    // as many captures as Lua's own matcher takes
// Match lowers `depth` on entry and raises it again on a normal return, so at most 200 calls of
// Match can be nested at once.
constexpr int kMaxMatchDepth = 200; // nesting of the matcher before "pattern too complex"
// These two negative values sit in a capture's `len` in place of a length. Unfinished means the
// '(' was seen but not its ')'; position marks an empty "()" capture. A real length is never
// negative, so they cannot be mistaken for one.
constexpr int kCaptureUnfinished = -1;
constexpr int kCapturePosition = -2;
constexpr char kEscape = '%';
// A pattern with none of these bytes in any of its zero-separated parts is searched by `find` as
// plain text.
constexpr const char* kSpecials = "^$*+?.([%-";
// Units of work (matcher steps, bytes scanned) between two looks at the clock.
constexpr size_t kWorkPerDeadlineCheck = size_t{1} << 14;

// Bytes above 127 become 128..255, so they compare equal to the ints taken from the subject and
// are valid arguments for the <cctype> functions.
unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

// One record shared by every step of a match. `srcInit` and `srcEnd` bound the subject and
// `patternEnd` ends the pattern. Each used capture slot points into the subject, with a length or
// one of the two negative markers.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patternEnd;
    lua_State* L;
    int depth; // nesting left
    int level; // captures open or closed
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
    size_t work; // since the last look at the clock
};

// Work adds up until it reaches 16384; the clock is then read and the count starts again at 0.
// CheckDeadline may leave by long jump, so a caller must be ready never to get control back.
void CountWork(MatchState& ms, size_t units) {
    ms.work += units;
    if (ms.work >= kWorkPerDeadlineCheck) {
        ms.work = 0;
        ScriptLuaState::CheckDeadline(ms.L);
    }
}

// Declared ahead because Match and the helpers below call one another.
const char* Match(MatchState& ms, const char* s, const char* p);

// `l` is the character code of the digit, so '1' maps to slot 0 and '0' maps to -1, which is
// rejected. A capture not yet opened, or still open as in "(a%1)", is rejected too.
int CheckCapture(MatchState& ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms.level || ms.capture[l].len == kCaptureUnfinished) {
        return luaL_error(ms.L, "invalid capture index %%%d", l + 1);
    }
    return l;
}

// Closes the newest capture still open; a ')' with no '(' open gives "invalid pattern capture".
int CaptureToClose(MatchState& ms) {
    for (int level = ms.level - 1; level >= 0; --level) {
        if (ms.capture[level].len == kCaptureUnfinished) {
            return level;
        }
    }
    return luaL_error(ms.L, "invalid pattern capture");
}

// Gives the place just past one class: two bytes for "%x", up to and including the ']' of a set,
// one byte otherwise. The first byte after "[" or "[^" is taken before any ']' is looked for, so
// "[]]" is a set holding ']'.
const char* ClassEnd(MatchState& ms, const char* p) {
    switch (*p++) {
    case kEscape:
        if (p == ms.patternEnd) {
            luaL_error(ms.L, "malformed pattern (ends with '%%')");
        }
        return p + 1;
    case '[':
        if (*p == '^') {
            ++p;
        }
        do { // look for a ']'
            if (p == ms.patternEnd) {
                luaL_error(ms.L, "malformed pattern (missing ']')");
            }
            if (*(p++) == kEscape && p < ms.patternEnd) {
                ++p; // an escape such as '%]'
            }
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// The character classes of the C library in the current locale, as Lua's own matcher uses them.
bool MatchClass(int c, int cl) {
    // `cl` is the letter after '%'. Its uppercase form gives the complement, as "%D" for
    // non-digits. Any other byte matches only itself, so "%." matches just '.'.
    int result = 0;
    switch (std::tolower(cl)) {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'g':
        result = std::isgraph(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0 ? 1 : 0;
        break;
    default:
        return cl == c;
    }
    return std::isupper(cl) ? result == 0 : result != 0;
}

// `p` is the '[' of a set, `ec` its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    // Starts true, or false for a "[^" set; the first hit returns it unchanged, and no hit returns
    // its opposite. A '-' with nothing before the ']' is literal: in "[a-]" both 'a' and '-'
    // match.
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, Byte(*p))) {
                return found;
            }
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p)) {
                return found;
            }
        } else if (Byte(*p) == c) {
            return found;
        }
    }
    return !found;
}

// Past the subject's end nothing matches. `ep` is just past the class, so `ep - 1` is the ']' of a
// set.
bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep) {
    if (s >= ms.srcEnd) {
        return false;
    }
    const int c = Byte(*s);
    switch (*p) {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

// For "%bxy", `p` points at x. Example: "%b()" on "(a(b))c" goes from depth 1 to 2, back to 1,
// then 0, and returns the place of 'c'. The bytes scanned count as work.
const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
    if (p >= ms.patternEnd - 1) {
        luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
    }
    if (*s != *p) {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    const char* from = s;
    while (++s < ms.srcEnd) {
        if (*s == close) {
            if (--depth == 0) {
                CountWork(ms, static_cast<size_t>(s - from));
                return s + 1;
            }
        } else if (*s == open) {
            ++depth;
        }
    }
    CountWork(ms, static_cast<size_t>(s - from));
    return nullptr; // the subject ends out of balance
}

// Counts the longest run of the item, then gives back one repetition at a time. Example: "a*b" on
// "aaac" gives a run of 3, then tries the rest after 3, 2, 1 and 0 repetitions, all failing.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        ++i;
    }
    CountWork(ms, static_cast<size_t>(i));
    // Tries to match the rest with the most repetitions first.
    while (i >= 0) {
        if (const char* result = Match(ms, s + i, ep + 1); result != nullptr) {
            return result;
        }
        --i;
    }
    return nullptr;
}

// Tries the rest after zero repetitions first, then adds one repetition at a time while the item
// still matches.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* result = Match(ms, s, ep + 1); result != nullptr) {
            return result;
        }
        if (!SingleMatch(ms, s, p, ep)) {
            return nullptr;
        }
        ++s; // one more repetition
    }
}

// The slot is filled before the rest is matched. On failure the level drops back, so a backtrack
// that later opens a capture reuses the same slot.
const char* StartCapture(MatchState& ms, const char* s, const char* p, int what) {
    const int level = ms.level;
    if (level >= kMaxCaptures) {
        luaL_error(ms.L, "too many captures");
    }
    ms.capture[level].init = s;
    ms.capture[level].len = what;
    ms.level = level + 1;
    const char* result = Match(ms, s, p);
    if (result == nullptr) {
        --ms.level; // the capture is undone
    }
    return result;
}

// The length is set for the match of the rest. If that fails it is reset to unfinished, so a later
// attempt can close this capture at another place.
const char* EndCapture(MatchState& ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms.capture[l].len = s - ms.capture[l].init;
    const char* result = Match(ms, s, p);
    if (result == nullptr) {
        ms.capture[l].len = kCaptureUnfinished;
    }
    return result;
}

// A back-reference such as "%1" matches only the same bytes as the capture's text, at `s`.
const char* MatchCapture(MatchState& ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    const auto length = static_cast<size_t>(ms.capture[l].len);
    if (static_cast<size_t>(ms.srcEnd - s) >= length && std::memcmp(ms.capture[l].init, s, length) == 0) {
        return s + length;
    }
    return nullptr;
}

// A pattern item (a class with its optional suffix) at `p`; sets `p` to where matching goes on when the
// item hands over to the rest of the pattern without a call of its own, and answers whether it does.
bool MatchItem(MatchState& ms, const char*& s, const char*& p) {
    const char* ep = ClassEnd(ms, p);
    if (!SingleMatch(ms, s, p, ep)) {
        // Optional items that fail hand over with `s` unchanged and `p` past the suffix.
        if (*ep == '*' || *ep == '?' || *ep == '-') { // may match nothing
            p = ep + 1;
            return true;
        }
        // A null `s` makes Match stop and return no match.
        s = nullptr; // '+' or no suffix
        return false;
    }
    switch (*ep) {
    case '?': {
        // '?' tries the rest with the item taken first, then without it.
        if (const char* result = Match(ms, s + 1, ep + 1); result != nullptr) {
            s = result;
            return false;
        }
        p = ep + 1;
        return true;
    }
    case '+':
        s = MaxExpand(ms, s + 1, p, ep);
        return false;
    case '*':
        s = MaxExpand(ms, s, p, ep);
        return false;
    case '-':
        s = MinExpand(ms, s, p, ep);
        return false;
    default:
        // A plain item takes one byte and the loop goes on at `ep`, with no recursion.
        ++s;
        p = ep;
        return true;
    }
}

// Returns the place just past the matched text, or null. An error long-jumps out with `depth` left
// lowered.
const char* Match(MatchState& ms, const char* s, const char* p) {
    if (ms.depth-- == 0) {
        luaL_error(ms.L, "pattern too complex");
    }
    CountWork(ms, 1);
    // Each `continue` goes on with the rest of the pattern in place of a call.
    while (p != ms.patternEnd) {
        bool goesOn = false;
        switch (*p) {
        case '(':
            // "()" records a position; any other '(' opens a text capture.
            s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapturePosition)
                                : StartCapture(ms, s, p + 1, kCaptureUnfinished);
            break;
        case ')':
            s = EndCapture(ms, s, p + 1);
            break;
        case '$':
            if (p + 1 != ms.patternEnd) {
                goesOn = MatchItem(ms, s, p); // a '$' that does not end the pattern is a character
                break;
            }
            // A final '$' matches only at the subject's end.
            s = s == ms.srcEnd ? s : nullptr;
            break;
        case kEscape:
            switch (*(p + 1)) {
            case 'b':
                s = MatchBalance(ms, s, p + 2);
                if (s != nullptr) {
                    // Skips '%', 'b' and the two delimiters.
                    p += 4;
                    goesOn = true;
                }
                break;
            case 'f': {
                p += 2;
                if (*p != '[') {
                    luaL_error(ms.L, "missing '[' after '%%f' in pattern");
                }
                const char* ep = ClassEnd(ms, p);
                // A frontier matches no text: the byte before (or '\0' at the start) must be
                // outside the set and the current byte inside it. Example: "%f[%a]" on "1ab"
                // matches empty before 'a'.
                const char previous = s == ms.srcInit ? '\0' : *(s - 1);
                if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(*s), p, ep - 1)) {
                    p = ep;
                    goesOn = true;
                } else {
                    s = nullptr;
                }
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // A digit after '%' is a back-reference; "%0" gets here too and is rejected by
                // CheckCapture.
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (s != nullptr) {
                    p += 2;
                    goesOn = true;
                }
                break;
            default:
                goesOn = MatchItem(ms, s, p);
                break;
            }
            break;
        default:
            goesOn = MatchItem(ms, s, p);
            break;
        }
        if (!goesOn) {
            break;
        }
    }
    ++ms.depth;
    return s;
}

// Called once per call of a library function; ResetState comes before each attempt.
void PrepareState(MatchState& ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    ms.L = L;
    ms.depth = kMaxMatchDepth;
    ms.srcInit = s;
    ms.srcEnd = s + ls;
    ms.patternEnd = p + lp;
    ms.level = 0;
    ms.work = 0;
}

// Before each attempt. The depth is set again too: a time-limit error in an earlier attempt of the same
// iterator left it where the error struck.
void ResetState(MatchState& ms) {
    ms.level = 0;
    ms.depth = kMaxMatchDepth;
}

void PushOneCapture(MatchState& ms, int i, const char* s, const char* e) {
    // A slot at or beyond `level` is valid only as index 0 with no captures, which then stands for
    // the whole match.
    if (i >= ms.level) {
        if (i == 0) {
            lua_pushlstring(ms.L, s, static_cast<size_t>(e - s)); // the whole match
        } else {
            luaL_error(ms.L, "invalid capture index %%%d", i + 1);
        }
        return;
    }
    const ptrdiff_t length = ms.capture[i].len;
    if (length == kCaptureUnfinished) {
        luaL_error(ms.L, "unfinished capture");
    }
    if (length == kCapturePosition) {
        // A position capture gives a 1-based offset into the subject.
        lua_pushinteger(ms.L, static_cast<lua_Integer>(ms.capture[i].init - ms.srcInit) + 1);
    } else {
        lua_pushlstring(ms.L, ms.capture[i].init, static_cast<size_t>(length));
    }
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
    // With no captures the whole match counts as one value, unless `s` is null, as from `find`,
    // which then pushes no captures at all.
    const int count = ms.level == 0 && s != nullptr ? 1 : ms.level;
    luaL_checkstack(ms.L, count, "too many captures");
    for (int i = 0; i < count; ++i) {
        PushOneCapture(ms, i, s, e);
    }
    return count;
}

// strpbrk stops at a zero byte, so each zero-separated part is searched in turn. Example: "a\0b"
// of length 3 checks "a" (upto becomes 2), then "b" (upto becomes 4 > 3) and stops.
bool HasNoSpecials(const char* p, size_t length) {
    size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, kSpecials) != nullptr) {
            return false;
        }
        upto += std::strlen(p + upto) + 1; // there may be more after a zero byte
    } while (upto <= length);
    return true;
}

// Negative positions count from the end: with length 5, -2 gives 4. A position further back than
// the start gives 0, which the caller raises to 1.
lua_Integer RelativePosition(lua_Integer position, size_t length) {
    if (position >= 0) {
        return position;
    }
    if (0U - static_cast<size_t>(position) > length) {
        return 0;
    }
    return static_cast<lua_Integer>(length) + position + 1;
}

// The first place of `needle` in `text`, counting the bytes compared against the budget.
const char* FindPlain(lua_State* L, const char* text, size_t textLength, const char* needle,
                      size_t needleLength) {
    // memchr looks for the first byte only where the whole needle still fits. After a mismatch the
    // search goes on just past that byte. Example: "abcab" and "ab" give rest 1 and left 4; 'a' is
    // found at 0 and 'b' follows, so offset 0 is returned.
    if (needleLength == 0) {
        return text; // an empty string is everywhere
    }
    if (needleLength > textLength) {
        return nullptr;
    }
    // The record is used only to count work against the budget.
    MatchState ms{};
    ms.L = L;
    const size_t rest = needleLength - 1; // the first byte is found by memchr
    size_t left = textLength - rest;
    const char* at = nullptr;
    while (left > 0 && (at = static_cast<const char*>(std::memchr(text, *needle, left))) != nullptr) {
        ++at;
        CountWork(ms, static_cast<size_t>(at - text) + rest);
        if (std::memcmp(at, needle + 1, rest) == 0) {
            return at - 1;
        }
        left -= static_cast<size_t>(at - text);
        text = at;
    }
    return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    lua_Integer init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
    // Example with a subject of 3 bytes: 4 is kept, so an empty pattern can match at the end; 5
    // gives nil.
    if (init < 1) {
        init = 1;
    } else if (init > static_cast<lua_Integer>(ls) + 1) {
        lua_pushnil(L); // starts after the end
        return 1;
    }
    // A true fourth argument, or a pattern with no specials, takes the plain search. It returns
    // 1-based start and end positions, both inclusive.
    if (find && (lua_toboolean(L, 4) != 0 || HasNoSpecials(p, lp))) {
        const char* found = FindPlain(L, s + init - 1, ls - static_cast<size_t>(init) + 1, p, lp);
        if (found != nullptr) {
            lua_pushinteger(L, static_cast<lua_Integer>(found - s) + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + static_cast<ptrdiff_t>(lp)));
            return 2;
        }
    } else {
        MatchState ms;
        const char* s1 = s + init - 1;
        // The '^' is removed from the pattern, and the loop below then makes a single attempt.
        const bool anchor = *p == '^';
        if (anchor) {
            ++p;
            --lp;
        }
        PrepareState(ms, L, s, ls, p, lp);
        do {
            ResetState(ms);
            if (const char* end = Match(ms, s1, p); end != nullptr) {
                if (find) {
                    lua_pushinteger(L, static_cast<lua_Integer>(s1 - s) + 1);
                    lua_pushinteger(L, static_cast<lua_Integer>(end - s));
                    // `find` pushes the two positions, then only the explicit captures.
                    return PushCaptures(ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(ms, s1, end);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) {
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L) {
    return FindOrMatch(L, false);
}

// Kept in the userdata that is the iterator's third upvalue. `lastMatch` is the end of the
// previous match; an empty match there is skipped, so the iterator cannot repeat it forever.
struct GMatchState {
    const char* src;
    const char* p;
    const char* lastMatch;
    MatchState ms;
};

int GMatchNext(lua_State* L) {
    auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    // Errors and results go to the stack of the thread calling the iterator.
    gm->ms.L = L;
    for (const char* src = gm->src; src <= gm->ms.srcEnd; ++src) {
        ResetState(gm->ms);
        const char* end = Match(gm->ms, src, gm->p);
        if (end != nullptr && end != gm->lastMatch) {
            gm->src = gm->lastMatch = end;
            return PushCaptures(gm->ms, src, end);
        }
    }
    // No values end a generic `for` loop, which sees nil.
    return 0;
}

int GMatch(lua_State* L) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // With exactly two values on the stack, the userdata becomes the third. The closure then holds
    // all three as upvalues, which keeps `s` and `p` valid.
    lua_settop(L, 2); // the subject and the pattern stay alive as upvalues
    auto* gm = static_cast<GMatchState*>(lua_newuserdata(L, sizeof(GMatchState)));
    PrepareState(gm->ms, L, s, ls, p, lp);
    gm->src = s;
    gm->p = p;
    gm->lastMatch = nullptr;
    lua_pushcclosure(L, GMatchNext, 3);
    return 1;
}

// "%%" gives '%', "%0" the whole match, and "%1" to "%9" the captures. With no captures "%1" is
// also the whole match. Example: "<%1>" with "(%a+)" on "hi" gives "<hi>".
void AddReplacementText(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
    lua_State* L = ms.L;
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != kEscape) {
            luaL_addchar(&b, text[i]);
            continue;
        }
        ++i; // the escape
        if (std::isdigit(Byte(text[i])) == 0) {
            if (text[i] != kEscape) {
                luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
            }
            luaL_addchar(&b, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(&b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, text[i] - '1', s, e);
            // The value's string form replaces it before it is added to the buffer.
            luaL_tolstring(L, -1, nullptr); // a position capture becomes its text
            lua_remove(L, -2);
            luaL_addvalue(&b);
        }
    }
}

// A function gets the captures as arguments, and a table is indexed by the first capture or the
// whole match. Either result then becomes the replacement.
void AddReplacement(MatchState& ms, luaL_Buffer& b, const char* s, const char* e, int replacementType) {
    lua_State* L = ms.L;
    switch (replacementType) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: // a number or a string
        AddReplacementText(ms, b, s, e);
        return;
    }
    // The matched text is kept when the result is nil or false.
    if (lua_toboolean(L, -1) == 0) { // nil or false keep the text matched
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (lua_isstring(L, -1) == 0) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&b);
}

// After a match, the replacement is added and the scan goes on from the match's end. Otherwise one
// byte is copied as it is. Example: "%w*" on "abc" with "-" gives "-" and 1, since the empty match
// at the end equals `lastMatch`.
int GSub(lua_State* L) {
    size_t srcLength = 0;
    size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcLength);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastMatch = nullptr;
    const int replacementType = lua_type(L, 3);
    // The default leaves room for one match at each position and one at the end.
    const lua_Integer maxReplacements = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcLength) + 1);
    const bool anchor = *p == '^';
    lua_Integer count = 0;
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor) {
        ++p;
        --lp;
    }
    MatchState ms;
    PrepareState(ms, L, src, srcLength, p, lp);
    while (count < maxReplacements) {
        ResetState(ms);
        const char* end = Match(ms, src, p);
        if (end != nullptr && end != lastMatch) {
            ++count;
            AddReplacement(ms, b, src, end, replacementType);
            src = lastMatch = end;
        } else if (src < ms.srcEnd) {
            luaL_addchar(&b, *src++);
        } else {
            break; // the end of the subject
        }
        if (anchor) {
            break;
        }
    }
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

// Sets these four functions into the table on top of the stack, in place of any of the same names.
void UseBudgetedPatterns(lua_State* L) {
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchFunction}, {"gmatch", GMatch}, {"gsub", GSub}, {nullptr, nullptr},
    };
    luaL_setfuncs(L, functions, 0);
}
