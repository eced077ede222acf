#include "chart/RvcRecordPlanner.h"

#include "chart/ChuniChartRvcParser.h"
#include "chart/NoteKinds.h"
#include "chart/RvcCharacters.h"

namespace {

// A lane, width or height digit as the reader gets it back.
int32_t DigitBack(int32_t value) {
    return Base36ToInt(DigitChar(value));
}

// A height as two digits, in tenths.
int32_t HeightBack(int32_t height) {
    return DigitBack(height / 36) * 36 + DigitBack(height % 36);
}

// An AIR-CRUSH colour read back: the colours with a character of their own keep it, every other is 0.
int32_t ColourBack(int32_t colour) {
    return CrushColourChar(colour) == u'0' ? 0 : colour;
}

// An AIR whose direction has no letter of its own reads back pointing up.
bool ReadsBackUp(int32_t direction) {
    return direction != NoteDirection::D && direction != NoteDirection::UL &&
           direction != NoteDirection::UR && direction != NoteDirection::DL && direction != NoteDirection::DR;
}

// Whether the writer has a piece record for a piece of this role.
bool HasPieceRecord(int32_t kind, int32_t role) {
    using namespace LongAttribute;
    switch (kind) {
    case NoteKind::HOLD:
        return role == EN;
    case NoteKind::SLIDE:
        return role == ST || role == EN || role == LC || role == CC;
    case NoteKind::AIRHOLD:
        return role == ST || role == EN || role == EX;
    case NoteKind::AIRSLIDE:
        return role == ST || role == EN || role == LC || role == EX; // also when written as an AIR-HOLD
    case NoteKind::AIRCRUSH:
        return true; // every piece, whatever its role
    default:
        return false;
    }
}

// The role a written piece reads back with: the reader gives each piece a role by its letter, and the
// last piece of a long note becomes its end.
int32_t RoleBack(int32_t kind, bool asAirHold, int32_t role, bool last) {
    using namespace LongAttribute;
    const bool withoutNote = role == LC || role == EX; // written with the letter "c"
    if (kind == NoteKind::AIRHOLD || asAirHold) {
        return last ? (withoutNote ? EX : EN) : ST;
    }
    switch (kind) {
    case NoteKind::HOLD:
        return last ? EN : ST;
    case NoteKind::SLIDE:
        return last ? EN : (role == LC || role == CC ? role : ST);
    case NoteKind::AIRSLIDE:
        return last ? (withoutNote ? EX : EN) : (withoutNote ? LC : ST);
    default: // AIR-CRUSH
        return last ? EN : LC;
    }
}

} // namespace

RvcRecordPlanner::RvcRecordPlanner(size_t trees, bool convertStraightAirSlide, bool crushPieceTimelines)
    : convertStraightAirSlide_(convertStraightAirSlide), crushPieceTimelines_(crushPieceTimelines),
      treesLeft_(trees), carriers_(trees), upAirs_(trees) {}

RvcRecordPlanner::~RvcRecordPlanner() = default;

bool RvcRecordPlanner::IsStraightAirSlide(const ChuniNote& note) {
    if (note.height != 80) {
        return false;
    }
    for (const auto& child : note.children) {
        if (child && (child->height != 80 || child->x != note.x || child->width != note.width)) {
            return false;
        }
    }
    return true;
}

RvcRecordPlanner::Kept RvcRecordPlanner::KeptOf(const ChuniNote& note) {
    return {note.longAttribute, note.tick, note.x, note.width, note.timeline, 0, 0};
}

void RvcRecordPlanner::Write(std::vector<Step>& steps, const ChuniNote& note, const ChuniNote* parent,
                             Form form, const Kept& expected, const Kept& back, bool asAirHold) {
    steps.push_back({&note, parent, form, asAirHold});
    ++written_;
    if (!(back == expected)) {
        ++changed_;
    }
}

void RvcRecordPlanner::PlanTree(const ChuniNote& root, std::vector<Step>& steps) {
    if (treesLeft_ == 0) {
        return;
    }
    --treesLeft_;
    // An absolute record cannot stand before the chart's start: its position has no minus sign.
    if (root.tick < 0) {
        return;
    }
    const Kept kept = KeptOf(root);
    switch (root.kind) {
    case NoteKind::TAP:
    case NoteKind::ExTAP:
    case NoteKind::FLICK:
    case NoteKind::DAMAGE: {
        Kept back = kept;
        back.role = LongAttribute::N;
        back.x = DigitBack(root.x);
        back.width = DigitBack(root.width);
        Write(steps, root, nullptr, Form::Record, kept, back);
        PlanCarrier(root, Place{root.tick, back.x, back.width, root.kind}, steps);
        break;
    }
    case NoteKind::CLICK: {
        Kept expected = kept;
        expected.x = 0; // a CLICK's record has no lanes
        expected.width = 1;
        Kept back = expected;
        back.role = LongAttribute::N;
        Write(steps, root, nullptr, Form::Record, expected, back);
        break;
    }
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
    case NoteKind::AIRCRUSH:
        if (root.longAttribute == LongAttribute::BG) {
            PlanLongNote(root, steps);
        }
        break;
    default:
        // An AIR, an AIR-HOLD or AIR-SLIDE begin, a piece on its own, a code without a record: the
        // reader makes no tree of it.
        break;
    }
}

void RvcRecordPlanner::WritablePieces(const ChuniNote& begin, std::vector<const ChuniNote*>& pieces) const {
    // A piece's record holds its distance from the begin, which has no minus sign; the reader links only
    // pieces that come after the one before.
    pieces.clear();
    int64_t previous = begin.tick;
    for (const auto& child : begin.children) {
        if (!child || child->kind != begin.kind || !HasPieceRecord(begin.kind, child->longAttribute)) {
            continue;
        }
        if (child->tick < begin.tick || (!pieces.empty() && child->tick <= previous)) {
            continue;
        }
        pieces.push_back(child.get());
        previous = child->tick;
    }
}

void RvcRecordPlanner::PlanLongNote(const ChuniNote& begin, std::vector<Step>& steps) {
    std::vector<const ChuniNote*>& pieces = groundPieces_;
    WritablePieces(begin, pieces);
    // Without a piece the reader drops the begin.
    if (pieces.empty()) {
        return;
    }
    const bool crush = begin.kind == NoteKind::AIRCRUSH;
    Kept expected = KeptOf(begin);
    Kept back = expected;
    back.x = DigitBack(begin.x);
    back.width = DigitBack(begin.width);
    if (crush) {
        expected.height = begin.height;
        back.height = HeightBack(begin.height);
        expected.colour = begin.crushColour == 9 ? 0 : begin.crushColour; // 9 has no character
        back.colour = ColourBack(begin.crushColour);
    }
    Write(steps, begin, nullptr, Form::Record, expected, back);

    // The pieces of an AIR-CRUSH with an interval follow their begin's timeline, as do all of them in the
    // converter's text.
    const bool ownTimelines = !crush || (crushPieceTimelines_ && begin.crushInterval == 0);
    // The pieces of a HOLD read back on its begin's lanes.
    const bool lanesOfBegin = begin.kind == NoteKind::HOLD;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ChuniNote& piece = *pieces[i];
        const bool last = i + 1 == pieces.size();
        Kept pieceExpected = KeptOf(piece);
        Kept pieceBack = pieceExpected;
        pieceBack.role = RoleBack(begin.kind, false, piece.longAttribute, last);
        pieceBack.x = DigitBack(lanesOfBegin ? begin.x : piece.x);
        pieceBack.width = DigitBack(lanesOfBegin ? begin.width : piece.width);
        if (crush) {
            pieceExpected.height = piece.height;
            pieceBack.height = HeightBack(piece.height);
            if (!last &&
                (piece.longAttribute == LongAttribute::ST || piece.longAttribute == LongAttribute::LC)) {
                pieceExpected.role = LongAttribute::LC; // every relay reads back without a note
            }
            if (!ownTimelines) {
                pieceExpected.timeline = pieceBack.timeline = begin.timeline;
            }
        }
        Write(steps, piece, &begin, Form::Record, pieceExpected, pieceBack);
    }
    if (crush) {
        return;
    }
    // The end of a HOLD or SLIDE, as read back, is a note an AIR can stand on.
    const ChuniNote& end = *pieces.back();
    PlanCarrier(end,
                Place{end.tick, DigitBack(lanesOfBegin ? begin.x : end.x),
                      DigitBack(lanesOfBegin ? begin.width : end.width), begin.kind},
                steps);
}

void RvcRecordPlanner::PlanCarrier(const ChuniNote& carrier, const Place& place, std::vector<Step>& steps) {
    Carriers& here = carriers_.Insert(place, {});
    const uint32_t index = here.made++;
    // The reader sets an AIR onto the first note at its place that carries none yet; an AIR that would
    // go onto an earlier one there is not written. After the first AIR written the next AIR record would
    // follow an AIR and be dropped: one AIR per note.
    if (here.taken != index) {
        return;
    }
    for (const auto& child : carrier.children) {
        if (!child || child->kind != NoteKind::AIR) {
            continue;
        }
        if (PlanAirWithLongNote(*child, carrier, place, steps) ||
            PlanPlainAir(*child, carrier, place, steps)) {
            ++here.taken;
            return;
        }
    }
}

bool RvcRecordPlanner::PlanAirWithLongNote(const ChuniNote& air, const ChuniNote& carrier, const Place& place,
                                           std::vector<Step>& steps) {
    for (const auto& child : air.children) {
        if (!child || !IsStandingBegin(*child)) {
            continue;
        }
        const ChuniNote& begin = *child;
        // The record writes the AIR at the begin's place: that is where the reader looks for its note.
        const Place at{begin.tick, DigitBack(begin.x), DigitBack(begin.width), place.kind};
        if (!(at == place)) {
            continue;
        }
        std::vector<const ChuniNote*>& pieces = airPieces_;
        WritablePieces(begin, pieces);
        if (pieces.empty()) {
            continue; // the reader would drop the begin
        }
        const bool asAirHold =
            begin.kind == NoteKind::AIRHOLD || (convertStraightAirSlide_ && IsStraightAirSlide(begin));
        // Every AIR-HOLD of a tick goes onto an AIR before any AIR-SLIDE does: an AIR-HOLD needs every
        // upward AIR before its own to carry an AIR-HOLD, an AIR-SLIDE every one to carry either.
        UpAirs& up = upAirs_.Insert(Place{at.tick, at.x, at.width, 0}, {});
        if (asAirHold ? up.withHold != up.made : up.withHold + up.withSlide != up.made) {
            continue;
        }
        ++up.made;
        ++(asAirHold ? up.withHold : up.withSlide);

        Kept airExpected = KeptOf(air);
        Kept airBack = airExpected;
        airBack.role = LongAttribute::N;
        airBack.tick = begin.tick;
        airBack.x = at.x;
        airBack.width = at.width;
        airBack.timeline = begin.timeline;
        Write(steps, air, &carrier, Form::CarriedAir, airExpected, airBack);

        Kept expected = KeptOf(begin);
        Kept back = expected;
        back.x = at.x;
        back.width = at.width;
        const bool slideRecord = !asAirHold;
        if (slideRecord) {
            expected.height = begin.height;
            back.height = HeightBack(begin.height);
        }
        Write(steps, begin, &air, Form::Record, expected, back, asAirHold);

        for (size_t i = 0; i < pieces.size(); ++i) {
            const ChuniNote& piece = *pieces[i];
            Kept pieceExpected = KeptOf(piece);
            Kept pieceBack = pieceExpected;
            pieceBack.role = RoleBack(begin.kind, asAirHold, piece.longAttribute, i + 1 == pieces.size());
            pieceBack.x = slideRecord ? DigitBack(piece.x) : at.x;
            pieceBack.width = slideRecord ? DigitBack(piece.width) : at.width;
            if (slideRecord) {
                pieceExpected.height = piece.height;
                pieceBack.height = HeightBack(piece.height);
            }
            Write(steps, piece, &begin, Form::Record, pieceExpected, pieceBack);
        }
        return true;
    }
    return false;
}

bool RvcRecordPlanner::PlanPlainAir(const ChuniNote& air, const ChuniNote& carrier, const Place& place,
                                    std::vector<Step>& steps) {
    const Place at{air.tick, DigitBack(air.x), DigitBack(air.width), place.kind};
    if (!(at == place)) {
        return false;
    }
    if (ReadsBackUp(air.direction)) {
        // An AIR-HOLD or AIR-SLIDE written later at this place would stand on this AIR.
        ++upAirs_.Insert(Place{at.tick, at.x, at.width, 0}, {}).made;
    }
    Kept expected = KeptOf(air);
    Kept back = expected;
    back.role = LongAttribute::N;
    back.x = at.x;
    back.width = at.width;
    Write(steps, air, &carrier, Form::Record, expected, back);
    return true;
}
