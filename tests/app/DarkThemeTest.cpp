// The toolkit-free vocabulary of the dark look: the line unit and the control-colour states.

#include "app/DarkTheme.h"

#include <gtest/gtest.h>

namespace {

// Each row tests both sides of a multiple of 96: 96 gives 1 but 97 gives 2, and 192 gives 2 but
// 193 gives 3. Anything below 96, including 0, still gives 1.
TEST(DarkTheme, TheLineUnitGrowsByOneForEvery96Dpi) {
    const struct {
        int dpi;
        int unit;
    } cases[] = {{96, 1},  {97, 2},  {120, 2}, {144, 2}, {192, 2},
                 {193, 3}, {288, 3}, {289, 4}, {72, 1},  {0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(DarkThemeUnitForDpi(c.dpi), c.unit) << c.dpi;
    }
    // Device DPI: logical DPI times the pixel ratio.
    EXPECT_EQ(DeviceDpi(96, 1.0), 96);
    EXPECT_EQ(DeviceDpi(96, 2.0), 192);
    // Fractional ratios scale exactly here: 96 × 1.75 = 168 and 72 × 1.5 = 108.
    EXPECT_EQ(DeviceDpi(96, 1.75), 168);
    EXPECT_EQ(DeviceDpi(72, 1.5), 108);
    EXPECT_EQ(DarkThemeUnitForDpi(DeviceDpi(96, 2.0)), 2);
    // 96 × 2 = 192 lands on the boundary and keeps unit 2, while 97 × 2 = 194 passes it and gives
    // 3.
    EXPECT_EQ(DarkThemeUnitForDpi(DeviceDpi(97, 2.0)), 3);
    // Nonsense from a screen gives the standard DPI.
    EXPECT_EQ(DeviceDpi(0, 1.0), 96);
    // A negative ratio falls back to 96, just as a zero DPI does.
    EXPECT_EQ(DeviceDpi(96, -1.0), 96);
}

TEST(DarkTheme, TheAccentIsStoredRedLowest) {
    // Red is read from the lowest byte, so the accent's channels come back as listed.
    EXPECT_EQ(ColorRed(DarkColorAccent), 0x71);
    EXPECT_EQ(ColorGreen(DarkColorAccent), 0x60);
    EXPECT_EQ(ColorBlue(DarkColorAccent), 0xE8);
    // Each neutral colour must be a true grey, with all three channels equal.
    for (uint32_t grey : {DarkColorBack, DarkColorFace, DarkColorFaceHot, DarkColorEdge, DarkColorFocus,
                          DarkColorText, DarkColorTextBright, DarkColorTextDisabled, DarkColorTextInactive,
                          DarkColorHighlight, DarkColorMenuBack}) {
        EXPECT_EQ(ColorRed(grey), ColorGreen(grey)) << std::hex << grey;
        EXPECT_EQ(ColorRed(grey), ColorBlue(grey)) << std::hex << grey;
    }
}

// Disabled wins over read-only for edits. In these rows read-only matters only for Edit, so a
// read-only Button stays Enabled. A disabled Static gets its own state, and a Dialog is Background
// whether enabled or not.
TEST(DarkTheme, EveryControlKindAnswersTheStateOfTheTable) {
    using K = CtlColorKind;
    using S = DarkCtlState;
    const struct {
        K kind;
        bool enabled;
        bool readOnly;
        S state;
    } cases[] = {
        {K::Edit, true, false, S::Enabled},       {K::Edit, false, false, S::Disabled},
        {K::Edit, true, true, S::ReadOnlyEdit},   {K::Edit, false, true, S::Disabled},
        {K::Static, true, false, S::Background},  {K::Static, false, false, S::DisabledStatic},
        {K::Dialog, true, false, S::Background},  {K::Dialog, false, false, S::Background},
        {K::ListBox, true, false, S::Enabled},    {K::ListBox, false, false, S::Disabled},
        {K::Button, true, true, S::Enabled},      {K::Button, false, false, S::Disabled},
        {K::ScrollBar, true, false, S::Enabled},  {K::ScrollBar, false, false, S::Disabled},
        {K::MessageBox, true, false, S::Enabled}, {K::MessageBox, false, false, S::Disabled},
    };
    for (const auto& c : cases) {
        // The kind enum is cast to int so the failure message can print it.
        EXPECT_EQ(DarkCtlStateFor(c.kind, c.enabled, c.readOnly), c.state)
            << static_cast<int>(c.kind) << " enabled " << c.enabled << " read-only " << c.readOnly;
    }
}

// Only Enabled uses the lighter face colour, and in each row the brush colour equals the text
// background. Disabled and DisabledStatic share the dim text but use different brush roles.
TEST(DarkTheme, EachStateHasItsColoursAndBrush) {
    const struct {
        DarkCtlState state;
        uint32_t background;
        uint32_t text;
        DarkBrushRole brush;
        uint32_t brushColor;
    } cases[] = {
        {DarkCtlState::Enabled, 0x383838, 0xD6D6D6, DarkBrushRole::Face, 0x383838},
        {DarkCtlState::Disabled, 0x1F1F1F, 0x5C5C5C, DarkBrushRole::DisabledOrReadOnly, 0x1F1F1F},
        {DarkCtlState::ReadOnlyEdit, 0x1F1F1F, 0xD6D6D6, DarkBrushRole::DisabledOrReadOnly, 0x1F1F1F},
        {DarkCtlState::Background, 0x1F1F1F, 0xD6D6D6, DarkBrushRole::Background, 0x1F1F1F},
        {DarkCtlState::DisabledStatic, 0x1F1F1F, 0x5C5C5C, DarkBrushRole::Background, 0x1F1F1F},
    };
    for (const auto& c : cases) {
        const DarkCtlColors colors = DarkCtlColorsOf(c.state);
        EXPECT_EQ(colors.textBackground, c.background) << static_cast<int>(c.state);
        EXPECT_EQ(colors.text, c.text) << static_cast<int>(c.state);
        EXPECT_EQ(colors.brush, c.brush) << static_cast<int>(c.state);
        EXPECT_EQ(colors.brushColor, c.brushColor) << static_cast<int>(c.state);
    }
}

} // namespace
