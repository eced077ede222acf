#pragma once

#include "chart/ChuniChartTvxc.h"
#include "tests/chart/ChartTestSupport.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

// Native chart files put together byte by byte.

// A chart as the native writer stores it.
inline std::string TvxcBytes(const ChuniChartPtr& chart) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 exporter(chart);
    EXPECT_TRUE(exporter.Export(out));
    return out.str();
}

// A file from its inner chunks; `version` is the format version.
inline std::string File(const std::string& chunks, int32_t version = 2) {
    std::string out = "TVXC";
    const uint32_t length = static_cast<uint32_t>(4 + chunks.size());
    out.append(reinterpret_cast<const char*>(&length), 4);
    out.append(reinterpret_cast<const char*>(&version), 4);
    return out + chunks;
}

inline std::string Chunk(std::string_view tag, const std::string& content) {
    std::string out(tag);
    const auto length = static_cast<uint32_t>(content.size());
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + content;
}

inline const std::string kEndItem = Hex("00000000 00000000");
inline const std::string kTapRecord = Hex("01 00 00 00 00 03 02 00  5000 0000  e0010000 00000000");
