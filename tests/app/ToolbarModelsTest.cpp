// The toolkit-free parts of the frame's tool bars and panes: the slider button's settings and value
// text, the tool-bar arrangement and its profile text, and the visible-note-kinds pane's click rules.

#include "app/NoteFilterPaneModel.h"
#include "app/SliderButtonSettings.h"
#include "app/ToolbarLayout.h"
#include "resource/CommandIds.h"
#include "resource/ControlIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// ---- Slider value text ----

TEST(SliderValueText, OneFloatingConversionIsWrittenByTheProgramAnythingElseShowsTheNumber) {
    // Each case pairs a stored format and a value with the text expected. A format with exactly
    // one floating conversion is written as printf would write it, with its flags, width,
    // precision and an l length. Anything else shows the plain number: a second conversion, %s or
    // %n, a lone %, no conversion at all, or a width or precision too large.
    const struct {
        const char16_t* format;
        double value;
        const char16_t* expected;
    } cases[] = {
        {u"Playback Rate: x%.2f", 1.25, u"Playback Rate: x1.25"},
        {u"Playback Rate: x%.2f", 0.5, u"Playback Rate: x0.50"},
        {u"%f", 2.0, u"2.000000"},
        {u"%+07.1f%%", 3.25, u"+0003.2%"},
        {u"[%-6.1f]", 1.5, u"[1.5   ]"},
        {u"%.3e", 1250.0, u"1.250e+03"},
        {u"%G", 0.0001, u"0.0001"},
        {u"%lf", 1.0, u"1.000000"},
        // The old default "%d" gets a double: the number is shown instead of garbage.
        {u"%d", 37.0, u"37"},
        // Stored formats come from the profile: none reaches printf.
        {u"%s", 1.5, u"1.5"},
        {u"%n", 1.5, u"1.5"},
        {u"%f %f", 1.5, u"1.5"},
        {u"no conversion", 1.5, u"1.5"},
        {u"%", 1.5, u"1.5"},
        {u"%999999.2f", 1.5, u"1.5"},
        {u"%.99f", 1.5, u"1.5"},
    };
    // The format's length goes into the failure message as the case's only label, so a failing
    // case can be found among the others.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSliderValue(c.format, c.value), c.expected) << std::u16string(c.format).size();
    }
    // The tooltip's buffer holds 80 characters.
    EXPECT_EQ(FormatSliderValue(std::u16string(200, u'x') + u"%f", 1.0).size(), 79u);
}

// The slider shows its position multiplied by the scale, and Clamp keeps positions inside the
// range.
TEST(SliderValueText, TheRateSliderShowsItsPositionTimesTheScale) {
    SliderButtonSettings s;
    s.rangeMin = 50;
    s.rangeMax = 150;
    s.format = u"Playback Rate: x%.2f";
    // With this scale the position 125 becomes 125 × 0.01 = 1.25 and is written through the format
    // as x1.25.
    s.scale = 0.01f;
    EXPECT_EQ(s.ValueText(125), u"Playback Rate: x1.25");
    EXPECT_EQ(s.ValueText(100), u"Playback Rate: x1.00");
    // Positions outside 50..150 are pinned to the nearer end: 900 gives 150 and 0 gives 50.
    EXPECT_EQ(s.Clamp(900), 150);
    EXPECT_EQ(s.Clamp(0), 50);
}

// Typed text is read as a number, divided by the scale, rounded and clamped to the range.
TEST(SliderAdjust, TypedTextAsksForAPositionWithinTheRange) {
    // The expectations trace that rule. "1.3" / 0.01 is 130, and "  0.755" gives 75.5, which
    // rounds to 76, so leading spaces are skipped. In "1.004x" the number before the x gives
    // 100.4, which becomes 100. Text that is not a number, empty text and "nan" all give the lower
    // end, 50. "-3" falls below the range and "1e300" lies above it, so they clamp to 50 and 150.
    const struct {
        const char16_t* text;
        int32_t expected;
    } cases[] = {{u"1.3", 130},    {u"9", 150}, {u"fast", 50},   {u"", 50},   {u"  0.755", 76},
                 {u"1.004x", 100}, {u"-3", 50}, {u"1e300", 150}, {u"nan", 50}};
    // The text's length labels a failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(SliderPositionFromText(c.text, 0.01f, 50, 150), c.expected)
            << std::u16string(c.text).size();
    }
    EXPECT_EQ(SliderPositionFromText(u"5", 0.0f, 0, 10), 0); // no division by a zero scale
}

TEST(SliderAdjust, TheTextOfAPositionReadsBackToTheSamePosition) {
    // With a scale of 1 the position is written as a whole number; any other scale writes two
    // decimals.
    EXPECT_EQ(SliderAdjustText(37, 1.0f), u"37");
    EXPECT_EQ(SliderAdjustText(100, 0.01f), u"1.00");
    EXPECT_EQ(SliderAdjustText(133, 0.01f), u"1.33");
    // 3 × 0.5 is 1.5: shown whole it would read back as 2 and move the slider.
    EXPECT_EQ(SliderAdjustText(3, 0.5f), u"1.50");
    // Positions at both ends of the range, next to them and around the middle must survive being
    // written and read back. For example, 51 is written as "0.51", and 0.51 / 0.01 reads back as
    // 51.
    for (int32_t position : {50, 51, 99, 101, 149, 150}) {
        EXPECT_EQ(SliderPositionFromText(SliderAdjustText(position, 0.01f), 0.01f, 50, 150), position);
    }
}

// ---- Slider settings block ----

TEST(SliderSettingsBlock, ARoundTripKeepsEveryValue) {
    // Every field gets a value other than its default, so the equality after the round trip proves
    // that each one was written and read.
    SliderButtonSettings s;
    s.width = 120;
    s.style = 0x101;
    s.rangeMin = 50;
    s.rangeMax = 150;
    s.pos = 75;
    s.ticFreq = 25;
    s.pageSize = 10;
    s.lineSize = 1;
    s.format = u"速度 x%.2f";
    s.scale = 0.01f;
    const std::vector<uint8_t> block = s.Save();
    // Version 1, then the eight numbers, little-endian.
    ASSERT_GE(block.size(), 36u);
    // The version word 1 comes first, then the width of 120, each as four little-endian bytes.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{1, 0, 0, 0, 120, 0, 0, 0}));
    SliderButtonSettings read;
    ASSERT_TRUE(read.Load(block));
    EXPECT_EQ(read, s);
}

// A block that Load refuses must leave the settings it was given as they were, not partly filled.
TEST(SliderSettingsBlock, OtherVersionsTruncatedBlocksAndBadValuesLeaveTheSettingsAsTheyWere) {
    SliderButtonSettings s;
    s.format = u"x%.1f";
    s.rangeMax = 10;
    const std::vector<uint8_t> good = s.Save();
    SliderButtonSettings defaults;
    // Each refused block is loaded into a copy of the defaults. Both the false result and the
    // unchanged copy are checked.
    auto rejected = [&](std::vector<uint8_t> bytes) {
        SliderButtonSettings read = defaults;
        EXPECT_FALSE(read.Load(bytes));
        EXPECT_EQ(read, defaults);
    };
    // A version word of 2 makes an otherwise valid block unreadable.
    auto versioned = good;
    versioned[0] = 2;
    rejected(versioned);
    // Every strict prefix of a good block is refused, from the empty block up to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        rejected(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    // A range whose minimum equals its maximum is refused, even though it was written by Save
    // itself.
    SliderButtonSettings empty = s;
    empty.rangeMin = empty.rangeMax;
    rejected(empty.Save());
    // A NaN scale is refused as well.
    SliderButtonSettings nan = s;
    nan.scale = std::numeric_limits<float>::quiet_NaN();
    rejected(nan.Save());
    // A format longer than the control takes.
    auto longer = good;
    // Byte 39 holds the format's length. Raising it to 0xFF and inserting two bytes after it makes
    // the block name a format longer than the control accepts.
    const size_t lengthAt = 36 + 3;
    ASSERT_EQ(longer[lengthAt], s.format.size());
    longer[lengthAt] = 0xFF;
    longer.insert(longer.begin() + lengthAt + 1, {0xFF, 0xFF});
    rejected(longer);
}

// ---- Tool-bar arrangement ----

TEST(ToolbarArrangement, TheDefaultHoldsTheFourToolbarsWithTheirControls) {
    // The default layout holds exactly the four fixed bars.
    const ToolbarLayout layout = ToolbarLayout::Default();
    ASSERT_EQ(layout.bars.size(), 4u);
    const auto& edit = layout.bars.at(ToolbarId::Edit).commands;
    // The Edit bar ends with the snap combo and then the timeline combo.
    EXPECT_EQ(edit.back(), CommandId::TimelineCombo);
    EXPECT_EQ(edit[edit.size() - 2], CommandId::SnapCombo);
    // The Playback bar holds only the variable-rate play button and the rate slider, in that
    // order.
    EXPECT_EQ(layout.bars.at(ToolbarId::Playback).commands,
              (std::vector<int32_t>{CommandId::PlayVariableRate, CommandId::PlaybackRateSlider}));
    EXPECT_EQ(layout.bars.at(ToolbarId::Notes).commands.size(), 19u + 5u);
}

TEST(ToolbarArrangement, ButtonsMoveWithinAndBetweenBarsAndUserBarsComeAndGo) {
    ToolbarLayout layout = ToolbarLayout::Default();
    // The first user bar takes the first id reserved for user bars.
    const int32_t user = layout.AddUserToolbar(u"Mine");
    EXPECT_EQ(user, ToolbarLayout::kFirstUserToolbarId);
    // Inserting at 0 into an empty bar is allowed, and an index past the end appends.
    EXPECT_TRUE(layout.Insert(user, 0, CommandId::PlaybackRateSlider));
    EXPECT_TRUE(layout.Insert(user, 99, CommandId::EditCopy)); // past the end: appended
    // A most-recently-used file entry, an unknown command number and a bar id that does not exist
    // are all refused.
    EXPECT_FALSE(layout.Insert(user, 0, CommandId::FileMruFirst));
    EXPECT_FALSE(layout.Insert(user, 0, 12345));
    EXPECT_FALSE(layout.Insert(4242, 0, CommandId::EditCopy));
    // Moving index 1 to index 0 in the same bar swaps the two entries.
    EXPECT_TRUE(layout.Move(user, 1, user, 0));
    EXPECT_EQ(layout.bars[user].commands,
              (std::vector<int32_t>{CommandId::EditCopy, CommandId::PlaybackRateSlider}));
    // A move between bars takes the entry out of the user bar and places it at index 0 of the
    // Playback bar.
    EXPECT_TRUE(layout.Move(user, 0, ToolbarId::Playback, 0));
    EXPECT_EQ(layout.bars[ToolbarId::Playback].commands.front(), CommandId::EditCopy);
    EXPECT_TRUE(layout.Remove(ToolbarId::Playback, 0));
    EXPECT_FALSE(layout.Remove(ToolbarId::Playback, 99));
    // The first user bar counts as one, so this loop fills the layout up to kMaxUserToolbars. Each
    // added bar gets a nonzero id, and 0 means the add was refused.
    for (int i = 1; i < ToolbarLayout::kMaxUserToolbars; ++i) {
        EXPECT_NE(layout.AddUserToolbar(u"more"), 0);
    }
    EXPECT_EQ(layout.AddUserToolbar(u"one too many"), 0);
    EXPECT_TRUE(layout.RemoveUserToolbar(user));
    EXPECT_FALSE(layout.RemoveUserToolbar(ToolbarId::Standard)); // the fixed bars stay
}

TEST(ToolbarArrangement, TheProfileTextReadsBackAndBadPartsAreLeftOut) {
    ToolbarLayout layout = ToolbarLayout::Default();
    // The name contains '|' and a newline, which separate fields and lines in the profile text.
    const int32_t user = layout.AddUserToolbar(u"A|B\nC");
    layout.Insert(user, 0, CommandId::SnapCombo);
    layout.Insert(user, 1, 0);
    layout.Remove(ToolbarId::Standard, 0);
    ToolbarLayout read;
    // Decode must accept Encode's output as a whole.
    ASSERT_TRUE(read.Decode(layout.Encode()));
    // The separators in the name come back as spaces, so the name is the only field that differs
    // after the round trip.
    EXPECT_EQ(read.bars[user].name, u"A B C");
    // Once the original name is restored, the decoded layout matches in every bar, including the
    // entry removed from Standard.
    read.bars[user].name = layout.bars[user].name;
    EXPECT_EQ(read, layout);

    ToolbarLayout messy;
    // The text mixes empty, non-numeric and unknown entries, a bar id the layout does not accept,
    // a line with no '=', and a user bar with a name. The bad entries and lines are skipped and
    // the rest is read.
    ASSERT_TRUE(messy.Decode(u"127=|32790,99999,,x,57600,57616\n4242=|32790\nnonsense\n59433=Two|32786\n"));
    EXPECT_EQ(messy.bars[ToolbarId::Edit].commands,
              (std::vector<int32_t>{CommandId::ToolPen, CommandId::FileNew}));
    EXPECT_EQ(messy.bars.count(4242), 0u);
    EXPECT_EQ(messy.bars[59433].name, u"Two");
    // A bar the text does not mention keeps its default contents.
    EXPECT_EQ(messy.bars[ToolbarId::Standard], ToolbarLayout::Default().bars[ToolbarId::Standard]);
    ToolbarLayout untouched = ToolbarLayout::Default();
    // Text with no usable line makes Decode return false and leaves the layout as it was.
    EXPECT_FALSE(untouched.Decode(u"garbage"));
    EXPECT_EQ(untouched, ToolbarLayout::Default());
}

// ---- Visible-note-kinds pane ----

class NoteFilterPaneTest : public ::testing::Test {
protected:
    // The model works on the fixture's filter. Each change notice counts as one redraw, so tests
    // can check that every write is paired with exactly one redraw.
    NoteFilterPaneTest() : model(&filter) {
        model.onChanged = [this] { ++redraws; };
    }
    // Marks lists each row's checked state in row order.
    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        for (int r = 0; r < kNoteFilterRowCount; ++r) {
            marks.push_back(model.Checked(r));
        }
        return marks;
    }
    static std::vector<bool> All(bool on) { return std::vector<bool>(kNoteFilterRowCount, on); }

    NoteKindFilter filter;
    NoteFilterPaneModel model;
    int redraws = 0;
};

// Row r drives filter flag kNoteFilterRows[r].filterIndex, so the display order differs from the
// flag order: flags 4, 5 and 6 are moved, and 12 is skipped.
TEST_F(NoteFilterPaneTest, TheRowsStandForTheirKindsInDisplayOrder) {
    const int32_t order[] = {0, 1, 2, 3, 6, 5, 7, 8, 9, 10, 4, 11, 13};
    ASSERT_EQ(kNoteFilterRowCount, 13);
    for (int r = 0; r < kNoteFilterRowCount; ++r) {
        EXPECT_EQ(kNoteFilterRows[r].filterIndex, order[r]);
    }
}

TEST_F(NoteFilterPaneTest, ClicksFollowTheAllRuleWithOneWriteAndOneRedrawEach) {
    // These are row indices; row 0 is the ALL row.
    const int tap = 1;
    const int hold = 5;
    // The filter starts with every row checked.
    model.Click(tap); // every row checked: TAP and ALL go off
    std::vector<bool> expected = All(true);
    expected[0] = false;
    expected[tap] = false;
    EXPECT_EQ(Marks(), expected);
    // Row 1 maps to flag 1 and row 0 to flag 0, so the flags follow the marks.
    EXPECT_EQ(filter.visible[1], 0);
    EXPECT_EQ(filter.visible[0], 0);
    model.Click(tap); // TAP comes back; ALL stays off
    expected[tap] = true;
    EXPECT_EQ(Marks(), expected);
    model.Click(0); // ALL checks every row
    EXPECT_EQ(Marks(), All(true));
    model.Click(0); // and unchecks every row: all thirteen flags 0
    EXPECT_EQ(Marks(), All(false));
    for (int r = 0; r < kNoteFilterRowCount; ++r) {
        EXPECT_EQ(filter.visible[static_cast<size_t>(kNoteFilterRows[r].filterIndex)], 0) << r;
    }
    // Four clicks make four writes of the filter and four redraws, one each.
    EXPECT_EQ(model.WriteCount(), 4);
    EXPECT_EQ(redraws, 4);

    // ALL off with some rows on: a click checks everything.
    model.Click(hold);
    model.Click(0);
    EXPECT_EQ(Marks(), All(true));
    // A double click (two clicks) leaves a row as it was, with a write per click.
    const int writes = model.WriteCount();
    model.Click(hold);
    model.Click(hold);
    EXPECT_TRUE(model.Checked(hold));
    EXPECT_EQ(model.WriteCount(), writes + 2);
    // Outside the rows: nothing.
    model.Click(-1);
    model.Click(kNoteFilterRowCount);
    EXPECT_EQ(model.WriteCount(), writes + 2);
    EXPECT_EQ(redraws, model.WriteCount());
}

TEST_F(NoteFilterPaneTest, FlagTwelveIsNeverWrittenAndAMissingFilterIsNeverTouched) {
    // Flag 12 is not mapped to any row, so no click on ALL or on a single row may change the value
    // planted in it.
    filter.visible[12] = 7;
    model.Click(0);
    model.Click(0);
    model.Click(3);
    EXPECT_EQ(filter.visible[12], 7);

    // With no filter the model still keeps its own marks, starting checked and flipping on a
    // click, but it counts no writes.
    NoteFilterPaneModel detached(nullptr);
    EXPECT_TRUE(detached.Checked(0));
    detached.Click(0);
    EXPECT_FALSE(detached.Checked(0));
    EXPECT_EQ(detached.WriteCount(), 0);
}

} // namespace
