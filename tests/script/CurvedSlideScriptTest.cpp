/*
 * Checks how a curved slide turns its shape into script globals and a base tick, and how the
 * script's points come back. CurvedSlideScript runs the catalogue's "curve" script at most once
 * per change: RunScript does nothing while UpToDate holds, and Invalidate clears that state. A
 * failed run or a missing script still counts as up to date and leaves no points. Each point's
 * tick comes back as the script's tick plus the base tick. CurvedSlideScripts hands out shapers,
 * each with its own script state, that run on every Shape call and replace the caller's vector.
 */
#include "script/CurvedSlideScript.h"
#include "script/CurvedSlideShaper.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keys the globals by name so cases compare regardless of order; a repeated name would keep its
// last value, which is why the order is checked on its own at the end of the test.
std::map<std::string, int64_t> GlobalsOf(const CurvedSlideShape& shape) {
    std::map<std::string, int64_t> out;
    for (const auto& g : CurvedSlideGlobals(shape)) {
        out[g.name] = g.value;
    }
    return out;
}

TEST(CurvedSlideGlobals, FollowTheHandles) {
    struct Case {
        const char* name;
        CurvedSlideShape shape;
        std::map<std::string, int64_t> globals;
        double base;
    };
    // Length and xMove come back as magnitudes, with their signs going to flipV and flipH, and the
    // two bools go to symmetryH and symmetryV. The base tick is the slide's lower end: start when
    // length is positive, otherwise start plus length, e.g. 1920 + -480 = 1440. The last case
    // needs 64 bits: -2^31 + -2^31 = -2^32, and the length is 2^31.
    const Case cases[] = {
        {"Default",
         {},
         {{"length", 480},
          {"width", 4},
          {"xMove", 12},
          {"xOffset", 0},
          {"symmetryH", 0},
          {"symmetryV", 0},
          {"flipH", 0},
          {"flipV", 0}},
         0.0},
        {"EndBelowTheStart",
         {1920, -480, 4, 12, 2, true, false},
         {{"length", 480},
          {"width", 4},
          {"xMove", 12},
          {"xOffset", 2},
          {"symmetryH", 1},
          {"symmetryV", 0},
          {"flipH", 0},
          {"flipV", 1}},
         1440.0},
        {"EndLeftOfTheStart",
         {960, 240, 3, -10, 12, false, true},
         {{"length", 240},
          {"width", 3},
          {"xMove", 10},
          {"xOffset", 1},
          {"symmetryH", 0},
          {"symmetryV", 1},
          {"flipH", 1},
          {"flipV", 0}},
         960.0},
        {"ExtremeValuesDoNotOverflow",
         {-2147483647 - 1, -2147483647 - 1, 1, -15, 15, false, false},
         {{"length", 2147483648},
          {"width", 1},
          {"xMove", 15},
          {"xOffset", 0},
          {"symmetryH", 0},
          {"symmetryV", 0},
          {"flipH", 1},
          {"flipV", 1}},
         -4294967296.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalsOf(c.shape), c.globals);
        EXPECT_EQ(CurvedSlideBaseTick(c.shape), c.base);
    }
    // The order in which the script receives them.
    std::vector<std::string> names;
    for (const auto& g : CurvedSlideGlobals({})) {
        names.push_back(g.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"length", "width", "xMove", "xOffset", "symmetryH",
                                               "symmetryV", "flipH", "flipV"}));
}

class CurvedSlideScriptTest : public ::testing::Test {
protected:
    // Writes the text to a file named after the key plus ".lua" and registers it under that key,
    // with the key as its title; a second Put of the same key replaces the entry.
    void Put(const char16_t* key, const std::string& text) {
        ScriptInfo info;
        info.title = key;
        info.path = files.Write(WideToUtf8(key) + ".lua", text);
        catalogue[key] = info;
    }
    ScriptFiles files;
    SlideScriptCatalogue catalogue;
};

TEST_F(CurvedSlideScriptTest, RunsOncePerChangeWithAbsoluteTicks) {
    // calls is a global of the script's state that outlives a run, so x = calls counts the runs so
    // far.
    Put(u"curve",
        "function main() calls = (calls or 0) + 1 "
        "g_Elements = {{x = xOffset, width = width, tick = -1}, {x = xOffset, width = width, tick = 0}, "
        "{x = calls, width = 1, tick = length}} end");
    CurvedSlideScript slide(catalogue, TestBudget());
    CurvedSlideShape shape;
    shape.start = 100;
    slide.RunScript(shape);
    EXPECT_TRUE(slide.UpToDate());
    // With base tick 100, the ticks -1, 0 and length 480 become 99, 100 and 580; the last x is 1
    // for the first run.
    EXPECT_EQ(slide.Elements(), (std::vector<SlideElement>{{0, 4, 99}, {0, 4, 100}, {1, 1, 580}}));
    // Up to date: nothing runs, even for another shape.
    shape.start = 0;
    slide.RunScript(shape);
    EXPECT_EQ(slide.Elements().back(), (SlideElement{1, 1, 580}));

    // A slide near tick 0 with a negative length loses the points before tick 0.
    shape.start = 100;
    shape.length = -480;
    slide.Invalidate();
    slide.RunScript(shape);
    // The base is 100 - 480 = -380, so ticks -1 and 0 land at -381 and -380 and are dropped, while
    // length 480 lands at 100; x = 2 shows that this is the second run.
    EXPECT_EQ(slide.Elements(), (std::vector<SlideElement>{{2, 1, 100}}));
}

TEST_F(CurvedSlideScriptTest, AFailingScriptLeavesNoPointsUntilTheNextChange) {
    Put(u"curve", "function main() calls = (calls or 0) + 1 if calls == 1 then error('first') end "
                  "g_Elements = {{x = 0, width = 1, tick = 0}, {x = 1, width = 1, tick = 1}} end");
    CurvedSlideScript slide(catalogue, TestBudget());
    // The first run errors: the slide is still up to date, has no points and keeps the error in
    // LastResult, so the next RunScript does not retry.
    slide.RunScript({});
    EXPECT_TRUE(slide.UpToDate());
    EXPECT_TRUE(slide.Elements().empty());
    EXPECT_EQ(slide.LastResult().status, ScriptStatus::RuntimeError);
    slide.RunScript({});
    EXPECT_TRUE(slide.Elements().empty());
    // After Invalidate the third call runs again; calls is now 2, so main gets past the error.
    slide.Invalidate();
    slide.RunScript({});
    EXPECT_EQ(slide.Elements().size(), 2u);
}

TEST_F(CurvedSlideScriptTest, WithoutACurveScriptTheSlideHasNoPoints) {
    Put(u"zigzag",
        "function main() g_Elements = {{x = 0, width = 1, tick = 0}, {x = 1, width = 1, tick = 1}} end");
    CurvedSlideScript slide(catalogue, TestBudget());
    // With no "curve" entry in the catalogue, building the state already reports FileError.
    slide.EnsureLuaState();
    EXPECT_EQ(slide.LastResult().status, ScriptStatus::FileError);
    slide.RunScript({});
    EXPECT_TRUE(slide.UpToDate());
    EXPECT_TRUE(slide.Elements().empty());
    EXPECT_EQ(slide.LastResult().status, ScriptStatus::FileError);
}

} // namespace

// The editor's curved-slide service over the catalogue: one script state per shaper, a run per call.
TEST_F(CurvedSlideScriptTest, EveryShaperRunsItsOwnStateOnEveryCall) {
    Put(u"curve",
        "function main() calls = (calls or 0) + 1 "
        "g_Elements = {{x = calls, width = width, tick = 0}, {x = xOffset, width = 1, tick = length}} "
        "end");
    CurvedSlideScripts scripts(catalogue, TestBudget());
    const auto first = scripts.CreateShaper();
    const auto second = scripts.CreateShaper();
    ASSERT_TRUE(first && second);
    // Prefilled so the test shows that Shape replaces the vector's content instead of appending to
    // it.
    std::vector<SlideElement> elements{{9, 9, 9}};
    CurvedSlideShape shape;
    shape.start = 480;
    first->Shape(shape, elements);
    // With start 480 and the default length 480 and width 4, the points fall at 0 + 480 and 480 +
    // 480 = 960, and x = calls = 1.
    EXPECT_EQ(elements, (std::vector<SlideElement>{{1, 4, 480}, {0, 1, 960}}));
    // The same shape again is a second run of the same state.
    first->Shape(shape, elements);
    EXPECT_EQ(elements.front(), (SlideElement{2, 4, 480}));
    // Another shaper starts afresh.
    second->Shape(shape, elements);
    EXPECT_EQ(elements.front(), (SlideElement{1, 4, 480}));
}

TEST_F(CurvedSlideScriptTest, AShaperWhoseScriptFailsGivesNoPoints) {
    Put(u"curve", "function main() error('boom') end");
    CurvedSlideScripts scripts(catalogue, TestBudget());
    const auto shaper = scripts.CreateShaper();
    std::vector<SlideElement> elements{{1, 1, 1}};
    // A failing script clears the caller's vector; after the catalogue is emptied, a shaper
    // created then has no script and clears it too.
    shaper->Shape({}, elements);
    EXPECT_TRUE(elements.empty());
    catalogue.clear();
    const auto orphan = scripts.CreateShaper();
    elements = {{1, 1, 1}};
    orphan->Shape({}, elements);
    EXPECT_TRUE(elements.empty());
}
