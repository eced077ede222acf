#pragma once

#include "chart/ChuniNote.h"
#include "chart/FixedHashMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Which notes of a chart the simulator's chart text can carry, and in which records, so that reading the
// text back gives every written note in its tree or on a note at the very same place.
//
// The simulator sets an AIR record onto the note of the record right before it, and the AIR-HOLD or
// AIR-SLIDE of an "H" or "S" record onto the AIR that record brings. The editor's reader places a record
// by what it read before too, but looks for the note beneath an AIR by place: a piece record joins the
// long note whose begin record is still open; an AIR record is kept only right after a ground note, HOLD
// or SLIDE record and stands on the first note at its place (tick, lane and width, and the kind of that
// previous record, whatever its timeline) that carries no AIR yet, wherever in the text that note is;
// an AIR-HOLD or AIR-SLIDE record brings its own AIR, and the AIR-HOLDs of a place stand on its upward
// AIRs in order, the AIR-SLIDEs on the AIRs after those; and only ground notes, CLICKs and HOLD, SLIDE
// and AIR-CRUSH begins with pieces become trees. A note whose record would be dropped, start a tree of
// its own or land on a note at other lanes is not written, nor is anything that stands on it. A note
// whose record lands on another note at the very same tick and lanes, also one on another timeline, is
// written right after the record of its own note, where the simulator sets it: the editor reads it back
// on that other note.
//
// Besides, it counts the written notes that come back with a value of their own changed beyond what the
// format is known to change (directions without a letter, flags, the heights of AIRs and AIR-HOLDs, the
// roles of AIR-CRUSH relays, the timelines of AIR-CRUSH pieces that follow their begin, a CLICK's lanes,
// an AIR-CRUSH colour of 9): a lane, width or height past the digits, an AIR-CRUSH colour without a
// character, a piece whose role the reading gives another, an AIR that takes the place or timeline of the
// AIR-HOLD or AIR-SLIDE written with it, and a note that reads back standing on another note at its place
// that does not read back as its own does (another timeline, kind or direction, another long note, an AIR
// with another flag or on such a note).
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

    // Appends the records of the tree below `root`, one of the chart's roots, in writing order (the
    // order in which a walk of the tree, children after their note, meets them). Trees are planned in the
    // order they are written, as what one tree writes decides where a later AIR goes. Trees past the
    // number the planner was made for write nothing.
    void PlanTree(const ChuniNote& root, std::vector<Step>& steps);

    // Notes given a record so far; an AIR carried by the record of its AIR-HOLD or AIR-SLIDE counts.
    size_t NotesWritten() const { return written_; }
    // Written notes that read back with a value changed beyond what the format is known to change.
    size_t NotesChanged() const { return changed_; }

    // An AIR-SLIDE that runs straight at the standard height, as an AIR-HOLD does.
    static bool IsStraightAirSlide(const ChuniNote& note);

    // The most AIR-SLIDEs of one place that a later AIR-HOLD there may move on to the next AIR (the
    // reader sets every AIR-HOLD of a place before any AIR-SLIDE): past them the AIR-HOLD is not written,
    // so that the plan stays linear in the chart's size.
    static constexpr uint32_t kMaxAirSlidesMoved = 64;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Where the reader looks for a note to set a record onto: tick, lane and width as read back, and
    // the kind of the note (0 for the upward AIRs that AIR-HOLDs and AIR-SLIDEs stand on).
    using Place = PlaceKey;
    // A written note an AIR can stand on: a ground note, or the end of a HOLD or SLIDE.
    struct Carrier {
        const ChuniNote* note = nullptr;
        const ChuniNote* begin = nullptr; // the HOLD or SLIDE whose end it is; null for a ground note
        uint32_t next = kNone;            // the next one at its place, in writing order
        // The notes that read back alike share a class, found when first asked (the index of the first
        // of them); the first of each class is chained to the next first with the same hash.
        uint32_t alike = kNone;
        uint32_t sameHash = kNone;
    };
    // The notes an AIR can stand on at one place, in writing order; those before `firstFree` carry one.
    struct Carriers {
        uint32_t last = kNone;
        uint32_t firstFree = kNone;
    };
    // A written AIR that points up: an AIR-HOLD or AIR-SLIDE can stand on it.
    struct UpAir {
        const ChuniNote* air = nullptr;
        uint32_t carrier = kNone; // the note it reads back standing on
        int32_t timeline = 0;     // as read back
        bool inverted = false;    // as read back
        uint32_t next = kNone;    // the next one at its place, in writing order
    };
    // A written AIR-SLIDE: the AIR written with it and the AIR it reads back standing on.
    struct AirSlide {
        uint32_t own = kNone;
        uint32_t on = kNone;
        bool valuesChanged = false; // values of its own that read back changed
        bool changed = false;       // as counted
        uint32_t next = kNone;      // the next one at its place
    };
    // The upward AIRs at one place in writing order, the first AIR that the next AIR-HOLD would stand on
    // and the one the next AIR-SLIDE would (kNone: the next AIR written), and the AIR-SLIDEs.
    struct UpAirs {
        uint32_t last = kNone;
        uint32_t holdAt = kNone;
        uint32_t slideAt = kNone;
        uint32_t firstSlide = kNone;
        uint32_t lastSlide = kNone;
        uint32_t slides = 0;
    };
    struct HashKey {
        uint64_t hash = 0;
        bool operator==(const HashKey&) const = default;
    };
    struct HashKeyHash {
        size_t operator()(const HashKey& k) const { return static_cast<size_t>(MixBits(k.hash)); }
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
    // A piece of a HOLD, SLIDE or AIR-CRUSH as it reads back.
    static Kept PieceBack(const ChuniNote& begin, const ChuniNote& piece, bool last);
    // Writes the begin and its pieces; the last piece of a HOLD or SLIDE becomes a note an AIR can
    // stand on.
    void PlanLongNote(const ChuniNote& begin, std::vector<Step>& steps);
    // Registers a written note an AIR can stand on, at its place as read back, and writes the first AIR
    // on it that reads back standing on the note the reader gives it, with its AIR-HOLD or AIR-SLIDE
    // when that reads back too.
    void PlanCarrier(const ChuniNote& carrier, const ChuniNote* begin, const Place& place,
                     std::vector<Step>& steps);
    bool PlanAirWithLongNote(const ChuniNote& air, uint32_t own, uint32_t onto, const Place& place,
                             std::vector<Step>& steps);
    bool PlanPlainAir(const ChuniNote& air, uint32_t own, uint32_t onto, const Place& place,
                      std::vector<Step>& steps);
    // Adds the given AIR and the AIR-HOLD or AIR-SLIDE written with it to their place, and returns the
    // AIR that the AIR-HOLD or AIR-SLIDE reads back standing on. An AIR-HOLD moves every AIR-SLIDE of
    // the place on to the next AIR.
    uint32_t AddAirHold(UpAirs& up, const UpAir& air);
    uint32_t AddAirSlide(UpAirs& up, const UpAir& air);
    uint32_t AddUpAir(UpAirs& up, const UpAir& air);
    // Whether a note standing on `on` in place of `own` reads back as it would on its own.
    bool CarriersAlike(uint32_t own, uint32_t on);
    bool UpAirsAlike(uint32_t own, uint32_t on);
    uint32_t AlikeClass(uint32_t carrier);
    // The values a carrier reads back with, its long note's included.
    void CarrierValues(const Carrier& carrier, std::vector<int32_t>& values);
    // Appends the step of a written note; counts it as changed when what reads back is not what the
    // format is known to keep of it, or when it stands on another note that does not read back alike.
    void Write(std::vector<Step>& steps, const ChuniNote& note, const ChuniNote* parent, Form form,
               const Kept& expected, const Kept& back, bool movedUnlike = false, bool asAirHold = false);
    static Kept KeptOf(const ChuniNote& note);

    const bool convertStraightAirSlide_;
    const bool crushPieceTimelines_;
    // Each tree registers at most one note an AIR can stand on and writes at most one AIR: a place per
    // tree in each table.
    const size_t trees_;
    size_t treesLeft_;
    FixedHashMap<Place, Carriers, PlaceKeyHash> carriers_;
    FixedHashMap<Place, UpAirs, PlaceKeyHash> upAirs_;
    // Made when first asked for: most charts never set a note onto another.
    std::optional<FixedHashMap<HashKey, uint32_t, HashKeyHash>> alikeClasses_;
    std::vector<Carrier> carrierList_;
    std::vector<UpAir> upAirList_;
    std::vector<AirSlide> airSlideList_;
    // Working lists of the pieces written, of a ground long note or AIR-CRUSH and of an air long note,
    // and of the values compared.
    std::vector<const ChuniNote*> groundPieces_;
    std::vector<const ChuniNote*> airPieces_;
    std::vector<const ChuniNote*> valuePieces_;
    std::vector<int32_t> valuesA_;
    std::vector<int32_t> valuesB_;
    size_t written_ = 0;
    size_t changed_ = 0;
};
