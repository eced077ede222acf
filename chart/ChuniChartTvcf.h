#pragma once

#include "chart/ChuniChartParser.h"

#include <string>

// TVCF: the line-oriented text form of a chart. The clipboard carries it, and native chart files of the
// text generation hold it (the binary reader hands such files to `ChuniChartTvxcParser`). Both classes
// work on UTF-16 text in memory; byte encoding is the caller's business.
//
//   TVCF0
//   VERSION<TAB>3
//   FMTVER<TAB>1
//   BEGIN<TAB>HEADER        BEAT, BPM, TIL and SPDMOD lines
//   BEGIN<TAB>NOTES         one line per note, in pre-order; leading dots give the depth
//
// A "BEGIN<TAB>META" section with the header's values is read but never written.

// How the reader takes the ticks of event and note lines and the values of tempo and speed lines. Lanes,
// widths and heights of note lines are read as far as they go under either rule, as every other integer
// and number of the text: 0 when the field does not begin with one.
enum class TvcfNumberRule {
    // As far as they go, as for files: text without a number reads as 0, ticks saturate at the int32
    // range.
    Prefix,
    // Whole or not at all, as for pasted text: a tick that is no whole number within the int32 range reads
    // as the lowest int32 (a tick no chart can place, whatever it is moved by); a tempo or speed field that
    // is not wholly a number reads as NaN (which the value rules leave out).
    Whole,
};

// Who judges the note values (`JudgeNoteValues`, chart/ChartValueRules.h): leaves out the notes with a value
// no chart file keeps and counts the heights held.
enum class TvcfNoteValues {
    // The reader, as every reader does for a chart file.
    Judged,
    // Its caller, by the same rule, once it has changed the values as it takes them in (a mirrored paste
    // takes the mirrored lanes). Intervals without meaning are then kept for the caller too, and the
    // heights the reader held stay marked for the caller's judgement to count.
    LeftToCaller,
};

// Reads TVCF text into a chart.
class ChuniChartTvxcParser : public ChuniChartParser {
public:
    // The highest text version this reader understands.
    static constexpr int32_t kHighestVersion = 3;

    // Keeps the whole text.
    explicit ChuniChartTvxcParser(std::u16string text, TvcfNumberRule numbers = TvcfNumberRule::Prefix,
                                  TvcfNoteValues noteValues = TvcfNoteValues::Judged);

    // False for an empty chart pointer, a text that does not begin with "TVCF0", and a text of a version
    // above 3 with any line inside a section (the chart then keeps what was read and is not finished).
    // Lines that cannot be used are skipped; every note line of which no note is built is counted among the
    // notes left out (`Losses`). With `headerOnly` the note lines are not read.
    bool Parse(const ChuniChartPtr& chart, bool headerOnly) override;

private:
    std::u16string text_;
    TvcfNumberRule numbers_;
    TvcfNoteValues noteValues_;
};

// Writes the chart's events and notes as TVCF text (header values, measure breakers, bookmarks and
// reference images are not part of it).
class ChuniChartTvxcExporter : public ChuniChartExporter {
public:
    using ChuniChartExporter::ChuniChartExporter;

    // Replaces `text` with the whole TVCF text (lines end in a line feed). False, with `text` emptied,
    // when the exporter has no chart.
    bool Export(std::u16string& text);
};
