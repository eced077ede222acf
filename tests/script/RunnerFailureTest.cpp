/*
 * Drives a SlideScriptRunner through scripts that fail while loading or while running. Each
 * failure is checked for its status, a part of its message, and an emptied element list. The same
 * runner is then closed, loaded with a sound script and run again. Further tests check that every
 * loader takes text chunks and that a run with no script is a file error. A missing path and a
 * script file turned into a pipe or device are file errors too, and a run that broke its budget
 * leaves the next run the whole budget. ScriptFiles writes scripts to a temporary folder and loads
 * them, and the Watchdog bounds each test.
 */
#include "script/SlideScriptCatalogue.h"
#include "script/SlideScriptRunner.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/GuardedFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Writes a binary chunk to a temporary file and gives its name, for the loaders that read files. Put
// after each script, so that line numbers stay those of the case.
constexpr std::string_view kBinaryFile = R"(
function binaryFile()
  local name = os.tmpname()
  local f = assert(io.open(name, "wb"))
  f:write(string.dump(function() return 1 end))
  f:close()
  return name
end
)";

// Load covers errors raised by the top level of the chunk, because Load already runs it. Run
// covers errors raised by calling main.
enum class Stage { Load, Run };

// One parameter of FailureTest; the name doubles as the test's name.
struct FailureCase {
    const char* name;
    std::string_view script;
    Stage stage;
    ScriptStatus status;
    // A part of the message; null: the message is empty.
    const char* message;
};

// Every binary-chunk case must be refused with one message, whichever way the bytes arrive: as the
// file itself, through load (also in mode 'b' or through a reader), loadfile with 'bt', dofile, or
// require through package.path. In LengthFarBeyondThePoints, main returns once its assert passes,
// so only reading back a table whose border lies near 2^40 can run past the time limit. The
// "caught" cases show that pcall cannot hold off the end of the time budget.
const FailureCase kFailureCases[] = {
    {"BinaryChunkFile", "\x1bLuaS\x00\x19\x93\r\n\x1a\nnot really a chunk"sv, Stage::Load,
     ScriptStatus::SyntaxError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughLoad", "function main() error(select(2, load(string.dump(main))), 0) end", Stage::Run,
     ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughLoadInBinaryMode",
     "function main() error(select(2, load(string.dump(main), 'd', 'b')), 0) end", Stage::Run,
     ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughALoadReader",
     "function main() local s = string.dump(main) "
     "error(select(2, load(function() local p = s s = nil return p end)), 0) end",
     Stage::Run, ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughLoadfile",
     "function main() local name = binaryFile() local f, err = loadfile(name, 'bt') os.remove(name) "
     "error(err, 0) end",
     Stage::Run, ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughDofile",
     "function main() local name = binaryFile() local ok, err = pcall(dofile, name) os.remove(name) "
     "error(err, 0) end",
     Stage::Run, ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"BinaryChunkThroughRequire",
     "function main() local name = binaryFile() package.path = name "
     "local ok, err = pcall(require, 'anything') os.remove(name) error(err, 0) end",
     Stage::Run, ScriptStatus::RuntimeError, "attempt to load a binary chunk"},
    {"SyntaxError", "function main()\n  local = 1\nend\n", Stage::Load, ScriptStatus::SyntaxError, ":2:"},
    {"ErrorAtTopLevel", "function main() end\nerror('top level')\n", Stage::Load, ScriptStatus::RuntimeError,
     ":2: top level"},
    {"ErrorInMain", "function main()\n  error('in main')\nend\n", Stage::Run, ScriptStatus::RuntimeError,
     ":2: in main"},
    {"ErrorWithATableValue", "function main() error({}) end", Stage::Run, ScriptStatus::RuntimeError,
     nullptr},
    {"NoMain", "x = 1", Stage::Run, ScriptStatus::RuntimeError, "attempt to call a nil value"},
    {"YieldInMain", "function main() coroutine.yield() end", Stage::Run, ScriptStatus::RuntimeError,
     "attempt to yield"},
    {"ElementsNoTable", "function main() g_Elements = 42 end", Stage::Run, ScriptStatus::RuntimeError,
     "g_Elements is not a table but a number"},
    {"ElementsNil", "function main() g_Elements = nil end", Stage::Run, ScriptStatus::RuntimeError,
     "g_Elements is not a table but a nil"},
    {"PointFieldRaises",
     "function main() g_Elements[1] = setmetatable({}, {__index = function() error('no field') end}) end",
     Stage::Run, ScriptStatus::RuntimeError, "no field"},
    {"EndlessLoopInMain", "function main() while true do end end", Stage::Run, ScriptStatus::RuntimeError,
     "time limit of 300 ms"},
    {"EndlessLoopAtTopLevel", "function main() end\nwhile true do end\n", Stage::Load,
     ScriptStatus::RuntimeError, "time limit of 300 ms"},
    // The time-limit error names the line where the script was.
    {"EndlessLoopNamesItsLine", "function main()\n  local n = 0\n  while true do n = n + 1 end\nend\n",
     Stage::Run, ScriptStatus::RuntimeError, "script.lua:3: the script ran past its time limit"},
    {"LongCallsNameTheLineOfTheCall",
     "function main()\n  local s = string.rep('a', 1 << 20)\n  while true do utf8.len(s) end\nend\n",
     Stage::Run, ScriptStatus::RuntimeError, "script.lua:3: the script ran past its time limit"},
    {"EndlessLoopCatchingItsErrors",
     "function main() while true do pcall(function() while true do end end) end end", Stage::Run,
     ScriptStatus::RuntimeError, "time limit"},
    {"EndlessLoopInCoroutines",
     "function main() while true do coroutine.resume(coroutine.create(function() while true do end end)) end "
     "end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"EndlessLoopWhileReadingPoints",
     "function main() g_Elements[1] = setmetatable({}, {__index = function() while true do end end}) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"LengthFarBeyondThePoints",
     // Present keys 1, 2, 4, 5, 10, 20, ... make the table's border lie near 2^40.
     "function main() local t = g_Elements for _, k in ipairs{1, 2, 4} do t[k] = 0 end "
     "local k = 5 while k < 2^40 do t[k] = 0 k = k * 2 end "
     "assert(rawlen(t) > 1e9, 'border ' .. rawlen(t)) end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
    {"MemoryBombInMain", "function main() local t = {} local i = 0 while true do i = i + 1 t[i] = i end end",
     Stage::Run, ScriptStatus::MemoryError, "not enough memory"},
    {"MemoryBombAtTopLevel", "function main() end\nlocal s = 'x'\nwhile true do s = s .. s end\n",
     Stage::Load, ScriptStatus::MemoryError, "not enough memory"},
    // The string library reports a buffer it cannot get as a run-time error of its own.
    {"HugeString", "function main() local s = string.rep('x', 1 << 28) end", Stage::Run,
     ScriptStatus::RuntimeError, "not enough memory for buffer allocation"},
    {"MemoryBombCaughtAgainAndAgain",
     "function main() while true do pcall(function() local t = {} while true do t[#t + 1] = {} end end) end "
     "end",
     Stage::Run, ScriptStatus::RuntimeError, "time limit"},
};

// Lets gtest name a failing case by its name in place of printing the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

// The runner must fail with the given status and message, empty the output, and stay usable
// afterwards.
TEST_P(FailureTest, EndsWithAnErrorAndTheRunnerGoesOn) {
    const auto& c = GetParam();
    ScriptFiles files;
    // Scripts that are to run out of time get a short one; every other failure must come from the script,
    // not from the clock of a busy machine.
    const bool outOfTime =
        c.message != nullptr && std::string_view(c.message).find("time limit") != std::string_view::npos;
    const ScriptBudget budget = outOfTime ? ShortBudget() : TestBudget();
    // A script the budget fails to stop ends the test program in seconds, not at the driver's timeout.
    Watchdog watchdog(WatchdogLimit(budget));
    SlideScriptRunner runner(budget);
    // kBinaryFile goes after the case's script, so the case keeps its own line numbers, as
    // "script.lua:3:" needs.
    const auto loaded = files.Load(runner, std::string(c.script) + std::string(kBinaryFile));
    // The list starts with one stale element, so the check below shows that a failure clears it
    // rather than leaving it in place.
    std::vector<SlideElement> elements{{0, 1, 0}};
    // The run happens even for load-stage cases, because a failed load must also fail the run.
    const auto run = runner.Run({{"a", 1}}, 0.0, elements);
    const auto& failure = c.stage == Stage::Load ? loaded : run;
    if (c.stage == Stage::Run) {
        // If the load itself failed, a run failure would say nothing about main, so the test stops
        // here.
        ASSERT_TRUE(loaded.Ok()) << Narrow(ScriptErrorText(loaded));
    } else {
        // A failed load fails every run the same way.
        EXPECT_EQ(run.status, loaded.status);
        EXPECT_EQ(run.message, loaded.message);
    }
    EXPECT_EQ(failure.status, c.status) << Narrow(ScriptErrorText(failure));
    if (c.message == nullptr) {
        EXPECT_EQ(failure.message, u"");
    } else {
        EXPECT_NE(Narrow(failure.message).find(c.message), std::string::npos) << Narrow(failure.message);
    }
    // Even PointFieldRaises, which sets one point before it fails, must leave no points behind.
    EXPECT_TRUE(elements.empty());

    // The same runner, closed and loaded anew, runs a sound script.
    runner.Close();
    ASSERT_TRUE(files
                    .Load(runner,
                          "function main() g_Elements = {{x = 1, width = 2, tick = 0}, "
                          "{x = 3, width = 2, tick = 480}} end",
                          "good.lua")
                    .Ok());
    ASSERT_TRUE(runner.Run({}, 0.0, elements).Ok());
    EXPECT_EQ(elements.size(), 2u);
}

// Each instance is named after its case, so a single case can be picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Cases, FailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The loaders add up as 1 from load of a string, plus 2 from a reader that gives its piece once
// and then nil to end the chunk, plus 7 each from loadfile, dofile and require. The expected tick
// is therefore 24.
TEST(Loaders, TextChunksLoadThroughEveryLoader) {
    ScriptFiles files;
    const auto module = Narrow(files.Write("mod.lua", "return {value = 7}"));
    const auto folder = files.Dir().path().string();
    SlideScriptRunner runner(TestBudget());
    ASSERT_TRUE(files
                    .Load(runner, R"(
function main()
  local piece = "return 2"
  local total = load("return 1")() + load(function() local p = piece piece = nil return p end)()
  total = total + loadfile(")" + module +
                                      R"(")().value + dofile(")" + module + R"(").value
  package.path = ")" + folder + R"(/?.lua"
  total = total + require("mod").value
  g_Elements[1] = {x = 0, width = 1, tick = total}
end
)")
                    .Ok());
    std::vector<SlideElement> elements;
    const auto result = runner.Run({}, 0.0, elements);
    ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
    EXPECT_EQ(elements, (std::vector<SlideElement>{{0, 1, 1 + 2 + 7 + 7 + 7}}));
}

// Run before any Load is a file error and still clears the stale element. Close comes between the
// calls, so each load is tried on a runner with nothing loaded.
TEST(Loaders, ARunWithoutALoadedScriptFails) {
    SlideScriptRunner runner(TestBudget());
    std::vector<SlideElement> elements{{0, 1, 0}};
    EXPECT_EQ(runner.Run({}, 0.0, elements).status, ScriptStatus::FileError);
    EXPECT_TRUE(elements.empty());
    // No script and no path are file errors that read nothing (an empty name would read standard input).
    EXPECT_EQ(runner.Load(nullptr).status, ScriptStatus::FileError);
    runner.Close();
    EXPECT_EQ(runner.LoadFile(u"").status, ScriptStatus::FileError);
    runner.Close();
    const auto missing = runner.LoadFile(u"/nonexistent/folder/x.lua");
    EXPECT_EQ(missing.status, ScriptStatus::FileError);
    EXPECT_NE(Narrow(missing.message).find("cannot open"), std::string::npos);
}

// The catalogue read a script at start-up; by the time it runs, its file is something else. The runner
// looks at the file again when it opens it, and a pipe (never waited on) or a device (never read) is a
// file error at once.
TEST(Loaders, AScriptFileReplacedAfterTheCatalogueWasReadIsLookedAtAgain) {
    // The watchdog bounds the test in case opening the pipe blocks the runner.
    Watchdog watchdog(WatchdogLimit(TestBudget()));
    TempDir dir;
    const auto folder = dir.path() / "scripts" / "slide";
    std::filesystem::create_directories(folder);
    for (const char* name : {"pipe.lua", "device.lua"}) {
        std::ofstream(folder / name) << "function main() end\n";
    }
    SlideScriptCatalogue catalogue;
    // The catalogue reads both scripts here, while they are still regular files; the size check
    // confirms it took both.
    LoadScripts(catalogue, dir.path(), u"slide");
    ASSERT_EQ(catalogue.size(), 2U);

    // Each file is swapped after the catalogue was read: pipe.lua becomes a FIFO and device.lua a
    // symbolic link to /dev/zero.
    std::filesystem::remove(folder / "pipe.lua");
    GuardedFifo fifo(folder / "pipe.lua");
    std::filesystem::remove(folder / "device.lua");
    std::filesystem::create_symlink("/dev/zero", folder / "device.lua");
    for (const char16_t* key : {u"pipe", u"device"}) {
        SCOPED_TRACE(Narrow(key));
        SlideScriptRunner runner(TestBudget());
        // The runner loads from the catalogue's entry. It must look at the file again and refuse
        // it, naming it and "not a regular file".
        const ScriptRunResult loaded = runner.Load(&catalogue.at(key));
        EXPECT_EQ(loaded.status, ScriptStatus::FileError);
        EXPECT_NE(Narrow(loaded.message).find(Narrow(key) + ".lua: not a regular file"), std::string::npos)
            << Narrow(loaded.message);
    }
    // The expected message says what Unblocked returning true would mean: the runner waited on the
    // pipe for a writer.
    EXPECT_FALSE(fifo.Unblocked()) << "the runner waited on the pipe for a writer";
}

// The runs use modes 1 (endless loop), 0, 2 (endless allocation), 0. Each mode-0 run follows a
// failed one and must still build all 2000 points within the short budget.
TEST(Budget, LetsASaneScriptUseItsMemoryAndTimeAgain) {
    // A run that fails over its budget leaves the next run its whole budget.
    Watchdog watchdog(WatchdogLimit(ShortBudget()));
    ScriptFiles files;
    SlideScriptRunner runner(ShortBudget());
    ASSERT_TRUE(files
                    .Load(runner, R"(
function main()
  if a == 1 then while true do end end
  if a == 2 then local t = {} while true do t[#t + 1] = {} end end
  local t = {}
  for i = 1, 2000 do t[i] = {x = 0, width = 1, tick = i} end
  g_Elements = t
end
)")
                    .Ok());
    std::vector<SlideElement> elements;
    for (int64_t mode : {1, 0, 2, 0}) {
        const auto result = runner.Run({{"a", mode}}, 0.0, elements);
        if (mode == 0) {
            ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
            EXPECT_EQ(elements.size(), 2000u);
        } else {
            EXPECT_FALSE(result.Ok());
        }
    }
}

} // namespace
