#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a tool-bar slider button keeps: its length, trackbar style, range, position, steps, and how its
// value is shown (a format with one floating conversion, applied to position × scale). The record is
// toolkit-free; the tool-bar control and its adjust dialog (app/ToolbarControls.h) use it, and the
// frame keeps it in the profile with the tool-bar layout.
struct SliderButtonSettings {
    int32_t width = 200;
    uint32_t style = 0;
    int32_t rangeMin = 0;
    int32_t rangeMax = 100;
    int32_t pos = 0;
    int32_t ticFreq = 0;
    int32_t pageSize = 2;
    int32_t lineSize = 1;
    std::u16string format = u"%d";
    float scale = 1.0f;

    bool operator==(const SliderButtonSettings&) const = default;

    // The value the position stands for.
    double Value(int32_t position) const { return static_cast<double>(static_cast<float>(position) * scale); }
    // The text of a value: the format applied to it (see FormatSliderValue).
    std::u16string ValueText(int32_t position) const;
    // A position brought into the range.
    int32_t Clamp(int32_t position) const;

    // The settings block: version 1, the eight numbers, the format, the scale (little-endian; the format
    // as a length-prefixed UTF-16 string). `Load` takes a block of version 1 only and leaves the record
    // as it was for any other version or for bytes that do not form a whole block; values that would
    // make the control misbehave (an empty range, a length or format out of bounds, a scale that is no
    // finite number) are refused the same way.
    std::vector<uint8_t> Save() const;
    bool Load(const std::vector<uint8_t>& bytes);
};

// The longest format a slider button takes.
inline constexpr size_t kMaxSliderFormatLength = 255;

// Formats a value with a printf-style format that holds exactly one floating conversion
// (%[-+ #0][width][.precision][l](f|F|e|E|g|G)) besides literal text and "%%". The number is written by
// the program, never handed to printf; a format with no, another or more than one conversion shows the
// number alone (shortest form). The text is cut at 79 characters, as the tooltip buffer holds 80.
std::u16string FormatSliderValue(std::u16string_view format, double value);

// The adjust dialog's text for a position: the value as a whole number when it is one, else with two
// decimals; when that text would not read back to the same position, with as many decimals as it takes.
std::u16string SliderAdjustText(int32_t position, float scale);
// The position a typed text asks for: its leading number (0 when it does not begin with one) divided by
// the scale, rounded half away from zero, then brought into min..max.
int32_t SliderPositionFromText(std::u16string_view text, float scale, int32_t rangeMin, int32_t rangeMax);
