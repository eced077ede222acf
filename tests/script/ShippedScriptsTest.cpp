// The scripts that come with the editor, read from the source tree as the build copies them.

#include "script/CurvedSlideScript.h"
#include "script/ScriptControlPanelModel.h"
#include "script/SlideScriptCatalogue.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies every file of the source tree's slide-scripts folder into scripts/slide under a new
// temporary folder, then has LoadScripts fill the catalogue from that root for u"slide", so each
// test sees exactly the shipped set.
class ShippedScripts : public ::testing::Test {
protected:
    ShippedScripts() {
        const auto slide = dir.path() / "scripts" / "slide";
        std::filesystem::create_directories(slide);
        for (const auto& entry : std::filesystem::directory_iterator(TOV_SOURCE_DIR "/slide-scripts")) {
            std::filesystem::copy_file(entry.path(), slide / entry.path().filename());
        }
        LoadScripts(catalogue, dir.path(), u"slide");
    }
    TempDir dir;
    SlideScriptCatalogue catalogue;
};

// Every element must fit the 16-lane field (lane from 0, lane plus width at most 16), and ticks
// must strictly rise, so no two elements share a tick; a list of zero or one element passes the
// tick check at once.
void ExpectRisingTicksInTheField(const std::vector<SlideElement>& elements) {
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_GE(elements[i].lane, 0);
        EXPECT_LE(elements[i].lane + elements[i].width, 16);
        if (i > 0) {
            EXPECT_GT(elements[i].tick, elements[i - 1].tick);
        }
    }
}

TEST_F(ShippedScripts, EachRunsWithItsDeclaredDefaults) {
    std::vector<std::string> keys;
    for (const auto& [key, info] : catalogue) {
        keys.push_back(Narrow(key));
    }
    // The expected keys are in sorted order, so the test fixes both the set of shipped scripts and
    // the order in which the catalogue gives them.
    EXPECT_EQ(keys, (std::vector<std::string>{"curve", "stairs", "zigzag"}));
    for (const auto& [key, info] : catalogue) {
        SCOPED_TRACE(Narrow(key));
        EXPECT_NE(info.title, key);
        EXPECT_FALSE(info.variables.empty());
        ScriptControlPanelModel panel;
        // The panel is set up from the declarations alone, so Globals yields the values a user
        // sees before changing anything.
        panel.SetVariables(info.variables);
        SlideScriptRunner runner;
        // Load runs a second time only when the first failed, to put its error text into the
        // failure message.
        ASSERT_TRUE(runner.Load(&info).Ok()) << Narrow(ScriptErrorText(runner.Load(&info)));
        std::vector<SlideElement> elements;
        const auto result = runner.Run(panel.Globals(info.variables), 0.0, elements);
        ASSERT_TRUE(result.Ok()) << Narrow(ScriptErrorText(result));
        EXPECT_GE(elements.size(), 2u);
        // With 0.0 passed to Run, the first element must sit at tick 0.
        EXPECT_EQ(elements.front().tick, 0);
        ExpectRisingTicksInTheField(elements);
    }
}

TEST_F(ShippedScripts, StairsDeclaresEveryKindOfVariable) {
    std::set<std::string> kinds;
    for (const auto& v : catalogue.at(u"stairs").variables) {
        // Each variable maps to one of four labels, with Track split by its pow2 flag and any kind
        // other than Track or Check counted as "beat"; the set must hold all four, so stairs uses
        // each kind at least once.
        kinds.insert(v.kind == ScriptVariableKind::Track   ? (v.track.pow2 ? "pow2track" : "track")
                     : v.kind == ScriptVariableKind::Check ? "check"
                                                           : "beat");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"track", "pow2track", "check", "beat"}));
}

TEST_F(ShippedScripts, ZigzagSwingsAtItsInterval) {
    const auto& info = catalogue.at(u"zigzag");
    SlideScriptRunner runner;
    ASSERT_TRUE(runner.Load(&info).Ok());
    std::vector<SlideElement> elements;
    // With x 2 and swing 8 the lanes alternate between 2 and 10; interval 240 spaces the ticks;
    // count 4 gives four swings, hence five elements from tick 0 to 960.
    const std::vector<ScriptGlobal> globals = {{"x", 2},          {"width", 4}, {"swing", 8},
                                               {"interval", 240}, {"count", 4}, {"mirror", 0}};
    ASSERT_TRUE(runner.Run(globals, 0.0, elements).Ok());
    EXPECT_EQ(elements,
              (std::vector<SlideElement>{{2, 4, 0}, {10, 4, 240}, {2, 4, 480}, {10, 4, 720}, {2, 4, 960}}));
}

// The shipped "curve" starts at the start and width handles and ends at the end handle, whichever way
// the slide is flipped and whatever its symmetry toggles say.
TEST_F(ShippedScripts, CurveMeetsBothHandlesInEveryFlip) {
    struct Case {
        const char* name;
        CurvedSlideShape shape;
    };
    const Case cases[] = {
        {"Default", {0, 480, 4, 12, 0}},      {"FlipV", {1920, -480, 4, 12, 0}},
        {"FlipH", {0, 480, 4, -12, 12}},      {"FlipHV", {1920, -960, 3, -9, 13}},
        {"Narrow", {480, 1920, 1, 15, 0}},    {"NarrowFlipHV", {3840, -1920, 1, -15, 15}},
        {"NoMove", {0, 240, 6, 0, 5}},        {"OneTick", {100, 1, 2, 7, 3}},
        {"OneTickBack", {100, -1, 2, -3, 9}}, {"WideStart", {0, 480, 16, 0, 0}},
    };
    for (const auto& c : cases) {
        // Bit 0 of symmetry sets symmetryH and bit 1 sets symmetryV, so each case runs under all
        // four combinations, replacing whatever the case itself held.
        for (int symmetry = 0; symmetry < 4; ++symmetry) {
            CurvedSlideShape shape = c.shape;
            shape.symmetryH = (symmetry & 1) != 0;
            shape.symmetryV = (symmetry & 2) != 0;
            SCOPED_TRACE(std::string(c.name) + " symmetry " + std::to_string(symmetry));
            CurvedSlideScript slide(catalogue);
            slide.RunScript(shape);
            ASSERT_TRUE(slide.LastResult().Ok()) << Narrow(ScriptErrorText(slide.LastResult()));
            const auto& elements = slide.Elements();
            ASSERT_GE(elements.size(), 2u);
            ExpectRisingTicksInTheField(elements);
            const int32_t endTick = shape.start + shape.length;
            // Elements come in rising tick order, so with a negative length the start handle is
            // the last element and the end handle the first: start 100 with length -1 gives
            // endTick 99 at the front and tick 100 at the back.
            const auto& first = shape.length > 0 ? elements.front() : elements.back();
            const auto& last = shape.length > 0 ? elements.back() : elements.front();
            EXPECT_EQ(first.tick, shape.start);
            EXPECT_EQ(first.lane, shape.x);
            // Together with the lane check above this fixes the start width; at the end only the
            // lane is checked, so the width there may differ.
            EXPECT_EQ(first.lane + first.width, shape.x + shape.width);
            EXPECT_EQ(last.tick, endTick);
            EXPECT_EQ(last.lane, shape.x + shape.xMove);
            // The move goes one way only: every lane lies between the two ends.
            for (const auto& e : elements) {
                EXPECT_GE(e.lane, std::min(shape.x, shape.x + shape.xMove));
                EXPECT_LE(e.lane, std::max(shape.x, shape.x + shape.xMove));
            }
        }
    }
}

} // namespace
