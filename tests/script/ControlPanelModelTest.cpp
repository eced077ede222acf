/*
 * Tests the value rules behind the script control panel and the model that turns script variables
 * into panel rows. Free functions turn a slider position, a division list index and a length row
 * into values; SetVariables builds the rows and their layout, the rows take edits through setters
 * that clamp, and Globals reads the rows back as name and value pairs in the variables' order.
 * Track, Check and Beat build the variables the tests need.
 */
#include "script/ScriptControlPanelModel.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The arguments come as min, max, value, while the struct is filled value, min, max, pow2.
ScriptVariable Track(const char* name, int32_t min, int32_t max, int32_t value, bool pow2 = false) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Track;
    v.name = name;
    v.track = {value, min, max, pow2};
    return v;
}

ScriptVariable Check(const char* name, bool checked) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Check;
    v.name = name;
    v.check.checked = checked;
    return v;
}

ScriptVariable Beat(const char* name, int32_t measures, int32_t numerator, int32_t division) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Beat;
    v.name = name;
    v.beat = {measures, numerator, division};
    return v;
}

// A pow2 slider gives 2 to the power of the position, 5 giving 32 and 30 giving 1 << 30; 31 and
// beyond stop at the int32 maximum and negative positions give 0. A plain slider returns the
// position unchanged.
TEST(PanelValues, Pow2SliderGivesPowersOfTwoAndStopsAtTheLargestInt32) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {5, 32}, {30, 1 << 30}, {31, kMax}, {40, kMax}, {-1, 0}, {-40, 0},
    };
    const ScriptTrackParameters pow2{0, -40, 40, true};
    const ScriptTrackParameters plain{0, -40, 40, false};
    for (const auto& [position, value] : cases) {
        SCOPED_TRACE(position);
        EXPECT_EQ(TrackValue(pow2, position), value);
        EXPECT_EQ(TrackValue(plain, position), position);
    }
}

// The label beside a slider is made wide enough for the longest text its value can show.
TEST(PanelValues, TheWidestValueTextIsThatOfAnEndOfTheRange) {
    struct Case {
        ScriptVariable variable;
        const char16_t* widest;
    };
    // The range 9 to -10 is turned round, and "-10" is longer than "9". For pow2 rows the ends are
    // powers: 0 to 40 reaches the int32 maximum, and -3 to 3 runs from 0 to 8.
    const Case cases[] = {
        {Track("a", 0, 15, 3), u"15"},
        {Track("a", 0, kMax, 0), u"2147483647"},
        {Track("a", std::numeric_limits<int32_t>::min(), 0, 0), u"-2147483648"},
        {Track("a", 9, -10, 0), u"-10"}, // a range given upside down
        {Track("a", -5, 3, 0), u"-5"},
        {Track("a", 0, 40, 2, true), u"2147483647"}, // 2 to the power of the position
        {Track("a", -3, 3, 0, true), u"8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.widest));
        ScriptControlPanelModel model;
        const std::vector<ScriptVariable> variables = {c.variable};
        model.SetVariables(variables);
        ASSERT_EQ(model.Rows().size(), 1u);
        EXPECT_EQ(model.Rows()[0].WidestValueText(), c.widest);
    }
}

// The index is that of the first list item whose text starts with the division's digits, so 6
// finds "64" and 19 finds "192"; a division with no such item gives -1, and an index outside the
// list maps back to division 0.
TEST(PanelValues, DivisionListStartsOnTheFirstItemBeginningWithTheDivision) {
    const std::pair<int32_t, const char16_t*> cases[] = {
        {3, u"3"},    {240, u"240 *"},   {6, u"64"},   {1, u"1"},    {12, u"12"},
        {19, u"192"}, {1920, u"1920 *"}, {5, nullptr}, {0, nullptr}, {-4, nullptr},
    };
    for (const auto& [division, item] : cases) {
        SCOPED_TRACE(division);
        const int32_t index = BeatDivisionIndex(division);
        if (item == nullptr) {
            EXPECT_EQ(index, -1);
        } else {
            ASSERT_GE(index, 0);
            EXPECT_EQ(kBeatDivisionItems[static_cast<size_t>(index)], item);
        }
    }
    EXPECT_EQ(BeatDivisionOfItem(BeatDivisionIndex(240)), 240);
    EXPECT_EQ(BeatDivisionOfItem(-1), 0);
    EXPECT_EQ(BeatDivisionOfItem(20), 0);
}

// Ticks are measures times 1920 plus numerator times 1920 divided by division: 1, 3, 4 gives 1920
// + 1440 = 3360.
TEST(PanelValues, LengthRowsGiveTicks) {
    struct Case {
        int32_t measures, numerator, division, ticks;
    };
    const Case cases[] = {
        {1, 3, 4, 3360},
        {0, 1, 3, 640},
        {0, 1, 1920, 1},
        {2, 0, 4, 3840},
        {0, 5, 4, 2400},
        {999, 1920, 1, 999 * 1920 + 1920 * 1920},
        // No division selected: the fraction adds nothing instead of dividing by zero.
        {1, 3, 0, 1920},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BeatValue(c.measures, c.numerator, c.division), c.ticks)
            << c.measures << " " << c.numerator << "/" << c.division;
    }
}

TEST(PanelModel, LaysOutRowsAndHandsTheirValuesToTheScript) {
    const std::vector<ScriptVariable> variables = {
        Track("n", 0, 10, 5, true), Check("c", true),     Beat("len", 1, 3, 4),
        Track("n", 0, 9, 1),        Beat("odd", 0, 1, 5), Track("w", 16, 1, 40),
    };
    ScriptControlPanelModel panel;
    panel.SetVariables(variables);

    // The second "n" gets no row, but its band stays.
    ASSERT_EQ(panel.Rows().size(), 5u);
    // Track and check bands are 34 high and beat bands 38: n at 0, c at 34, len at 68, the
    // unlisted second n from 106 to 140, odd at 140, w at 178, ending at 212.
    const std::vector<int32_t> tops = {0, 34, 68, 140, 178};
    for (size_t i = 0; i < tops.size(); ++i) {
        EXPECT_EQ(panel.Rows()[i].top, tops[i]) << i;
    }
    EXPECT_EQ(panel.ContentHeight(), 34 + 34 + 38 + 34 + 38 + 34);
    EXPECT_EQ(panel.RowFor("n")->ValueText(), u"32");
    EXPECT_EQ(panel.RowFor("odd")->divisionIndex, -1);
    // A range given upside down is turned round, and the start position kept inside it.
    EXPECT_EQ(panel.RowFor("w")->minimum, 1);
    EXPECT_EQ(panel.RowFor("w")->position, 16);
    EXPECT_EQ(panel.RowFor("missing"), nullptr);

    auto globals = [&] {
        std::vector<std::pair<std::string, int64_t>> out;
        for (const auto& g : panel.Globals(variables)) {
            out.emplace_back(g.name, g.value);
        }
        return out;
    };
    using G = std::vector<std::pair<std::string, int64_t>>;
    // Both "n" entries read the first n row, 2 to the 5th = 32; odd has no division, so only its 0
    // measures count.
    EXPECT_EQ(globals(), (G{{"n", 32}, {"c", 1}, {"len", 3360}, {"n", 32}, {"odd", 0}, {"w", 16}}));

    // The controls write their changes back; values stay within the controls' ranges.
    auto& n = *panel.RowFor("n");
    // Positions are clamped to 0..10; position 3 then gives 2 cubed = 8.
    n.SetPosition(12);
    EXPECT_EQ(n.position, 10);
    n.SetPosition(3);
    panel.RowFor("c")->checked = false;
    auto& len = *panel.RowFor("len");
    // Measures are clamped to 999 and the numerator to 0, so len becomes 999 * 1920 whatever the
    // division.
    len.SetMeasures(1000);
    len.SetNumerator(-1);
    len.divisionIndex = BeatDivisionIndex(8);
    EXPECT_EQ(globals(), (G{{"n", 8}, {"c", 0}, {"len", 999 * 1920}, {"n", 8}, {"odd", 0}, {"w", 16}}));

    panel.SetVariables({});
    EXPECT_TRUE(panel.Rows().empty());
    EXPECT_EQ(panel.ContentHeight(), 0);
}

// The offset is the position clamped to 0..rangeEnd - page, and 0 when the page is longer than the
// content: 250 with range 300 and page 100 gives 200.
TEST(PanelModel, ScrollOffsetStaysWithinTheContent) {
    const struct {
        int32_t position, rangeEnd, page, offset;
    } cases[] = {
        {0, 300, 100, 0}, {150, 300, 100, 150}, {250, 300, 100, 200}, {-5, 300, 100, 0}, {50, 80, 100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptControlPanelModel::ScrollOffset(c.position, c.rangeEnd, c.page), c.offset);
    }
}

} // namespace
