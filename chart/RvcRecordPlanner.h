#pragma once

#include "chart/ChuniNote.h"
#include "chart/FixedHashMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which notes of a chart the simulator's chart text can carry, and in which records, so that reading the
// text back gives every written note in the tree it came from.
//
// The reader places a record by what it read before: a piece record joins the long note whose begin
// record is still open; an AIR record is kept only right after a ground note, HOLD or SLIDE record and
// stands on the first note at its place (tick, lane and width, and the kind of that previous record)
// that carries no AIR yet, wherever in the text that note is; an AIR-HOLD or AIR-SLIDE record brings its
// own AIR and stands on the first upward AIR at its place that carries nothing yet (every AIR-HOLD of a
// tick before any AIR-SLIDE); and only ground notes, CLICKs and HOLD, SLIDE and AIR-CRUSH begins with
// pieces become trees. A note whose record would be dropped, land on another note or start a tree of its
// own is not written, nor is anything that stands on it.
//
// Besides, it counts the written notes that come back with a value of their own changed beyond what the
// format is known to change (directions without a letter, flags, the heights of AIRs and AIR-HOLDs, the
// roles of AIR-CRUSH relays, the timelines of AIR-CRUSH pieces that follow their begin, a CLICK's lanes,
// an AIR-CRUSH colour of 9): a lane, width or height past the digits, an AIR-CRUSH colour without a
// character, a piece whose role the reading gives another, an AIR that takes the place or timeline of the
// AIR-HOLD or AIR-SLIDE written with it.
class RvcRecordPlanner {
public:
    enum class Form : uint8_t {
        Record,     // the note's own record
        CarriedAir, // an AIR written by the record of the AIR-HOLD or AIR-SLIDE standing on it
    };
    struct Step {
        const ChuniNote* note = nullptr;
        // The begin note a piece is written against; the AIR below an AIR-HOLD or AIR-SLIDE begin; the
        // note an AIR stands on. Null for a root.
        const ChuniNote* parent = nullptr;
        Form form = Form::Record;
        // An AIR-SLIDE begin written as an AIR-HOLD record (straight, at the standard height).
        bool asAirHold = false;
    };

    // For the given number of trees at most.
    RvcRecordPlanner(size_t trees, bool convertStraightAirSlide, bool crushPieceTimelines);
    ~RvcRecordPlanner();
    RvcRecordPlanner(const RvcRecordPlanner&) = delete;
    RvcRecordPlanner& operator=(const RvcRecordPlanner&) = delete;

    // Appends the records of the tree below `root`, one of the chart's roots, in writing order. Trees are
    // planned in the order they are written, as what one tree writes decides where a later AIR goes.
    // Trees past the number the planner was made for write nothing.
    void PlanTree(const ChuniNote& root, std::vector<Step>& steps);

    // Notes given a record so far; an AIR carried by the record of its AIR-HOLD or AIR-SLIDE counts.
    size_t NotesWritten() const { return written_; }
    // Written notes that read back with a value changed beyond what the format is known to change.
    size_t NotesChanged() const { return changed_; }

    // An AIR-SLIDE that runs straight at the standard height, as an AIR-HOLD does.
    static bool IsStraightAirSlide(const ChuniNote& note);

private:
    // Where the reader looks for a note to set a record onto: tick, lane and width as read back, and
    // the kind of the note (0 for the upward AIRs that AIR-HOLDs and AIR-SLIDEs stand on).
    using Place = PlaceKey;
    // The notes an AIR can stand on at one place, in writing order; the first `taken` carry one.
    struct Carriers {
        uint32_t made = 0;
        uint32_t taken = 0;
    };
    // The upward AIRs at one place, and how many of them carry an AIR-HOLD or an AIR-SLIDE.
    struct UpAirs {
        uint32_t made = 0;
        uint32_t withHold = 0;
        uint32_t withSlide = 0;
    };
    // The values the format keeps of a note, as they are and as they read back.
    struct Kept {
        int32_t role = 0;
        int32_t tick = 0;
        int32_t x = 0;
        int32_t width = 0;
        int32_t timeline = 0;
        int32_t height = 0; // only where the record carries a height
        int32_t colour = 0; // only for an AIR-CRUSH begin
        bool operator==(const Kept&) const = default;
    };

    // The pieces of a begin note that read back as its pieces, in order.
    void WritablePieces(const ChuniNote& begin, std::vector<const ChuniNote*>& pieces) const;
    // Writes the begin and its pieces; the last piece of a HOLD or SLIDE becomes a note an AIR can
    // stand on.
    void PlanLongNote(const ChuniNote& begin, std::vector<Step>& steps);
    // Registers a written note an AIR can stand on, at its place as read back, and writes the first AIR
    // on it that reads back standing on it, with its AIR-HOLD or AIR-SLIDE when that reads back too.
    void PlanCarrier(const ChuniNote& carrier, const Place& place, std::vector<Step>& steps);
    bool PlanAirWithLongNote(const ChuniNote& air, const ChuniNote& carrier, const Place& place,
                             std::vector<Step>& steps);
    bool PlanPlainAir(const ChuniNote& air, const ChuniNote& carrier, const Place& place,
                      std::vector<Step>& steps);
    // Appends the step of a written note; counts it as changed when what reads back is not what the
    // format is known to keep of it.
    void Write(std::vector<Step>& steps, const ChuniNote& note, const ChuniNote* parent, Form form,
               const Kept& expected, const Kept& back, bool asAirHold = false);
    static Kept KeptOf(const ChuniNote& note);

    const bool convertStraightAirSlide_;
    const bool crushPieceTimelines_;
    // Each tree registers at most one note an AIR can stand on and writes at most one AIR: a place per
    // tree in each table.
    size_t treesLeft_;
    FixedHashMap<Place, Carriers, PlaceKeyHash> carriers_;
    FixedHashMap<Place, UpAirs, PlaceKeyHash> upAirs_;
    // Working lists of the pieces written, of a ground long note or AIR-CRUSH and of an air long note.
    std::vector<const ChuniNote*> groundPieces_;
    std::vector<const ChuniNote*> airPieces_;
    size_t written_ = 0;
    size_t changed_ = 0;
};
