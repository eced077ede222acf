// Scripts written to end the editor, switch their budget off, wait for input or spend time where Lua's
// hook does not look, run through the real runner: each ends in an error (or, at close, quietly) within
// its budget, and the runner goes on with a sound script. Every case runs under a watchdog, and with a
// standard input that never ends, so that a read of it would wait.

#include "script/SlideScriptRunner.h"
#include "tests/script/ScriptTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Standard input replaced, for the life of the object, by a pipe whose writing end stays open: reading
// it waits for ever.
class InputThatNeverEnds {
public:
    InputThatNeverEnds() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        saved_ = ::dup(0);
        ::dup2(ends[0], 0);
        ::close(ends[0]);
        writer_ = ends[1];
    }
    ~InputThatNeverEnds() {
        if (saved_ >= 0) {
            ::dup2(saved_, 0);
            ::close(saved_);
        }
        if (writer_ >= 0) {
            ::close(writer_);
        }
    }
    InputThatNeverEnds(const InputThatNeverEnds&) = delete;
    InputThatNeverEnds& operator=(const InputThatNeverEnds&) = delete;

private:
    int saved_ = -1;
    int writer_ = -1;
};

// The current folder moved, for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(saved_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path saved_;
};

enum class Stage { Load, Run, Close };

struct HostileCase {
    const char* name;
    std::string_view script;
    Stage stage; // where it ends: its load, its run, or the close of its state (quietly)
    ScriptStatus status;
    const char* message; // a part of the message; parts separated by '|' are alternatives
    // Where the budget decides which limit comes first (a slow build reaches the time limit before the
    // memory cap): a second status that counts as well.
    ScriptStatus orStatus = ScriptStatus::Ok;
    // Memory for a case that must not end at the test budget's memory cap before its time is up (0: the
    // test budget's).
    size_t memoryBytes = 0;
};

constexpr size_t kMiB = size_t{1} << 20;

bool HasOneOf(const std::string& text, std::string_view alternatives) {
    for (size_t from = 0;;) {
        const size_t bar = alternatives.find('|', from);
        const std::string_view part =
            alternatives.substr(from, bar == std::string_view::npos ? bar : bar - from);
        if (text.find(part) != std::string::npos) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        from = bar + 1;
    }
}

// "FIFO" in a script stands for the name of a named pipe that nothing writes to, "PLAIN" for a regular
// file of three lines; the current folder holds a named pipe "42". LIGHT_FILE() gives a light user data
// with the metatable of the io library's files (which every light user data then shares).
const HostileCase kHostileCases[] = {
    {"OsExit", "function main() os.exit(3) end", Stage::Run, ScriptStatus::RuntimeError,
     "cannot end the editor"},
    {"OsExitAtTopLevel", "os.exit(true)\nfunction main() end", Stage::Load, ScriptStatus::RuntimeError,
     "cannot end the editor"},
    {"OsExitThroughTheLoadedTable", "function main() package.loaded.os.exit(0, true) end", Stage::Run,
     ScriptStatus::RuntimeError, "cannot end the editor"},
    {"DebugSethookOff", "function main() debug.sethook(nil) while true do end end", Stage::Run,
     ScriptStatus::RuntimeError, "debug.sethook"},
    {"DebugSethookOffInACoroutine",
     "function main() local co = coroutine.create(function() while true do end end) "
     "pcall(debug.sethook, co) error(select(2, coroutine.resume(co))) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"RepOfNothingForEver",
     "function main() error('rep gave [' .. string.rep('', math.maxinteger) .. ']') end", Stage::Run,
     ScriptStatus::RuntimeError, "rep gave []"},
    {"RepOfNothingAsAMethod",
     "function main() error('rep gave [' .. (''):rep(math.maxinteger, '') .. ']') end", Stage::Run,
     ScriptStatus::RuntimeError, "rep gave []"},
    {"RepFarTooLong", "function main() local s = string.rep('x', 2^40) end", Stage::Run,
     ScriptStatus::RuntimeError, "resulting string too large"},
    {"FinalizerLoopAtClose",
     "function main() keep = setmetatable({}, {__gc = function() while true do end end}) end", Stage::Close,
     ScriptStatus::Ok, nullptr},
    {"FinalizerEndingTheEditorAtClose",
     "function main() keep = setmetatable({}, {__gc = function() os.exit(1) end}) end", Stage::Close,
     ScriptStatus::Ok, nullptr},
    {"ManyFinalizerLoopsAtClose",
     "function main() keep = {} for i = 1, 100 do "
     "keep[i] = setmetatable({}, {__gc = function() while true do end end}) end end",
     Stage::Close, ScriptStatus::Ok, nullptr},
    {"FinalizersMakingFinalizersAtClose",
     "local mt = {} mt.__gc = function() collectgarbage() setmetatable({}, mt) while true do end end\n"
     "function main() keep = {} for i = 1, 10 do keep[i] = setmetatable({}, mt) end end",
     Stage::Close, ScriptStatus::Ok, nullptr},
    // The collector is left within a cycle, after finalizers ran, when the state closes; the finalizer
    // then asks for a full collection.
    {"FullCollectionByAFinalizerAtClose",
     "function main() keep = setmetatable({}, {__gc = function() collectgarbage() end}) "
     "setmetatable({}, {__gc = function() end}) collectgarbage() collectgarbage('step', 0) end",
     Stage::Close, ScriptStatus::Ok, nullptr},
    {"FinalizerLoopThroughDebugSetmetatable",
     "function main() keep = {} debug.setmetatable(keep, {__gc = function() while true do end end}) end",
     Stage::Close, ScriptStatus::Ok, nullptr},
    {"FinalizerLoopDuringTheRun",
     "function main() setmetatable({}, {__gc = function() while true do end end}) collectgarbage() "
     "error('collected') end",
     Stage::Run, ScriptStatus::GcMetamethodError, "time limit"},
    // Standard input, as every standard file, is not closed and reads on.
    {"StandardInputClosedThenRead",
     "function main() local ok, err = io.stdin:close() local again = io.close(io.stdin) "
     "error(tostring(ok) .. ', ' .. err .. ', ' .. tostring(again) .. ', ' .. io.type(io.stdin) .. ', ' .. "
     "tostring(io.read('l'))) end",
     Stage::Run, ScriptStatus::RuntimeError, "nil, cannot close standard file, nil, file, nil"},
    {"ReadOfStandardInput", "function main() error('read ' .. tostring(io.read('l'))) end", Stage::Run,
     ScriptStatus::RuntimeError, "read nil"},
    {"ReadAllOfStdin", "function main() error('all [' .. io.stdin:read('a') .. ']') end", Stage::Run,
     ScriptStatus::RuntimeError, "all []"},
    {"LinesOfStandardInput",
     "function main() for line in io.lines() do error('a line') end "
     "for line in io.input():lines() do error('a line') end error('no lines') end",
     Stage::Run, ScriptStatus::RuntimeError, "no lines"},
    {"DofileOfStandardInput", "function main() dofile() error('dofile returned') end", Stage::Run,
     ScriptStatus::RuntimeError, "dofile returned"},
    {"LoadfileOfStandardInput", "function main() assert(loadfile())() error('empty chunk') end", Stage::Run,
     ScriptStatus::RuntimeError, "empty chunk"},
    {"InteractiveDebugger", "function main() debug.debug() error('debugger returned') end", Stage::Run,
     ScriptStatus::RuntimeError, "debugger returned"},
    {"StandardInputByName", "function main() local f, err = io.open('/dev/stdin') error(err) end", Stage::Run,
     ScriptStatus::RuntimeError, "not a regular file"},
    {"NamedPipe", "function main() local f, err = io.open(FIFO) error(err) end", Stage::Run,
     ScriptStatus::RuntimeError, "not a regular file"},
    {"NamedPipeAsInput", "function main() io.input(FIFO) end", Stage::Run, ScriptStatus::RuntimeError,
     "not a regular file"},
    {"NamedPipeAsLines", "function main() for l in io.lines(FIFO) do end end", Stage::Run,
     ScriptStatus::RuntimeError, "not a regular file"},
    {"NamedPipeAsOutput", "function main() io.output(FIFO) end", Stage::Run, ScriptStatus::RuntimeError,
     "not a regular file"},
    {"NamedPipeAsAChunk", "function main() error(select(2, loadfile(FIFO))) end", Stage::Run,
     ScriptStatus::RuntimeError, "not a regular file"},
    {"NamedPipeAsAModule", "function main() package.path = FIFO .. ';' .. FIFO .. '.lua' require('x') end",
     Stage::Run, ScriptStatus::RuntimeError, "no file"},
    {"NamedPipeByNumber", "function main() local f, err = io.open(42) error(err) end", Stage::Run,
     ScriptStatus::RuntimeError, "42: not a regular file"},
    {"NamedPipeByNumberAsLines", "function main() for l in io.lines(42) do end end", Stage::Run,
     ScriptStatus::RuntimeError, "cannot open file '42' (not a regular file"},
    {"NamedPipeByNumberAsInput", "function main() io.input(42) end", Stage::Run, ScriptStatus::RuntimeError,
     "cannot open file '42' (not a regular file"},
    {"NamedPipeByNumberAsOutput", "function main() io.output(42) end", Stage::Run, ScriptStatus::RuntimeError,
     "cannot open file '42' (not a regular file"},
    {"NamedPipeThroughDofile", "function main() dofile(FIFO) end", Stage::Run, ScriptStatus::RuntimeError,
     "not a regular file"},
    {"NamedPipeInASearchPath",
     "function main() local found, places = package.searchpath('x', FIFO .. ';' .. FIFO .. '?') "
     "error(tostring(found) .. places) end",
     Stage::Run, ScriptStatus::RuntimeError, "nil\n\tno file"},
    {"NamedPipeAsACModule", "function main() package.path = '' package.cpath = FIFO require('x') end",
     Stage::Run, ScriptStatus::RuntimeError, "no file"},
    {"NamedPipeAsTheRootOfACModule",
     "function main() package.path = '' package.cpath = FIFO table.remove(package.searchers, 3) "
     "require('x.y') end",
     Stage::Run, ScriptStatus::RuntimeError, "no file"},
    {"NamedPipeAsACLibrary",
     "function main() local f, err, where = package.loadlib(FIFO, '*') error(err .. ', ' .. where) end",
     Stage::Run, ScriptStatus::RuntimeError,
     "not a regular file (a script does not open pipes or devices), open"},
    // Each place of a search is looked at; the list of those tried grows past what a C function may keep
    // on Lua's stack.
    {"SearchThroughAMillionPlaces",
     "function main() package.path = string.rep('/n/?;', 1 << 21) package.cpath = '' require('x') end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit", ScriptStatus::Ok, 128 * kMiB},
    {"SearchThroughAThousandPlaces",
     "function main() package.path = string.rep('/nowhere/?;', 1000) package.cpath = '' require('x') end",
     Stage::Run, ScriptStatus::RuntimeError, "module 'x' not found"},
    {"SetupvalueOfAGmatchIterator",
     "function main() local it = string.gmatch(string.rep('a', 100), 'a') debug.setupvalue(it, 1, 'b') "
     "collectgarbage() it() end",
     Stage::Run, ScriptStatus::RuntimeError, "cannot reach the upvalues of a C function (debug.setupvalue)"},
    {"SetupvalueOfAGmatchState",
     "function main() local it = string.gmatch('abc', '.') debug.setupvalue(it, 3, {}) it() end", Stage::Run,
     ScriptStatus::RuntimeError, "(debug.setupvalue)"},
    {"SetupvalueOfAWrappedCoroutine",
     "function main() local f = coroutine.wrap(function() end) debug.setupvalue(f, 1, 42) f() end",
     Stage::Run, ScriptStatus::RuntimeError, "(debug.setupvalue)"},
    {"SetupvalueOfALinesIterator",
     "function main() local it = io.lines(PLAIN) debug.setupvalue(it, 1, 'x') it() end", Stage::Run,
     ScriptStatus::RuntimeError, "(debug.setupvalue)"},
    {"GetupvalueOfTheOpenGuard",
     "function main() local _, open = debug.getupvalue(io.open, 1) open(FIFO) end", Stage::Run,
     ScriptStatus::RuntimeError, "cannot reach the upvalues of a C function (debug.getupvalue)"},
    {"UpvalueidOfAnIterator", "function main() debug.upvalueid(string.gmatch('a', 'a'), 1) end", Stage::Run,
     ScriptStatus::RuntimeError, "(debug.upvalueid)"},
    {"UpvaluejoinWithTheOpenGuard",
     "function main() local x local function f() return x end debug.upvaluejoin(f, 1, io.open, 1) "
     "f()(FIFO) end",
     Stage::Run, ScriptStatus::RuntimeError, "(debug.upvaluejoin)"},
    // The subject of string.gsub set to another string from the replacement function, and the first
    // collected, while gsub still reads it.
    {"SetlocalOfAGsubCall",
     "function main() local n, set = 0 string.gsub(string.rep('ab', 5000), 'a', function() n = n + 1 "
     "if n == 2 then set = debug.setlocal(2, 1, 'q') collectgarbage() end end) "
     "error('setlocal gave ' .. tostring(set)) end",
     Stage::Run, ScriptStatus::RuntimeError, "setlocal gave nil"},
    // Level 2 is the editor's own call of main.
    {"GetlocalOfTheEditorsCall",
     "function main() error('getlocal gave ' .. tostring(debug.getlocal(2, 1))) end", Stage::Run,
     ScriptStatus::RuntimeError, "getlocal gave nil"},
    {"MoveOfAHugeRange", "function main() table.move({}, 1, 2^50, 1, {}) end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"MoveOfAHugeRangeWithinOneTable", "function main() table.move({}, 1, 2^50, 2) end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"InsertBelowAHugeLength",
     "function main() local t = setmetatable({}, {__len = function() return math.maxinteger - 1 end}) "
     "table.insert(t, 1, 0) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"RemoveBelowAHugeLength",
     "function main() local t = setmetatable({}, {__len = function() return math.maxinteger - 1 end}) "
     "table.remove(t, 1) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    // The largest length sort takes, with an order function of C that never says "less".
    {"SortOfAHugeLength",
     "function main() table.sort(setmetatable({}, {__len = function() return 2^31 - 2 end}), "
     "coroutine.isyieldable) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"SortOfALengthTooLarge",
     "function main() table.sort(setmetatable({}, {__len = function() return 2^31 end})) end", Stage::Run,
     ScriptStatus::RuntimeError, "array too big"},
    // Each element is "0" from an __index of C: the text grows by a byte a step.
    {"ConcatOfAHugeLength",
     "function main() table.concat(setmetatable({}, {__len = function() return 2^40 end, __index = rawlen})) "
     "end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit", ScriptStatus::Ok, 256 * kMiB},
    // Each conversion is a call of strftime.
    {"DateOfAHugeFormat", "function main() os.date(string.rep('%Y', 1 << 22)) end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit", ScriptStatus::Ok, 64 * kMiB},
    {"LoadFromAReaderOfCThatNeverEnds", "function main() load(collectgarbage) end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"LoadFromAReaderOfCCaughtAgainAndAgain", "function main() while true do pcall(load, os.clock) end end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"FindBacktrackingForEver",
     "function main() string.find(string.rep('a', 3000), string.rep('a*', 20) .. 'b') end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"MatchBacktrackingForEver",
     "function main() ('x' .. string.rep('a', 3000)):match('.-.-.-.-.-.-.-.-b') end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"GmatchBacktrackingForEver",
     "function main() for w in string.gmatch(string.rep('a', 3000), '(a*)(a*)(a*)(a*)(a*)b') do end end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"GsubBacktrackingForEver",
     "function main() string.gsub(string.rep('a', 3000), '(a-)(a-)(a-)(a-)(a-)b', '') end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"PlainFindThroughALongString",
     "function main() string.find(string.rep('a', 1 << 21), string.rep('a', 1 << 20) .. 'b', 1, true) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"BalancedSearchThatNeverCloses", "function main() string.find(string.rep('(', 1 << 20), '%b()') end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"EndlessLoop", "function main() local n = 0 while true do n = n + 1 end end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    // Message handlers of xpcall: Lua calls one for the time-limit error inside the budget's hook, where no
    // hook runs. A handler that loops, recurses or fails again and again ends in the time limit, whether
    // the time ran out in the protected function or in the handler, at the top level too, in a coroutine,
    // and for a handler of C that runs the script's code (here through the strings' __tostring).
    {"HandlerThatNeverEnds", "function main() xpcall(error, function() while true do end end) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatNeverEndsAfterAnEndlessLoop",
     "function main() xpcall(function() while true do end end, function() while true do end end) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    // Twenty seconds of the processor's time, longer than the watchdog waits.
    {"HandlerThatRunsSlowly",
     "local function slow(m) local t = os.clock() while os.clock() - t < 20 do end return m end\n"
     "function main() xpcall(function() while true do end end, slow) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatRecursesForEver",
     "local function h(m) return h(m) end\nfunction main() xpcall(function() while true do end end, h) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatOverflowsItsStackAgainAndAgain",
     "local function h(m) return 1 + h(m) end\nfunction main() while true do xpcall(error, h) end end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatFailsAgainAndAgain",
     "local function h(m) for i = 1, 1000000 do end error(m, 0) end\nfunction main() xpcall(error, h) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatNeverEndsAtTheTopLevel",
     "xpcall(function() while true do end end, function() while true do end end)\nfunction main() end",
     Stage::Load, ScriptStatus::RuntimeError, "time limit"},
    {"HandlersOfNestedXpcallsThatNeverEnd",
     "local function endless() while true do end end\n"
     "function main() xpcall(function() xpcall(endless, endless) end, endless) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerThatNeverEndsInACoroutine",
     "local function endless() while true do end end\n"
     "function main() coroutine.wrap(function() xpcall(endless, endless) end)() end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"HandlerOfCThatRunsTheScript",
     "function main() getmetatable('').__tostring = function() while true do end end "
     "xpcall(function() while true do end end, tostring) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    // The editor's own call of "main", and of the top level, is the function at level 2: a script that
    // calls it, with anything, at any time, gets an error.
    {"CallOfTheEditorsCallOfMain", "function main() debug.getinfo(2, 'f').func() end", Stage::Run,
     ScriptStatus::RuntimeError, "a slide script cannot call the editor's own functions"},
    {"CallOfTheEditorsCallWithAFile", "function main() debug.getinfo(2, 'f').func(io.stdout) end", Stage::Run,
     ScriptStatus::RuntimeError, "cannot call the editor's own functions"},
    {"CallOfTheEditorsCallFromACoroutine",
     "function main() local call = debug.getinfo(2, 'f').func "
     "error(select(2, coroutine.resume(coroutine.create(call), 1, 2))) end",
     Stage::Run, ScriptStatus::RuntimeError, "cannot call the editor's own functions"},
    {"CallOfTheEditorsLoaderAtTopLevel", "debug.getinfo(2, 'f').func()\nfunction main() end", Stage::Load,
     ScriptStatus::RuntimeError, "cannot call the editor's own functions"},
    {"CallOfTheEditorsLoaderKeptForMain",
     "local load = debug.getinfo(2, 'f').func\nfunction main() load(main) end", Stage::Run,
     ScriptStatus::RuntimeError, "cannot call the editor's own functions"},
    {"CallOfTheEditorsCallByAFinalizerAtClose",
     "function main() local call = debug.getinfo(2, 'f').func "
     "keep = setmetatable({}, {__gc = function() call(io.stdout) end}) end",
     Stage::Close, ScriptStatus::Ok, nullptr},
    // What the io library keeps in the registry, replaced; a light user data handed over as a file.
    {"DefaultInputReplacedByATable", "function main() debug.getregistry()._IO_input = {} io.read() end",
     Stage::Run, ScriptStatus::RuntimeError, "standard input file is not a file but a table"},
    {"DefaultOutputReplacedByANumber", "function main() debug.getregistry()._IO_output = 5 io.write('x') end",
     Stage::Run, ScriptStatus::RuntimeError, "standard output file is not a file but a number"},
    {"DefaultOutputReplacedThenFlushed",
     "function main() debug.getregistry()._IO_output = 'x' io.flush() end", Stage::Run,
     ScriptStatus::RuntimeError, "standard output file is not a file but a string"},
    {"DefaultInputReplacedByALightFile",
     "function main() debug.getregistry()._IO_input = LIGHT_FILE() for l in io.lines() do end end",
     Stage::Run, ScriptStatus::RuntimeError, "standard input file is not a file but a light userdata"},
    {"DefaultOutputReplacedByALightFileThenClosed",
     "function main() debug.getregistry()._IO_output = LIGHT_FILE() io.close() end", Stage::Run,
     ScriptStatus::RuntimeError, "standard output file is not a file but a light userdata"},
    {"FileMetatableReplacedByANumber", "function main() debug.getregistry()['FILE*'] = 1 io.tmpfile() end",
     Stage::Run, ScriptStatus::RuntimeError, "the io library's file metatable is not a table but a number"},
    {"FileMetatableReplacedBeforeAnOpen",
     "function main() debug.getregistry()['FILE*'] = 'x' io.open(PLAIN) end", Stage::Run,
     ScriptStatus::RuntimeError, "file metatable is not a table but a string"},
    {"FileMetatableReplacedBeforeLines",
     "function main() debug.getregistry()['FILE*'] = true for l in io.lines(PLAIN) do end end", Stage::Run,
     ScriptStatus::RuntimeError, "file metatable is not a table but a boolean"},
    {"LightFileWritten", "function main() LIGHT_FILE():write('x') end", Stage::Run,
     ScriptStatus::RuntimeError, "FILE* expected, got light userdata"},
    {"LightFileReadByLines", "function main() for l in LIGHT_FILE():lines() do end end", Stage::Run,
     ScriptStatus::RuntimeError, "FILE* expected, got light userdata"},
    {"LightFileClosed", "function main() io.close(LIGHT_FILE()) end", Stage::Run, ScriptStatus::RuntimeError,
     "FILE* expected, got light userdata"},
    {"LightFileMadeTheInput", "function main() io.input(LIGHT_FILE()) end", Stage::Run,
     ScriptStatus::RuntimeError, "FILE* expected, got light userdata"},
    {"LightFileAsText", "function main() tostring(LIGHT_FILE()) end", Stage::Run, ScriptStatus::RuntimeError,
     "FILE* expected, got light userdata"},
    {"LightFileFinalized", "function main() getmetatable(io.stdout).__gc(LIGHT_FILE()) end", Stage::Run,
     ScriptStatus::RuntimeError, "FILE* expected, got light userdata"},
    {"LightFileAsksItsType", "function main() error('type ' .. tostring(io.type(LIGHT_FILE()))) end",
     Stage::Run, ScriptStatus::RuntimeError, "type nil"},
    // The table of finalizers is out of reach: whatever the registry holds, setmetatable goes on.
    {"RegistryEmptiedBeforeAFinalizer",
     "function main() local r = debug.getregistry() for k in pairs(r) do if type(k) == 'userdata' then "
     "r[k] = 1 end end setmetatable({}, {__gc = function() end}) collectgarbage() error('went on') end",
     Stage::Run, ScriptStatus::RuntimeError, "went on"},
    // The stack outgrows the test budget's memory before Lua's own limit, or the time runs out first.
    {"DeepRecursion", "local function f(n) return 1 + f(n + 1) end\nfunction main() f(1) end", Stage::Run,
     ScriptStatus::MemoryError, "not enough memory|time limit", ScriptStatus::RuntimeError},
    {"DeepRecursionThroughC",
     "local function f() return select(2, pcall(f)) end\nfunction main() error(f()) end", Stage::Run,
     ScriptStatus::RuntimeError, "stack overflow"},
    {"DeepRecursionOfAMetamethod",
     "function main() local t = setmetatable({}, {__index = function(t, k) return t[k .. 'x'] end}) "
     "return t.a end",
     Stage::Run, ScriptStatus::RuntimeError, "overflow"},
};

// On the first line of every script, with FIFO and PLAIN.
constexpr std::string_view kLightFile =
    "function LIGHT_FILE() local up local light = debug.upvalueid(function() return up end, 1) "
    "debug.setmetatable(light, getmetatable(io.stdout)) return light end";

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileScript : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileScript, EndsInAnErrorWithinTheBudgetAndTheRunnerGoesOn) {
    const auto& c = GetParam();
    // Scripts that are to run out of time, also in a finalizer at close, get a short one; every other
    // case must end by what the script does, not by the clock of a busy machine.
    const bool outOfTime =
        c.stage == Stage::Close ||
        (c.message != nullptr && std::string_view(c.message).find("time limit") != std::string_view::npos);
    ScriptBudget budget = outOfTime ? ShortBudget() : TestBudget();
    if (c.memoryBytes != 0) {
        budget.memoryBytes = c.memoryBytes;
    }
    Watchdog watchdog(WatchdogLimit(budget));
    InputThatNeverEnds input;
    ScriptFiles files;
    const std::string fifo = (files.Dir().path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = files.Dir().Write("plain.txt", "one\ntwo\nthree\n").string();
    CurrentFolder folder(files.Dir().path());
    ASSERT_EQ(::mkfifo("42", 0600), 0);

    SlideScriptRunner runner(budget);
    const auto loaded = files.Load(runner, "FIFO = '" + fifo + "' PLAIN = '" + plain + "' " +
                                               std::string(kLightFile) + "\n" + std::string(c.script));
    std::vector<SlideElement> elements{{0, 1, 0}};
    const auto run = runner.Run({}, 0.0, elements);
    const auto& result = c.stage == Stage::Load ? loaded : run;
    if (c.stage != Stage::Load) {
        ASSERT_TRUE(loaded.Ok()) << Narrow(ScriptErrorText(loaded));
    }
    EXPECT_TRUE(result.status == c.status || (c.orStatus != ScriptStatus::Ok && result.status == c.orStatus))
        << Narrow(ScriptErrorText(result));
    if (c.message != nullptr) {
        EXPECT_TRUE(HasOneOf(Narrow(result.message), c.message)) << Narrow(result.message);
    }
    EXPECT_TRUE(elements.empty());

    // Closing the state runs what finalizers are left, within a budget of their own; their errors are
    // dropped. Then the same runner runs a sound script.
    runner.Close();
    ASSERT_TRUE(
        files.Load(runner, "function main() g_Elements[1] = {x = 1, width = 2, tick = 0} end", "good.lua")
            .Ok());
    ASSERT_TRUE(runner.Run({}, 0.0, elements).Ok());
    EXPECT_EQ(elements, (std::vector<SlideElement>{{1, 2, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScript, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuardedLibraries, KeepTheirResultsForOrdinaryUse) {
    Watchdog watchdog(WatchdogLimit(TestBudget()));
    ScriptFiles files;
    const std::string plain = (files.Dir().path() / "plain.txt").string();
    SlideScriptRunner runner(TestBudget());
    // Each check ends the run with the name of the first that fails.
    const std::string script = "PLAIN = '" + plain + R"lua('
local function check(name, ok) if not ok then error('failed: ' .. name, 0) end end
function main()
  check('rep', string.rep('ab', 3) == 'ababab')
  check('rep with a separator', string.rep('ab', 3, ', ') == 'ab, ab, ab')
  check('rep once', ('x'):rep(1, '-') == 'x')
  check('rep none', string.rep('x', 0) == '' and string.rep('x', -5, 'y') == '')
  check('rep of separators', string.rep('', 4, 'ab') == 'ababab')
  check('rep long', #string.rep('0123456789', 300000) == 3000000)
  check('rep bad count', not pcall(string.rep, 'x', 1.5))
  check('rep type', select(2, pcall(string.rep)) == "bad argument #1 to 'string.rep' (string expected, got no value)")
  local f = assert(io.open(PLAIN, 'w')) f:write('return 5\n--two\n') f:close()
  local lines = {} for l in io.lines(PLAIN) do lines[#lines + 1] = l end
  check('lines of a file', #lines == 2 and lines[2] == '--two')
  check('loadfile of a file', loadfile(PLAIN)() == 5 and dofile(PLAIN) == 5)
  io.input(PLAIN) check('input of a file', io.read('l') == 'return 5') io.input():close()
  check('write to stdout', io.write('') == io.stdout)
  check('searchpath finds a file', package.searchpath('plain', (PLAIN:gsub('plain%.txt$', '?.txt'))) == PLAIN)
  local up, other = 1, 9
  local function getUp() return up end
  local function getOther() return other end
  check('getupvalue of Lua', debug.getupvalue(getUp, 1) == 'up' and select(2, debug.getupvalue(getUp, 1)) == 1)
  check('setupvalue of Lua', debug.setupvalue(getUp, 1, 5) == 'up' and getUp() == 5)
  check('upvalue beyond', debug.getupvalue(getUp, 2) == nil and debug.setupvalue(getUp, 2, 0) == nil)
  check('upvalueid of Lua', debug.upvalueid(getUp, 1) ~= debug.upvalueid(getOther, 1))
  debug.upvaluejoin(getUp, 1, getOther, 1)
  check('upvaluejoin of Lua', getUp() == 9 and debug.upvalueid(getUp, 1) == debug.upvalueid(getOther, 1))
  check('upvalueid beyond', select(2, pcall(debug.upvalueid, getUp, 5)):find('invalid upvalue index') ~= nil)
  check('getupvalue type', select(2, pcall(debug.getupvalue, 1, 1)):find('function expected') ~= nil)
  local order = {}
  local mt = {__gc = function(o) order[#order + 1] = o.n end}
  for i = 1, 3 do setmetatable({n = i}, mt) end
  collectgarbage() collectgarbage()
  table.sort(order)
  check('finalizers run', #order == 3 and order[1] == 1 and order[3] == 3)
  check('setmetatable answers', getmetatable(setmetatable({}, mt)) == mt)
  check('protected', not pcall(setmetatable, setmetatable({}, {__metatable = 1}), {}))
  check('setmetatable type',
        select(2, pcall(setmetatable, {}, 1)) == "bad argument #2 to 'setmetatable' (nil or table expected)")
  local failing = setmetatable({}, {__gc = function() error('in finalizer') end})
  failing = nil
  local ok, err = pcall(function() collectgarbage() end)
  check('finalizer errors stay errors', not ok and tostring(err):find('in finalizer') ~= nil)
  g_Elements[1] = {x = 0, width = 1, tick = 7}
end
)lua";
    ASSERT_TRUE(files.Load(runner, script).Ok());
    std::vector<SlideElement> elements;
    const auto result = runner.Run({}, 0.0, elements);
    ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
    EXPECT_EQ(elements, (std::vector<SlideElement>{{0, 1, 7}}));
}

// Each open state keeps its empty standard input in memory: many curved slides, each with a state of
// its own, hold no file descriptor each.
TEST(GuardedLibraries, AStateHoldsNoFileDescriptor) {
    const auto openFiles = [] {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            ++count;
        }
        return count;
    };
    ScriptFiles files;
    const auto path = files.Write("script.lua", "function main() end");
    const size_t before = openFiles();
    std::vector<std::unique_ptr<SlideScriptRunner>> runners;
    for (int i = 0; i < 20; ++i) {
        runners.push_back(std::make_unique<SlideScriptRunner>(TestBudget()));
        ASSERT_TRUE(runners.back()->LoadFile(path).Ok());
    }
    EXPECT_EQ(openFiles(), before);
}

} // namespace
