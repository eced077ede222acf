// A script's error value as the error box gets it: bounded in characters and lines however long the value
// is, and cut where a character ends.

#include "script/ScriptRunResult.h"
#include "script/SlideScriptRunner.h"
#include "tests/script/ScriptTestSupport.h"

#include <string>
#include <vector>

namespace {

// Joins count copies of piece; this version and Repeat16 build matching UTF-8 inputs and UTF-16
// expectations.
std::string Repeat(const std::string& piece, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

std::u16string Repeat16(const std::u16string& piece, size_t count) {
    std::u16string out;
    for (size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

TEST(BoundedErrorMessage, KeepsTheStartWithinItsCharactersAndLines) {
    // Both limits are counted on the UTF-16 result, and text past either is cut with U+2026
    // appended.
    const size_t chars = kMaxErrorMessageChars;
    const size_t lines = kMaxErrorMessageLines;
    // With one line too many, the message keeps kMaxErrorMessageLines lines and drops the last
    // kept line's '\n' before the ellipsis; with CR LF only the '\n' goes, so '\r' stays. U+2028
    // and U+2029 break lines too. A surrogate pair that would cross the limit is dropped whole.
    // Each invalid byte becomes one U+FFFD, so "a\xff\xfe" uses 3 of the characters.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"short", "boom", u"boom"},
        {"empty", "", u""},
        {"just the characters", std::string(chars, 'x'), std::u16string(chars, u'x')},
        {"one character more", std::string(chars + 1, 'x'), std::u16string(chars, u'x') + u"\u2026"},
        {"megabytes", std::string(size_t{4} << 20, 'x'), std::u16string(chars, u'x') + u"\u2026"},
        {"just the lines", Repeat("a\n", lines - 1) + "a", Repeat16(u"a\n", lines - 1) + u"a"},
        {"one line more", Repeat("a\n", lines) + "a", Repeat16(u"a\n", lines - 1) + u"a\u2026"},
        {"lines of CR LF", Repeat("a\r\n", lines) + "a", Repeat16(u"a\r\n", lines - 1) + u"a\r\u2026"},
        {"empty lines", std::string(100000, '\n'), std::u16string(lines - 1, u'\n') + u"\u2026"},
        {"line and paragraph separators", Repeat("a\u2028b\u2029", lines),
         Repeat16(u"a\u2028b\u2029", (lines - 1) / 2) + u"a\u2028b\u2026"},
        {"wide characters", Repeat("\u66f2", chars + 10), Repeat16(u"\u66f2", chars) + u"\u2026"},
        {"a pair of surrogates across the end", std::string(chars - 1, 'x') + "\U0001F600",
         std::u16string(chars - 1, u'x') + u"\u2026"},
        {"a pair of surrogates just inside", std::string(chars - 2, 'x') + "\U0001F600y",
         std::u16string(chars - 2, u'x') + u"\U0001F600\u2026"},
        {"invalid bytes", "a\xff\xfe" + std::string(chars, 'b'),
         u"a\ufffd\ufffd" + std::u16string(chars - 3, u'b') + u"\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoundedErrorMessage(c.utf8), c.expected);
    }
}

// Through the runner: what the error box gets of a huge error value.
TEST(BoundedErrorMessage, IsWhatTheRunnerReports) {
    // Room for a value of 20 MiB.
    ScriptBudget budget = TestBudget();
    // The cap of 64 MiB lets string.rep build the 20 MiB value, so the cut is what gets checked
    // and not a memory error.
    budget.memoryBytes = size_t{64} << 20;
    Watchdog watchdog(WatchdogLimit(budget));
    ScriptFiles files;
    SlideScriptRunner runner(budget);
    // Level 0 in error passes the value on without a position prefix, so the messages compare
    // exactly.
    ASSERT_TRUE(files
                    .Load(runner, R"(
function main()
  if kind == 1 then error(string.rep('x', 20 * 1024 * 1024), 0) end
  if kind == 2 then error(string.rep('line\n', 100000), 0) end
  if kind == 3 then error('before\0after', 0) end
end
)")
                    .Ok());
    const struct {
        int64_t kind;
        std::u16string message;
    } cases[] = {
        {1, std::u16string(kMaxErrorMessageChars, u'x') + u"\u2026"},
        {2, Repeat16(u"line\n", kMaxErrorMessageLines - 1) + u"line\u2026"},
        // The text up to a zero byte, as the error value reads as a C string.
        {3, u"before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<SlideElement> elements;
        // kind is set as a global for this run and picks which error main raises.
        const ScriptRunResult result = runner.Run({{"kind", c.kind}}, 0.0, elements);
        EXPECT_EQ(result.status, ScriptStatus::RuntimeError);
        EXPECT_EQ(result.message, c.message);
        // ScriptErrorText puts "Runtime error." and CR LF before the bounded message.
        EXPECT_EQ(ScriptErrorText(result), u"Runtime error.\r\n" + c.message);
    }
}

} // namespace
