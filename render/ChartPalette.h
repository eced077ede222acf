#pragma once

#include <array>
#include <cstdint>

// Colours and proportions shared by the editing view and the chart image.

struct PaletteRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// AIR-CRUSH line colours of `CrushColour` 1..15, in that order; any other colour draws in the default.
inline constexpr std::array<PaletteRgb, 15> kCrushColours = {{
    {227, 0, 0},
    {227, 182, 0},
    {246, 255, 0},
    {0, 227, 4},
    {0, 219, 227},
    {59, 47, 224},
    {125, 0, 227},
    {217, 0, 196},
    {0, 0, 0},
    {255, 255, 255},
    {70, 72, 77},
    {153, 255, 0},
    {0, 179, 255},
    {0, 141, 255},
    {255, 0, 187},
}};
inline constexpr PaletteRgb kCrushDefaultColour{255, 0, 187};

// The crush colour table's entry for a colour value, or the default colour.
inline PaletteRgb CrushColourOf(int32_t colour) {
    return colour >= 1 && colour <= 15 ? kCrushColours[static_cast<size_t>(colour - 1)] : kCrushDefaultColour;
}

// Share of the note's width that an AIR arrow or a centre bar takes, by note width 0..16.
inline constexpr std::array<float, 17> kAirWidthFactors = {0.0f,  0.4f,   0.5f,  0.63f,  0.69f, 0.7f,
                                                           0.7f,  0.73f,  0.75f, 0.765f, 0.78f, 0.795f,
                                                           0.81f, 0.825f, 0.84f, 0.855f, 0.87f};

inline float AirWidthFactor(int32_t width) {
    const int32_t w = width < 0 ? 0 : (width > 16 ? 16 : width);
    return kAirWidthFactors[static_cast<size_t>(w)];
}

struct PaletteGradientStop {
    float position = 0.0f;
    PaletteRgb colour;
};

// Long-note body gradients: stop 0.0 at the later (upper) end, 1.0 at the earlier end; alpha 172.
inline constexpr std::array<PaletteGradientStop, 4> kSlideBodyStops = {{
    {0.0f, {165, 79, 215}},
    {0.375f, {0, 255, 255}},
    {0.625f, {0, 255, 255}},
    {1.0f, {214, 79, 175}},
}};
inline constexpr std::array<PaletteGradientStop, 4> kHoldBodyStops = {{
    {0.0f, {216, 80, 173}},
    {0.375f, {255, 228, 0}},
    {0.625f, {255, 228, 0}},
    {1.0f, {166, 79, 214}},
}};
inline constexpr int kLongBodyAlpha = 172;
