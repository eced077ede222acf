// Scripts whose time goes where no instruction runs for the budget's hook to see: single calls of library
// functions that each run long, chunks whose parse costs far more than their length, and message
// handlers of xpcall, which Lua calls for the time-limit error inside the budget's hook, where no hook
// runs. Run through the editor's runner with the editor's budget, each ends at its time limit, and its
// run costs the thread no more than half the limit more: the longest step between two looks at the clock
// is one such call, or the parse of one small piece, which takes a small part of that margin (unguarded,
// these scripts ran five to thirty times the limit, or for ever). The cost is the thread's processor
// time, which a busy machine does not stretch as it stretches the time that passes.

#include "script/SlideScriptRunner.h"
#include "tests/script/ScriptTestSupport.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TimeLimitCase {
    const char* name;
    std::string_view script; // CHAIN names a file that holds a chunk costly to parse
    bool atLoad = false;     // the top level runs out of time, as the script is loaded
};

const TimeLimitCase kTimeLimitCases[] = {
    {"Utf8LenOfMegabytesInALoop",
     "function main() local s = string.rep('a', 1 << 24) while true do utf8.len(s) end end"},
    {"UpperOfMegabytesInALoop",
     "function main() local s = string.rep('a', 1 << 24) while true do s:upper() end end"},
    {"FullCollectionsOfManyTablesInALoop", "function main() local t = {} for i = 1, 500000 do t[i] = {} end "
                                           "while true do collectgarbage() end end"},
    // A chain of "or" costs the square of its length to parse.
    {"LoadOfAChainOfOrs", "function main() load('local x return ' .. ('x or '):rep(100000) .. 'x') end"},
    {"LoadOfAChainOfOrsFromOneReaderPiece",
     "function main() local s = 'local x return ' .. ('x or '):rep(100000) .. 'x' "
     "load(function() local p = s s = nil return p end) end"},
    {"LoadfileOfAChainOfOrs", "function main() loadfile(CHAIN) end"},
    // A format of many conversions that each take long (the digits of the largest number), started a
    // little before the time is up: in one call of Lua's own it ran about one and a half seconds more.
    {"FormatOfManyLongConversionsLateInTheRun",
     "function main() local n = {} for i = 1, 180000 do n[i] = 1.7976931348623157e308 end "
     "local f = ('%.99e'):rep(#n) local t = os.clock() while os.clock() - t < 1.7 do end "
     "string.format(f, table.unpack(n)) end"},
    // Message handlers: endless, slow, or raising their own error so that Lua calls them again, for an
    // error of the script or for the time limit; and at the top level.
    {"HandlerThatNeverEnds", "function main() xpcall(error, function() while true do end end) end"},
    {"HandlerThatNeverEndsAfterAnEndlessLoop",
     "function main() xpcall(function() while true do end end, function() while true do end end) end"},
    // The slow handler runs for eight seconds of the processor's time, then gives back the message.
    {"SlowHandler",
     "local function slow(m) local t = os.clock() while os.clock() - t < 8 do end return m end\n"
     "function main() xpcall(error, slow) end"},
    {"SlowHandlerAfterAnEndlessLoop",
     "local function slow(m) local t = os.clock() while os.clock() - t < 8 do end return m end\n"
     "function main() xpcall(function() while true do end end, slow) end"},
    {"HandlerThatFailsAgainAndAgain",
     "local function h(m) local t = os.clock() while os.clock() - t < 0.1 do end error(m, 0) end\n"
     "function main() xpcall(error, h) end"},
    {"HandlerAtTheTopLevel",
     "xpcall(function() while true do end end, function() while true do end end)\n"
     "function main() end",
     true},
};

void PrintTo(const TimeLimitCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeLimit : public ::testing::TestWithParam<TimeLimitCase> {};

TEST_P(TimeLimit, EndsWithinHalfTheLimitMore) {
    const auto& c = GetParam();
    const ScriptBudget budget; // the editor's
    Watchdog watchdog(WatchdogLimit(budget));
    ScriptFiles files;
    std::string chain = "local x return ";
    for (int i = 0; i < 100000; ++i) {
        chain += "x or ";
    }
    const std::string chainFile = Narrow(files.Write("chain.lua", chain + "x"));
    SlideScriptRunner runner(budget);
    const std::string script = "CHAIN = '" + chainFile + "'\n" + std::string(c.script);

    std::vector<SlideElement> elements;
    auto started = ThreadCpuTime();
    ScriptRunResult result = files.Load(runner, script);
    if (!c.atLoad) {
        ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
        started = ThreadCpuTime();
        result = runner.Run({}, 0.0, elements);
    }
    const auto took = ThreadCpuTime() - started;

    EXPECT_EQ(result.status, ScriptStatus::RuntimeError) << Narrow(ScriptErrorText(result));
    EXPECT_NE(Narrow(result.message).find("time limit"), std::string::npos) << Narrow(result.message);
    EXPECT_LE(took, budget.time * 3 / 2)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms of the processor";
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLimit, ::testing::ValuesIn(kTimeLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
