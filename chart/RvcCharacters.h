#pragma once

#include <cstdint>

// The characters the .rvc writer gives a value, shared with the planner that tells what a reader gets back.

// A lane, width or height digit: 0-9 and A-Z for 0..35, "Z" for any other value.
inline char16_t DigitChar(int32_t value) {
    if (value >= 0 && value <= 9) {
        return static_cast<char16_t>(u'0' + value);
    }
    if (value >= 10 && value <= 35) {
        return static_cast<char16_t>(u'A' + value - 10);
    }
    return u'Z';
}

// An AIR-CRUSH colour: the colours without a character of their own are written as "0".
inline char16_t CrushColourChar(int32_t colour) {
    switch (colour) {
    case 1:
        return u'1';
    case 2:
        return u'2';
    case 3:
        return u'3';
    case 4:
        return u'5';
    case 5:
        return u'6';
    case 6:
        return u'9';
    case 7:
        return u'A';
    case 8:
        return u'B';
    case 10:
        return u'C';
    case 11:
        return u'D';
    case 12:
        return u'4';
    case 13:
        return u'7';
    case 14:
        return u'8';
    case 15:
        return u'Y';
    case 35:
        return u'Z';
    default:
        return u'0';
    }
}
