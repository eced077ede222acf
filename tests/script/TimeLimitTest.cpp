// Scripts whose time goes where no instruction runs for the budget's hook to see: single calls of library
// functions that each run long, and chunks whose parse costs far more than their length. Run through the
// editor's runner with the editor's budget, each ends at its time limit, and within half the limit more:
// the longest step between two looks at the clock is one such call, or the parse of one small piece,
// which takes a small part of that margin (unguarded, these scripts ran five to thirty times the limit).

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
    ASSERT_TRUE(files.Load(runner, "CHAIN = '" + chainFile + "'\n" + std::string(c.script)).Ok());

    std::vector<SlideElement> elements;
    const auto started = std::chrono::steady_clock::now();
    const ScriptRunResult result = runner.Run({}, 0.0, elements);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result.status, ScriptStatus::RuntimeError) << Narrow(ScriptErrorText(result));
    EXPECT_NE(Narrow(result.message).find("time limit"), std::string::npos) << Narrow(result.message);
    EXPECT_LE(took, budget.time * 3 / 2)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLimit, ::testing::ValuesIn(kTimeLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
