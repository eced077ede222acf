#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The names TVCF text uses for a note's codes. Index = code value.

// Kind letters for NoteKind 1..11; index 0 is unused.
inline constexpr std::array<char, 12> kTvcfKindLetters = {'?', 't', 'e', 'f', 'd', 'h',
                                                          's', 'a', 'H', 'S', 'C', 'c'};

inline constexpr std::array<std::string_view, 7> kTvcfLongAttributeNames = {"N",  "BG", "ST", "LC",
                                                                            "CC", "EN", "EX"};

inline constexpr std::array<std::string_view, 15> kTvcfDirectionNames = {
    "N", "A", "U", "D", "C", "L", "R", "UL", "UR", "DL", "DR", "RL", "RR", "IO", "OI"};

inline constexpr std::array<std::string_view, 4> kTvcfExtraFlagNames = {"N", "IV", "AT", "EJ"};
