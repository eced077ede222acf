#pragma once

#include "chart/ChuniChartParser.h"
#include "chart/SusRawNote.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

class MeasureTable;

// Reads a sus chart text (read only; nothing writes the format): metadata, bar lengths, tempo, timeline
// speeds and the note channels of five note types. Each note becomes a raw note; the text-reader
// post-processing builds the events and note trees after the last line. A byte-order mark before the first
// line is passed over.
class ChuniChartSusParser : public ChuniChartParser {
public:
    explicit ChuniChartSusParser(std::u16string text);
    // Reads the UTF-8 bytes of a file directly, line by line, as the text `Utf8ToWide` makes of them
    // would be read; the bytes must outlive the parser.
    explicit ChuniChartSusParser(std::string_view utf8);
    ~ChuniChartSusParser() override;

    // False only for an empty chart pointer; any text is read as far as it makes sense.
    bool Parse(const ChuniChartPtr& chart, bool headerOnly) override;

    struct BpmReference {
        int32_t measure = 0;
        int32_t pairIndex = 0;
        int32_t pairCount = 1;
        int32_t bpmNumber = 0;
    };
    struct TimelineDefinition {
        int32_t timeline = 0;
        int32_t measure = 0;
        int32_t tick = 0; // in the file's resolution
        double speed = 0.0;
    };

private:
    bool ReadHeaderCommand(std::u16string_view key, std::u16string_view value);
    void ReadDataCommand(std::u16string_view key, std::u16string_view value);
    void ReadChannelLine(std::u16string_view key, std::u16string_view value);
    void ReadBarLength(int32_t measure, std::u16string_view value);
    void ReadRequest(std::u16string_view request);
    void ReadTimelineDefinitions(std::u16string_view key, std::u16string_view value);

    // Post-processing after the last line.
    void CreateBpmEvents(const MeasureTable& measures);
    void CreateTimelineEvents(const MeasureTable& measures);
    void ComputeRawNoteTicks(const MeasureTable& measures);
    void LinkLongNotes();
    void AttachAirNotes();
    // How many raw notes it did not convert.
    size_t BuildChartNotes();

    std::u16string text;
    std::string_view utf8;
    bool readUtf8 = false;
    ChuniChartPtr chart;
    // Memory of the raw notes; declared before everything that holds raw notes, so it goes last.
    std::pmr::monotonic_buffer_resource arena;
    std::vector<SusRawNotePtr> rawNotes;
    std::map<int32_t, double> bpmDefinitions;
    std::vector<BpmReference> bpmReferences;
    std::vector<TimelineDefinition> timelineDefinitions;
    int32_t currentTimeline = 0;
    int32_t measureBase = 0;
};
