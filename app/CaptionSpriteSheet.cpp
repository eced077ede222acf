/*
 * Computes source rectangles in the caption sprite sheet: background cells for the close button
 * and for the other buttons, and glyph cells from one of four DPI-keyed sets, each in state row
 * 0..3. States and glyph indices out of range are clamped, not rejected.
 */
#include "app/CaptionSpriteSheet.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kBackgroundWidth = 47;
constexpr int kBackgroundHeight = 18;
constexpr int kBackgroundStep = 24; // 18 high, 6 between rows

constexpr CaptionGlyphSet kSets[] = {
    {96, 14, {0, 14, 28, 42, 56}, 0},
    {120, 17, {70, 87, 104, 121, 138}, 0},
    {144, 21, {155, 176, 197, 218, 239}, 0},
    {192, 25, {128, 153, 178, 203, 228}, 100},
};

int ClampState(int state) {
    return std::clamp(state, 0, 3);
}
} // namespace

SheetCell CloseBackgroundCell(int state) {
    // Each state moves down one 24-pixel step. For example, state 2 gives y = 86 + 48 = 134, and
    // state 7 is clamped to 3, giving y = 158.
    return {51, 86 + kBackgroundStep * ClampState(state), kBackgroundWidth, kBackgroundHeight};
}

SheetCell OtherBackgroundCell(int state) {
    return {51, 182 + kBackgroundStep * ClampState(state), kBackgroundWidth, kBackgroundHeight};
}

const CaptionGlyphSet& GlyphSetForDpi(int deviceDpi) {
    if (deviceDpi <= 96) {
        return kSets[0];
    }
    if (deviceDpi <= 120) {
        return kSets[1];
    }
    if (deviceDpi <= 144) {
        return kSets[2];
    }
    return kSets[3];
}

SheetCell GlyphCell(const CaptionGlyphSet& set, CaptionGlyph glyph, int state) {
    const int index = std::clamp(static_cast<int>(glyph), 0, 4);
    return {set.x[index], set.y + set.size * ClampState(state), set.size, set.size};
}

int GlyphDrawnSize(const CaptionGlyphSet& set, int deviceDpi) {
    // Integer division truncates: the 192 set (size 25) at 240 DPI gives 25 * 240 / 192 = 31. A
    // DPI of 0 or less counts as 1.
    return set.size * std::max(deviceDpi, 1) / set.setDpi;
}

const CaptionGlyphSet* AllGlyphSets(int& count) {
    count = static_cast<int>(std::size(kSets));
    return kSets;
}
