#pragma once

#include "chart/ChuniChartParser.h"
#include "chart/RvcRecordPlanner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MeasureTable;

// Writes one chart as the simulator's chart text, version 8, every line ending in a line feed. It only
// formats: the caller puts the text into a file (turning LF into CR LF where it wants), a message or
// the converter's output.
class ChuniChartRvcExporter : public ChuniChartExporter {
public:
    // The first line of the editor's text and of the converter's.
    static constexpr std::u16string_view kEditorCreatorLine = u"' Created with Tovalund v1.8.0-23b6ce2";
    static constexpr std::u16string_view kConverterCreatorLine = u"' Created with Tovalund v1.7.8-6320c9f";

    explicit ChuniChartRvcExporter(ChuniChartPtr chart);
    ~ChuniChartRvcExporter() override;

    // Replaces `out` with the whole text: `creatorLine` (without its line end), the header section, the
    // note section. `pretty` adds blank lines and section comments; `convertStraightAirSlide` writes
    // straight AIR-SLIDEs at the standard height as AIR-HOLDs; `crushPieceTimelines` writes "@USETIL"
    // between the pieces of an AIR-CRUSH without interval where their timelines change (the editor does,
    // the converter does not). False, with `out` left empty, when there is no chart.
    bool Export(std::u16string& out, bool pretty, bool convertStraightAirSlide,
                std::u16string_view creatorLine, bool crushPieceTimelines = true);

    // The steps of Export, run by Export (the text goes where Export was told).
    void WriteHeader(bool pretty);
    // The records of the chart's notes: those that read back, each in the tree it comes from or on a
    // note at the very same place (`RvcRecordPlanner` decides which), and the timeline of every note
    // visited, also of one that writes no record.
    void WriteNotes(bool pretty);

    // What the last Export could not carry. Notes left out: those that import will not give back, as the
    // format has no record for them (a note of an unknown kind, some roles of a long note's pieces, a
    // piece without its long note, an AIR on an AIR, what stands on the pieces of an AIR-CRUSH, a note
    // before the chart's start) or as the reader would drop their record or set it onto a note at
    // other lanes.
    size_t NotesLeftOut() const { return notesLeftOut_; }
    // Notes written that import gives back with a value of their own changed beyond what the format is
    // known to change: a lane, width or height past the digits, a colour without a character, a piece
    // that reads back with another role, an AIR taking its AIR-HOLD's place or timeline, a note set onto
    // another note at its place that does not read back as its own (one on another timeline, too).
    size_t NotesWithChangedValues() const { return notesChanged_; }

    bool convertStraightAirSlide = false;
    bool crushPieceTimelines = true;
    int32_t currentTimeline = 0;

private:
    void UseTimeline(int32_t timeline);
    void WriteStep(const RvcRecordPlanner::Step& step);
    void WriteNoteRecord(const RvcRecordPlanner::Step& step);
    void BeginAbsolute(int32_t tick, char16_t letter);
    void BeginPiece(const ChuniNote& note, const ChuniNote& parent, char16_t letter);
    void Position(int32_t tick);
    void Int(int64_t value);
    void Real(double value);
    void Text(std::u16string_view text);
    void Digit(int32_t value);
    void Height(int32_t height);
    void Blank(bool pretty);
    void Key(std::u16string_view key);
    void TextRecord(std::u16string_view key, std::u16string_view text);
    void IntRecord(std::u16string_view key, int64_t value);
    void RealRecord(std::u16string_view key, double value);
    void FlagRecord(std::u16string_view name, bool value);

    std::u16string* stream = nullptr; // set during Export
    std::unique_ptr<MeasureTable> measures;
    size_t notesWritten_ = 0;
    size_t notesLeftOut_ = 0;
    size_t notesChanged_ = 0;
};
