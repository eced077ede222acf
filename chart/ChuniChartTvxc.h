#pragma once

#include "chart/ChuniChartParser.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

// The native binary chart file (.tvxc): little-endian tagged chunks.
//
//   "TVXC" u32 length
//     int32 format version (2)
//     "meta" u32 length   header values as 8-byte tagged items, ended by an all-zero item
//     "evnt" u32 length   events and bookmarks as tagged records of value items
//     "dat2" u32 length   notes as 20-byte records in pre-order (+ int32 interval after AIR-CRUSH begins)
//
// A file that begins with "TVCF0" holds TVCF text and is read by `ChuniChartTvxcParser`.

// Reads a whole .tvxc file (or TVCF text) into a chart.
class ChuniChartTvxcParserV2 : public ChuniChartParser {
public:
    // `bytes` is the whole file; it must outlive the parser.
    explicit ChuniChartTvxcParserV2(std::string_view bytes);

    // Fills the given (fresh) chart. False for an empty chart pointer, input shorter than 5 bytes, a
    // start that is neither "TVCF0" nor "TVXC", a missing or too new format version (above 3), and a
    // meta, event or note chunk cut short; the chart then holds what was read and is to be discarded.
    // TVCF input returns the TVCF reader's result (`headerOnly` applies to it only; binary input always
    // yields its notes). A file that ends after a complete chunk, or inside a chunk's header or a chunk of
    // an unknown tag, is read as far as it goes; the losses then count the bytes it lacks of the length
    // its outer chunk gives.
    bool Parse(const ChuniChartPtr& chart, bool headerOnly) override;

private:
    bool ReadMeta();
    bool ReadEvents(uint32_t length);
    bool ReadNotes(uint32_t length, size_t recordSize);

    std::string_view bytes_;
    size_t pos_ = 0;
    ChuniChartPtr chart_;
    double heightScale_ = 1.0;
    uint16_t version_ = 0;
    // Note records with no note to stand on, or deeper than the trees are built: left out as they are read.
    size_t withoutAPlace_ = 0;
};

// Writes a chart as a .tvxc file.
class ChuniChartTvxcExporterV2 : public ChuniChartExporter {
public:
    using ChuniChartExporter::ChuniChartExporter;

    // Writes the whole file. False when there is no chart (nothing is written) or when the stream
    // reports a failed write.
    bool Export(std::ostream& out);
};
