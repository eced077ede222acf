#pragma once

#include "chart/ChuniChartParser.h"
#include "chart/RvcRawNote.h"

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

class MeasureTable;

// Reads the simulator's chart text (`.rvc`) of every version from 1 on into a chart. Header records
// become header fields and events; every note record becomes a raw note, and the text-reader
// post-processing builds the note trees after the last line. A byte-order mark before the first line is
// passed over. The notes of records of which no note is built are counted among the notes left out.
class ChuniChartRvcParser : public ChuniChartParser {
public:
    explicit ChuniChartRvcParser(std::u16string text);
    // Reads the UTF-8 bytes of a file directly, line by line, as the text `Utf8ToWide` makes of them
    // would be read; the bytes must outlive the parser.
    explicit ChuniChartRvcParser(std::string_view utf8);
    ~ChuniChartRvcParser() override;

    // False only for an empty chart pointer; any text is read as far as it makes sense. With
    // `headerOnly` the note records are skipped.
    bool Parse(const ChuniChartPtr& chart, bool headerOnly) override;

    struct PositionValue {
        RvcPosition position;
        double value = 0.0;
    };
    struct TimelineRecord {
        int32_t timeline = 0;
        RvcPosition position;
        double speed = 0.0;
    };

private:
    using Fields = std::vector<std::u16string_view>;

    void ReadHeaderLine(const Fields& fields);
    void ReadNoteLine(const Fields& fields);
    void ReadNoteLineV1(const Fields& fields);
    void ReadNoteLineV2(const Fields& fields);
    void ReadNoteLineV3(const Fields& fields);
    // Versions 2 and 3 share their table except for a few codes.
    void ReadNoteLineV2V3(const Fields& fields, int32_t lineVersion);
    // Priority, timeline and last kind of an accepted record of versions 1 to 3; appends it.
    void AcceptOldRecord(RvcRawNotePtr& note);
    // Every "#" line with anything after the "#" is a note record and names at least one note. When the
    // reading of one builds no raw note and counts no note left out itself, this counts the notes it names
    // as it ends, whichever way it ends. Made after an open long note the record closes is closed, as
    // closing appends the chain-end marker.
    class RecordNotesCount {
    public:
        RecordNotesCount(size_t named, ChuniChartRvcParser& parser)
            : named_(named), parser_(parser), notesBefore_(parser.rawNotes.size()),
              countedBefore_(parser.notesNotBuilt) {}
        RecordNotesCount(const RecordNotesCount&) = delete;
        RecordNotesCount& operator=(const RecordNotesCount&) = delete;
        ~RecordNotesCount() {
            if (parser_.rawNotes.size() == notesBefore_ && parser_.notesNotBuilt == countedBefore_) {
                parser_.notesNotBuilt += named_;
            }
        }

    private:
        size_t named_;
        ChuniChartRvcParser& parser_;
        size_t notesBefore_;
        size_t countedBefore_;
    };
    void CloseOpenLongNote();
    RvcRawNotePtr MakeChainEndMarker();
    // A raw note for the record being read. One that is dropped is kept for the next record, so that
    // records that make no note take no memory.
    RvcRawNotePtr TakeRawNote();
    struct SpareKeeper {
        RvcRawNotePtr& note;
        RvcRawNotePtr& spare;
        ~SpareKeeper() {
            if (note) {
                spare = std::move(note);
            }
        }
    };

    // Post-processing after the last line.
    void CreateBpmEvents(const MeasureTable& measures);
    void CreateTimelineAndSpeedEvents(const MeasureTable& measures);
    int32_t PositionToTick(const MeasureTable& measures, const RvcPosition& position) const;
    // `begins`: number of long-note begins among the raw notes.
    void LinkLongNotes(size_t begins);
    void AttachAirNotes();
    // How many raw notes it did not convert.
    size_t BuildChartNotes();

    std::u16string text;
    std::string_view utf8;
    bool readUtf8 = false;
    ChuniChartPtr chart;
    // Memory of the raw notes; declared before everything that holds raw notes, so it goes last.
    std::pmr::monotonic_buffer_resource arena;
    std::vector<RvcRawNotePtr> rawNotes;
    std::vector<PositionValue> bpmRecords;
    std::vector<PositionValue> speedRecords;
    std::vector<TimelineRecord> timelineRecords;
    int32_t currentTimeline = 0;
    int32_t lastKind = 0;
    int32_t version = 0;
    bool highPrecision = false;
    double heightScale = 1.0;
    RvcRawNotePtr openLong;
    RvcRawNotePtr spareRawNote;
    char16_t openLetter = 0; // letter of the open long note's begin record
    RvcPosition openLongEnd;
    bool longOpen = false;
    // Notes that records name of which no raw note is built: a record read before any "@VER", one of an
    // unknown letter or code, too short for its letter or code, or not of the record syntax, an AIR after no
    // ground note, a ">" record with no long note to belong to or be placed by, a "T" record of version 8 or
    // later. They are left out as they are read, and counted.
    size_t notesNotBuilt = 0;
};

// Bar and tick of a position text: digits before the first apostrophe are the bar, those after it the
// tick (0 without an apostrophe); further apostrophes are dropped and the rest joined to the tick.
RvcPosition ParseBarTick(std::u16string_view text);
// Value of every base-36 digit of the text (0-9, a-z and A-Z), most significant first; other characters
// are skipped. Wraps around in 32 bits on long texts.
int32_t Base36ToInt(std::u16string_view text);
int32_t Base36ToInt(char16_t c);
