/*
 * Checks how SlideScriptRunner turns the g_Elements table that main leaves behind into
 * SlideElement values of x, width and tick. The parameterized cases cover dropped, clamped,
 * truncated and converted fields. The remaining tests cover the integer globals and the fresh
 * table set before each call, and adding the base tick before truncation. They also cover globals
 * that live until Close, error texts built from the status text and Lua's message, the text of
 * each status, and ScriptNumberToInt32's mapping of doubles.
 */
#include "script/SlideScriptRunner.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// expected is the whole list after the run, which replaces the list's earlier contents.
struct ReadBackCase {
    const char* name;
    const char* main; // body of main
    std::vector<SlideElement> expected;
};

// The value that NaN, infinities and out-of-range numbers become, which then counts as negative or
// as too small.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Worked examples. Ticks 0, 0, 240, 120, 480 keep 0, 240, 480, because each kept tick must be
// above the last one. x -3 with width 20 gives 0 and 16, and x 12 with width 5 gives width 4, so x
// plus width stays at most 16. A width of 0, or no width, becomes 1. 'soon' reads as tick 0, which
// is not above 16, so that point is dropped. A NaN x becomes kMin and is clamped to 0.
const ReadBackCase kReadBackCases[] = {
    {"NoPointsGiveAnEmptyList", "", {}},
    {"TicksMustRise",
     "for _, t in ipairs{0, 0, 240, 120, 480} do g_Elements[#g_Elements + 1] = {x = 1, width = 2, tick = t} "
     "end",
     {{1, 2, 0}, {1, 2, 240}, {1, 2, 480}}},
    {"NegativeTicksAreDropped",
     "g_Elements = {{x = 0, width = 1, tick = -1}, {x = 1, width = 1, tick = 5}, {x = 2, width = 1, tick = "
     "-9}}",
     {{1, 1, 5}}},
    {"LanesAndWidthsAreClamped",
     "g_Elements = {{x = -3, width = 20, tick = 0}, {x = 15.9, width = 4, tick = 1}, {x = 7, width = 0, tick "
     "= 2},"
     " {x = 7, tick = 3}, {x = 12, width = 4, tick = 4}, {x = 12, width = 5, tick = 5}}",
     {{0, 16, 0}, {15, 1, 1}, {7, 1, 2}, {7, 1, 3}, {12, 4, 4}, {12, 4, 5}}},
    {"FractionsAreCutTowardZero",
     "g_Elements = {{x = 2.9, width = 3.99, tick = -0.5}, {x = -0.9, width = 1, tick = 10.7}}",
     {{2, 3, 0}, {0, 1, 10}}},
    {"NumericStringsCountAsNumbers",
     "g_Elements = {{x = '3', width = ' 2 ', tick = '0x10'}, {x = 1, width = 1, tick = 'soon'},"
     " {x = 1, width = 1, tick = '240'}}",
     {{3, 2, 16}, {1, 1, 240}}},
    {"ANonNumericTickIsZeroSoOnlyFirst",
     "g_Elements = {{x = 1, width = 1, tick = 'now'}, {x = 2, width = 1, tick = true}}",
     {{1, 1, 0}}},
    {"OtherValuesReadAsZero", "g_Elements = {{x = {}, width = false, tick = 0}}", {{0, 1, 0}}},
    {"NaNIsTheMostNegativeInt32",
     "local nan = 0/0 g_Elements = {{x = nan, width = nan, tick = 0}, {x = 3, width = 2, tick = nan},"
     " {x = 4, width = 1, tick = 7}}",
     {{0, 1, 0}, {4, 1, 7}}},
    {"NumbersBeyondInt32AreTheMostNegativeInt32",
     "g_Elements = {{x = 1e10, width = 1e10, tick = 0}, {x = 5, width = 2, tick = 1e10},"
     " {x = -1e10, width = -1e10, tick = 1}, {x = 1 << 62, width = 3, tick = 2}, {x = 1, width = 1, tick = "
     "2^31},"
     " {x = 1, width = 1, tick = 2^31 - 1}}",
     {{0, 1, 0}, {0, 1, 1}, {0, 3, 2}, {1, 1, 2147483647}}},
    {"AReplacedTableIsRead",
     "g_Elements = {{x = 9, width = 2, tick = 0}, {x = 8, width = 2, tick = 480}}",
     {{9, 2, 0}, {8, 2, 480}}},
    {"PointsThatAreNoTablesAreSkipped",
     "g_Elements = {1, 'two', {x = 3, width = 1, tick = 0}, true, function() end, {x = 4, width = 1, tick = "
     "9}}",
     {{3, 1, 0}, {4, 1, 9}}},
    {"FieldsComeThroughMetatables",
     "g_Elements[1] = setmetatable({}, {__index = function(_, k) return ({x = 6, width = 3, tick = 0})[k] "
     "end})",
     {{6, 3, 0}}},
};

void PrintTo(const ReadBackCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadBackTest : public ::testing::TestWithParam<ReadBackCase> {};

// The list starts with one element, so an empty expected result shows the list is replaced, not
// appended to.
TEST_P(ReadBackTest, KeepsRisingPointsInsideTheField) {
    const auto& c = GetParam();
    ScriptFiles files;
    SlideScriptRunner runner(TestBudget());
    // Each case's text becomes the body of main, on lines of its own.
    ASSERT_TRUE(files.Load(runner, std::string("function main()\n") + c.main + "\nend\n").Ok());
    std::vector<SlideElement> elements{{1, 1, 1}};
    const auto result = runner.Run({}, 0.0, elements);
    ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
    EXPECT_EQ(elements, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackTest, ::testing::ValuesIn(kReadBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The assert on #g_Elements fails on the second call if the table from the first call is handed
// back.
TEST(Runner, SetsIntegerGlobalsAndAFreshTableBeforeEachCall) {
    ScriptFiles files;
    SlideScriptRunner runner(TestBudget());
    ASSERT_TRUE(files
                    .Load(runner, R"(
function main()
  assert(#g_Elements == 0, "g_Elements is not fresh")
  assert(math.type(a) == "integer" and math.type(b) == "integer", "not integers")
  g_Elements[1] = {x = 0, width = 1, tick = a}
  g_Elements[2] = {x = 0, width = 1, tick = b}
end
)")
                    .Ok());
    std::vector<SlideElement> elements;
    for (int64_t a : {10, 20}) {
        // "a" is given twice; its later value, a + 1, is the one main sees.
        const auto result = runner.Run({{"a", a}, {"b", 1000}, {"a", a + 1}}, 0.0, elements);
        ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
        // A name given twice takes its last value.
        EXPECT_EQ(elements, (std::vector<SlideElement>{{0, 1, static_cast<int32_t>(a + 1)}, {0, 1, 1000}}));
    }
}

// With base 1000, -500.5 gives 499.5, which is cut to 499, and -2000 gives -1000, which is
// dropped. Cutting first would give -500, then 500, which equals the next tick and would drop a
// point. With base 2147483640, the same sums are 2147481640, 2147483139 and so on.
TEST(Runner, AddsTheBaseTickInDoublePrecisionBeforeCutting) {
    ScriptFiles files;
    SlideScriptRunner runner(TestBudget());
    ASSERT_TRUE(files
                    .Load(runner, "function main() for _, t in ipairs{-2000, -500.5, -500, 0, 10.5} do "
                                  "g_Elements[#g_Elements + 1] = {x = 0, width = 1, tick = t} end end")
                    .Ok());
    std::vector<SlideElement> elements;
    ASSERT_TRUE(runner.Run({}, 1000.0, elements).Ok());
    EXPECT_EQ(elements, (std::vector<SlideElement>{{0, 1, 499}, {0, 1, 500}, {0, 1, 1000}, {0, 1, 1010}}));
    ASSERT_TRUE(runner.Run({}, 2147483640.0, elements).Ok());
    // 2147483640 + 10.5 is beyond int32 and so dropped like the most negative int32.
    EXPECT_EQ(elements, (std::vector<SlideElement>{
                            {0, 1, 2147481640}, {0, 1, 2147483139}, {0, 1, 2147483140}, {0, 1, 2147483640}}));
}

// "loads" counts runs of the top level and "calls" counts calls of main. A second LoadFile without
// Close keeps loads at 1. Close drops both, so the second round again reads 1 and calls 1 to 3.
TEST(Runner, GlobalsLiveUntilTheStateCloses) {
    ScriptFiles files;
    const auto path = files.Write("count.lua", R"(
loads = (loads or 0) + 1
function main()
  calls = (calls or 0) + 1
  g_Elements[1] = {x = loads, width = 1, tick = calls}
end
)");
    SlideScriptRunner runner(TestBudget());
    std::vector<SlideElement> elements;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(runner.LoadFile(path).Ok());
        // Loading again without closing runs nothing.
        ASSERT_TRUE(runner.LoadFile(path).Ok());
        for (int32_t call = 1; call <= 3; ++call) {
            ASSERT_TRUE(runner.Run({}, 0.0, elements).Ok());
            EXPECT_EQ(elements, (std::vector<SlideElement>{{1, 1, call}}));
        }
        runner.Close();
        EXPECT_FALSE(runner.IsLoaded());
    }
}

// The expected text is the status text, CR LF, then path:line and Lua's message. The point set
// before the error must not come back.
TEST(Runner, ErrorInMainShowsRuntimeErrorAndLuasMessage) {
    ScriptFiles files;
    SlideScriptRunner runner(TestBudget());
    const auto path =
        files.Write("boom.lua", "function main()\n  g_Elements[1] = {x = 0, width = 1, tick = 0}\n"
                                "  error(\"boom\")\nend\n");
    ASSERT_TRUE(runner.LoadFile(path).Ok());
    std::vector<SlideElement> elements;
    const auto result = runner.Run({}, 0.0, elements);
    EXPECT_EQ(result.status, ScriptStatus::RuntimeError);
    EXPECT_EQ(ScriptErrorText(result), u"Runtime error.\r\n" + path + u":3: boom");
    EXPECT_TRUE(elements.empty());
}

TEST(Runner, SyntaxErrorShowsItsLine) {
    ScriptFiles files;
    SlideScriptRunner runner(TestBudget());
    const auto path = files.Write("syntax.lua", "function main()\nend\nlocal = 3\n");
    const auto loaded = runner.LoadFile(path);
    EXPECT_EQ(loaded.status, ScriptStatus::SyntaxError);
    const auto text = Narrow(ScriptErrorText(loaded));
    EXPECT_EQ(text.rfind("Syntax error.\r\n" + Narrow(path) + ":3: ", 0), 0u) << text;
    // Every run reports the same error instead of calling a "main" that was never defined.
    std::vector<SlideElement> elements;
    const auto run = runner.Run({}, 0.0, elements);
    EXPECT_EQ(run.status, ScriptStatus::SyntaxError);
    EXPECT_EQ(run.message, loaded.message);
}

// Ok and GcMetamethodError are the statuses that map to empty text.
TEST(Runner, StatusTexts) {
    const std::pair<ScriptStatus, const char16_t*> texts[] = {
        {ScriptStatus::Ok, u""},
        {ScriptStatus::Yield, u"Can not use yield."},
        {ScriptStatus::RuntimeError, u"Runtime error."},
        {ScriptStatus::SyntaxError, u"Syntax error."},
        {ScriptStatus::MemoryError, u"Memory allocation error."},
        {ScriptStatus::GcMetamethodError, u""},
        {ScriptStatus::HandlerError, u"Message handler error."},
        {ScriptStatus::FileError, u"File io error."},
    };
    for (const auto& [status, text] : texts) {
        EXPECT_EQ(ScriptStatusText(status), text);
    }
}

// Truncates toward zero, so -0.99 gives 0 and 2147483647.9 gives 2147483647. A result outside
// int32 is kMin, as 2147483648.0 and -2147483649.0 show, and so are NaN and both infinities.
// -2147483648.9 truncates to -2147483648, which already equals kMin.
TEST(Runner, ScriptNumbersToInt32) {
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0},
        {-0.99, 0},
        {2147483647.9, 2147483647},
        {2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483647.5, -2147483647},
        {-2147483649.0, kMin},
        {std::numeric_limits<double>::quiet_NaN(), kMin},
        {std::numeric_limits<double>::infinity(), kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ScriptNumberToInt32(value), expected) << value;
    }
}

} // namespace
