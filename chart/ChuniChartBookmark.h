#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A named, coloured position in a chart.
struct ChuniChartBookmark {
    std::array<uint8_t, 16> id{};
    int32_t tick = 0;
    std::u16string caption;
    std::array<uint8_t, 4> colour{}; // R, G, B, A

    bool operator==(const ChuniChartBookmark&) const = default;
};

class ChuniChartBookmarkList : public std::vector<ChuniChartBookmark> {
public:
    using std::vector<ChuniChartBookmark>::vector;
    // Stable sort by ascending tick.
    void Sort();
};
