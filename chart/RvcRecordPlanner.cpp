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

// The direction a ground note reads back with: an ExTAP's or a FLICK's without a letter of its own reads
// back as the default of its letter; the other kinds carry none.
int32_t GroundDirectionBack(int32_t kind, int32_t direction) {
    using namespace NoteDirection;
    if (kind == NoteKind::ExTAP) {
        const bool lettered = direction == D || direction == C || direction == L || direction == R ||
                              direction == RL || direction == RR || direction == IO || direction == OI;
        return lettered ? direction : U;
    }
    if (kind == NoteKind::FLICK) {
        return direction == L || direction == R ? direction : A;
    }
    return 0;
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
      trees_(trees), treesLeft_(trees), carriers_(trees), upAirs_(trees) {}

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
                             Form form, const Kept& expected, const Kept& back, bool movedUnlike,
                             bool asAirHold) {
    steps.push_back({&note, parent, form, asAirHold});
    ++written_;
    if (!(back == expected) || movedUnlike) {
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
        PlanCarrier(root, nullptr, Place{root.tick, back.x, back.width, root.kind}, steps);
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

RvcRecordPlanner::Kept RvcRecordPlanner::PieceBack(const ChuniNote& begin, const ChuniNote& piece,
                                                   bool last) {
    // The pieces of a HOLD read back on its begin's lanes.
    const bool lanesOfBegin = begin.kind == NoteKind::HOLD;
    Kept back = KeptOf(piece);
    back.role = RoleBack(begin.kind, false, piece.longAttribute, last);
    back.x = DigitBack(lanesOfBegin ? begin.x : piece.x);
    back.width = DigitBack(lanesOfBegin ? begin.width : piece.width);
    if (begin.kind == NoteKind::AIRCRUSH) {
        back.height = HeightBack(piece.height);
    }
    return back;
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
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ChuniNote& piece = *pieces[i];
        const bool last = i + 1 == pieces.size();
        Kept pieceExpected = KeptOf(piece);
        Kept pieceBack = PieceBack(begin, piece, last);
        if (crush) {
            pieceExpected.height = piece.height;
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
    const Kept endBack = PieceBack(begin, end, true);
    PlanCarrier(end, &begin, Place{end.tick, endBack.x, endBack.width, begin.kind}, steps);
}

void RvcRecordPlanner::PlanCarrier(const ChuniNote& carrier, const ChuniNote* begin, const Place& place,
                                   std::vector<Step>& steps) {
    Carriers& here = carriers_.Insert(place, {});
    const auto own = static_cast<uint32_t>(carrierList_.size());
    carrierList_.push_back({&carrier, begin});
    if (here.last != kNone) {
        carrierList_[here.last].next = own;
    }
    here.last = own;
    if (here.firstFree == kNone) {
        here.firstFree = own;
    }
    // The reader sets an AIR onto the first note at its place that carries none yet: this one, or an
    // earlier one, also one on another timeline (the simulator sets it onto the note written right
    // before it). After the first AIR written the next AIR record would follow an AIR and be dropped:
    // one AIR per note.
    const uint32_t onto = here.firstFree;
    for (const auto& child : carrier.children) {
        if (!child || child->kind != NoteKind::AIR) {
            continue;
        }
        if (PlanAirWithLongNote(*child, own, onto, place, steps) ||
            PlanPlainAir(*child, own, onto, place, steps)) {
            here.firstFree = carrierList_[onto].next;
            return;
        }
    }
}

bool RvcRecordPlanner::PlanAirWithLongNote(const ChuniNote& air, uint32_t own, uint32_t onto,
                                           const Place& place, std::vector<Step>& steps) {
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
        // The AIR written with the record reads back at the begin's place and timeline, with its flag.
        const UpAir carried{&air, onto, begin.timeline, air.extraFlag == NoteExtraFlag::IV};
        UpAirs& up = upAirs_.Insert(Place{at.tick, at.x, at.width, 0}, {});
        if (asAirHold && up.slides > kMaxAirSlidesMoved) {
            continue; // it would move more AIR-SLIDEs on than the plan follows
        }
        const uint32_t on = asAirHold ? AddAirHold(up, carried) : AddAirSlide(up, carried);
        const auto ownAir = static_cast<uint32_t>(upAirList_.size() - 1);

        Kept airExpected = KeptOf(air);
        Kept airBack = airExpected;
        airBack.role = LongAttribute::N;
        airBack.tick = begin.tick;
        airBack.x = at.x;
        airBack.width = at.width;
        airBack.timeline = begin.timeline;
        Write(steps, air, carrierList_[own].note, Form::CarriedAir, airExpected, airBack,
              !CarriersAlike(own, onto));

        Kept expected = KeptOf(begin);
        Kept back = expected;
        back.x = at.x;
        back.width = at.width;
        const bool slideRecord = !asAirHold;
        if (slideRecord) {
            expected.height = begin.height;
            back.height = HeightBack(begin.height);
        }
        const bool unlike = !UpAirsAlike(ownAir, on);
        Write(steps, begin, &air, Form::Record, expected, back, unlike, asAirHold);
        if (!asAirHold) {
            // An AIR-HOLD written later at this place may move it on to the next AIR.
            AirSlide& slide = airSlideList_[up.lastSlide];
            slide.valuesChanged = !(back == expected);
            slide.changed = slide.valuesChanged || unlike;
        }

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

bool RvcRecordPlanner::PlanPlainAir(const ChuniNote& air, uint32_t own, uint32_t onto, const Place& place,
                                    std::vector<Step>& steps) {
    const Place at{air.tick, DigitBack(air.x), DigitBack(air.width), place.kind};
    if (!(at == place)) {
        return false;
    }
    if (ReadsBackUp(air.direction)) {
        // An AIR-HOLD or AIR-SLIDE written later at this place may stand on this AIR.
        AddUpAir(upAirs_.Insert(Place{at.tick, at.x, at.width, 0}, {}),
                 UpAir{&air, onto, air.timeline, air.extraFlag == NoteExtraFlag::IV});
    }
    Kept expected = KeptOf(air);
    Kept back = expected;
    back.role = LongAttribute::N;
    back.x = at.x;
    back.width = at.width;
    Write(steps, air, carrierList_[own].note, Form::Record, expected, back, !CarriersAlike(own, onto));
    return true;
}

uint32_t RvcRecordPlanner::AddUpAir(UpAirs& up, const UpAir& air) {
    const auto index = static_cast<uint32_t>(upAirList_.size());
    upAirList_.push_back(air);
    upAirList_.back().next = kNone;
    if (up.last != kNone) {
        upAirList_[up.last].next = index;
    }
    up.last = index;
    if (up.holdAt == kNone) {
        up.holdAt = index;
    }
    if (up.slideAt == kNone) {
        up.slideAt = index;
    }
    return index;
}

uint32_t RvcRecordPlanner::AddAirHold(UpAirs& up, const UpAir& air) {
    // The AIR-HOLD stands on the first AIR that carries no AIR-HOLD, its own when every AIR before it
    // carries one, whatever their timelines; every AIR-SLIDE of the place moves on to the AIR after the
    // one it stood on.
    AddUpAir(up, air);
    const uint32_t on = up.holdAt;
    up.holdAt = upAirList_[on].next;
    up.slideAt = upAirList_[up.slideAt].next;
    for (uint32_t s = up.firstSlide; s != kNone; s = airSlideList_[s].next) {
        AirSlide& slide = airSlideList_[s];
        slide.on = upAirList_[slide.on].next;
        const bool changed = slide.valuesChanged || !UpAirsAlike(slide.own, slide.on);
        if (changed != slide.changed) {
            changed ? ++changed_ : --changed_;
            slide.changed = changed;
        }
    }
    return on;
}

uint32_t RvcRecordPlanner::AddAirSlide(UpAirs& up, const UpAir& air) {
    // The AIR-SLIDE stands on the first AIR after those the AIR-HOLDs and AIR-SLIDEs before it stand on,
    // whatever their timelines.
    const uint32_t own = AddUpAir(up, air);
    const uint32_t on = up.slideAt;
    up.slideAt = upAirList_[on].next;
    const auto index = static_cast<uint32_t>(airSlideList_.size());
    airSlideList_.push_back({own, on});
    if (up.lastSlide != kNone) {
        airSlideList_[up.lastSlide].next = index;
    } else {
        up.firstSlide = index;
    }
    up.lastSlide = index;
    ++up.slides;
    return on;
}

bool RvcRecordPlanner::UpAirsAlike(uint32_t own, uint32_t on) {
    if (own == on) {
        return true;
    }
    const UpAir& a = upAirList_[own];
    const UpAir& b = upAirList_[on];
    // Both point up and stand at one place at the standard height: the rest is their flag, their
    // timeline and what they stand on.
    return a.timeline == b.timeline && a.inverted == b.inverted && CarriersAlike(a.carrier, b.carrier);
}

bool RvcRecordPlanner::CarriersAlike(uint32_t own, uint32_t on) {
    return own == on || AlikeClass(own) == AlikeClass(on);
}

uint32_t RvcRecordPlanner::AlikeClass(uint32_t carrier) {
    if (carrierList_[carrier].alike != kNone) {
        return carrierList_[carrier].alike;
    }
    CarrierValues(carrierList_[carrier], valuesA_);
    uint64_t hash = 1469598103934665603ull;
    for (int32_t v : valuesA_) {
        hash = MixBits(hash ^ static_cast<uint32_t>(v));
    }
    if (!alikeClasses_) {
        alikeClasses_.emplace(trees_);
    }
    uint32_t& first = alikeClasses_->Insert(HashKey{hash}, kNone);
    for (uint32_t c = first; c != kNone; c = carrierList_[c].sameHash) {
        CarrierValues(carrierList_[c], valuesB_);
        if (valuesA_ == valuesB_) {
            carrierList_[carrier].alike = c;
            return c;
        }
    }
    carrierList_[carrier].alike = carrier;
    carrierList_[carrier].sameHash = first;
    first = carrier;
    return carrier;
}

void RvcRecordPlanner::CarrierValues(const Carrier& carrier, std::vector<int32_t>& values) {
    values.clear();
    const ChuniNote& note = carrier.begin != nullptr ? *carrier.begin : *carrier.note;
    values.insert(values.end(), {note.kind, note.tick, DigitBack(note.x), DigitBack(note.width),
                                 note.timeline, GroundDirectionBack(note.kind, note.direction)});
    if (carrier.begin == nullptr) {
        return;
    }
    // The end of a HOLD or SLIDE: the whole long note as it reads back.
    WritablePieces(*carrier.begin, valuePieces_);
    for (size_t i = 0; i < valuePieces_.size(); ++i) {
        const Kept back = PieceBack(*carrier.begin, *valuePieces_[i], i + 1 == valuePieces_.size());
        values.insert(values.end(), {back.role, back.tick, back.x, back.width, back.timeline});
    }
}
