/*
 * Reads the note records of versions 1 to 3 into raw notes. Version 1 records carry a two-letter
 * code in the second field, then lane, width, height, direction and chain number as separate
 * decimal fields. Versions 2 and 3 pack the code and single base-36 digits into one word and put
 * the chain number in the third field. Each reader guards its record with RecordNotesCount and
 * hands an unused raw note back as the spare through SpareKeeper. Only a complete record reaches
 * AcceptOldRecord, which sets lastKind; the next AIR record depends on that value.
 */
#include "chart/ChuniChartRvcParser.h"

#include "chart/ChuniChartRvcRecordCodes.h"
#include "chart/NoteCodes.h"

// Note records of versions 1 to 3: every record names the long note it belongs to by a chain number, so
// no long note is held open; the post-processing sorts the raw notes before linking them.

using namespace RvcRecordCodes;

namespace {

// Maps a version-1 ExTAP direction word; an empty or unknown word falls through to U.
int32_t ExTapDirectionV1(std::u16string_view field) {
    if (field == u"D") {
        return NoteDirection::D;
    }
    if (field == u"C") {
        return NoteDirection::C;
    }
    if (field == u"RL") {
        return NoteDirection::RL;
    }
    if (field == u"RR") {
        return NoteDirection::RR;
    }
    if (field == u"L") {
        return NoteDirection::L;
    }
    if (field == u"R") {
        return NoteDirection::R;
    }
    if (field == u"IO") {
        return NoteDirection::IO;
    }
    if (field == u"OI") {
        return NoteDirection::OI;
    }
    return NoteDirection::U;
}

// Only "L" and "R" name a side; any other word, including an empty one, gives A.
int32_t FlickDirectionV1(std::u16string_view field) {
    if (field == u"L") {
        return NoteDirection::L;
    }
    if (field == u"R") {
        return NoteDirection::R;
    }
    return NoteDirection::A;
}

// Every word not listed, "U" itself included, gives U.
int32_t AirDirectionV1(std::u16string_view field) {
    if (field == u"D") {
        return NoteDirection::D;
    }
    if (field == u"UL") {
        return NoteDirection::UL;
    }
    if (field == u"UR") {
        return NoteDirection::UR;
    }
    if (field == u"DL") {
        return NoteDirection::DL;
    }
    if (field == u"DR") {
        return NoteDirection::DR;
    }
    return NoteDirection::U;
}

// Kind and long attribute of a code.
struct CodeMeaning {
    // May also hold RvcRawCode::kCrushWithoutAt, which is not a NoteKind, for the version-3 "T"
    // codes.
    int32_t kind;
    int32_t longAttribute;
};

} // namespace

// Sets priority 10 for an end piece, 5 for an AIR and 0 for anything else. Only accepted records
// update lastKind, so a rejected record never changes what a following AIR stands on.
void ChuniChartRvcParser::AcceptOldRecord(RvcRawNotePtr& note) {
    note->priority = IsEndPiece(*note) ? 10 : (note->kind == NoteKind::AIR ? 5 : 0);
    note->timeline = currentTimeline;
    lastKind = note->kind;
    rawNotes.push_back(std::move(note));
}

// Fields are position, code, then decimal values. For example, {"1'240", "ts", "4", "3"} gives a
// TAP at bar 1, tick 240, with lane 4 and width 3.
void ChuniChartRvcParser::ReadNoteLineV1(const Fields& fields) {
    // Adds one note to notesNotBuilt if this function returns without appending a raw note.
    const RecordNotesCount named(1, *this);
    const size_t n = fields.size();
    // A code of any length other than two characters is rejected and counted as left out.
    if (n < 2 || fields[1].size() != 2) {
        return;
    }
    const std::u16string_view code = fields[1];
    RvcRawNotePtr r = TakeRawNote();
    // Declared after r, so it is destroyed first and can move a raw note still held in r into
    // spareRawNote before r goes away.
    const SpareKeeper keeper{r, spareRawNote};
    r->position = ParseBarTick(fields[0]);
    auto number = [&](size_t i) { return DecimalValue(fields[i]); };
    auto laneAndWidth = [&] {
        r->x = number(2);
        r->width = number(3);
    };
    auto height = [&](size_t i) {
        r->height = number(i);
        r->heightRead = true;
    };
    namespace LA = LongAttribute;

    // Each branch checks the field count before reading; lanes and widths sit in fields 2 and 3.
    if (code == u"ts" || code == u"ds") {
        if (n < 4) {
            return;
        }
        r->kind = code == u"ts" ? NoteKind::TAP : NoteKind::DAMAGE;
        laneAndWidth();
    } else if (code == u"es" || code == u"fs") {
        if (n < 5) {
            return;
        }
        r->kind = code == u"es" ? NoteKind::ExTAP : NoteKind::FLICK;
        laneAndWidth();
        // The direction word in field 4 is read by a different table for ExTAP and FLICK.
        r->direction = code == u"es" ? ExTapDirectionV1(fields[4]) : FlickDirectionV1(fields[4]);
    } else if (code == u"hb") {
        if (n < 5) {
            return;
        }
        r->kind = NoteKind::HOLD;
        r->longAttribute = LA::BG;
        laneAndWidth();
        // The chain number in field 4 ties this begin to its "he" end, which carries the same
        // number.
        r->chainId = number(4);
    } else if (code == u"sb" || code == u"ss" || code == u"sc" || code == u"sv" || code == u"se") {
        if (n < 5) {
            return;
        }
        // kSlide and which are parallel arrays: the code's second letter picks the attribute. For
        // example, "sv" matches 'v' at index 3 and gets CC.
        static constexpr int32_t kSlide[] = {LA::BG, LA::ST, LA::LC, LA::CC, LA::EN};
        const char16_t which[] = u"bscve";
        r->kind = NoteKind::SLIDE;
        for (int i = 0; i < 5; ++i) {
            if (code[1] == which[i]) {
                r->longAttribute = kSlide[i];
            }
        }
        laneAndWidth();
        r->chainId = number(4);
    } else if (code == u"as") {
        if (n < 5) {
            return;
        }
        // Rejected unless the previously accepted record's kind lies between TAP and SLIDE.
        if (lastKind < NoteKind::TAP || lastKind > NoteKind::SLIDE) {
            return; // an AIR with no ground note to stand on
        }
        r->kind = NoteKind::AIR;
        laneAndWidth();
        // Version 1 has no height field for AIR, so a fixed height of 8 is stored and marked as
        // read.
        r->height = 8;
        r->heightRead = true;
        r->direction = AirDirectionV1(fields[4]);
        // An optional sixth field "IV" sets the IV flag; any other value is ignored.
        if (n >= 6 && fields[5] == u"IV") {
            r->extraFlag = NoteExtraFlag::IV;
        }
        r->previousKind = lastKind;
    } else if (code == u"he" || code == u"HA" || code == u"HE" || code == u"HX" || code == u"CA") {
        // Pieces without lane: lane 0 and width 1 stay; linking gives HOLD and AIR-HOLD pieces the lane
        // and width of their begin.
        if (n < 3) {
            return;
        }
        const CodeMeaning meaning = code == u"he"   ? CodeMeaning{NoteKind::HOLD, LA::EN}
                                    : code == u"HA" ? CodeMeaning{NoteKind::AIRHOLD, LA::ST}
                                    : code == u"HE" ? CodeMeaning{NoteKind::AIRHOLD, LA::EN}
                                    : code == u"HX" ? CodeMeaning{NoteKind::AIRHOLD, LA::EX}
                                                    : CodeMeaning{NoteKind::AIRCRUSH, LA::ST};
        r->kind = meaning.kind;
        r->longAttribute = meaning.longAttribute;
        // With no lane fields, the chain number sits in field 2.
        r->chainId = number(2);
    } else if (code == u"HB" || code == u"SB" || code == u"SA" || code == u"SC" || code == u"SE" ||
               code == u"SX" || code == u"CC") {
        if (n < 6) {
            return;
        }
        // These pieces carry lane and width (fields 2 and 3), height in field 4 and the chain
        // number in field 5.
        const CodeMeaning meaning = code == u"HB"   ? CodeMeaning{NoteKind::AIRHOLD, LA::BG}
                                    : code == u"SB" ? CodeMeaning{NoteKind::AIRSLIDE, LA::BG}
                                    : code == u"SA" ? CodeMeaning{NoteKind::AIRSLIDE, LA::ST}
                                    : code == u"SC" ? CodeMeaning{NoteKind::AIRSLIDE, LA::LC}
                                    : code == u"SE" ? CodeMeaning{NoteKind::AIRSLIDE, LA::EN}
                                    : code == u"SX" ? CodeMeaning{NoteKind::AIRSLIDE, LA::EX}
                                                    : CodeMeaning{NoteKind::AIRCRUSH, LA::LC};
        r->kind = meaning.kind;
        r->longAttribute = meaning.longAttribute;
        laneAndWidth();
        height(4);
        r->chainId = number(5);
    } else if (code == u"CB" || code == u"CE") {
        if (n < 7) {
            return;
        }
        r->kind = NoteKind::AIRCRUSH;
        r->longAttribute = code == u"CB" ? LA::BG : LA::EN;
        laneAndWidth();
        height(4);
        // Field 5 is "ACT" for an acting AIR-CRUSH; the chain number moves to field 6.
        if (fields[5] == u"ACT") {
            r->extraFlag = NoteExtraFlag::AT;
        }
        r->chainId = number(6);
    } else {
        // An unknown code builds nothing, and the guard counts it as one note left out.
        return;
    }
    AcceptOldRecord(r);
}

// Versions 2 and 3 differ only in the codes guarded by `v2` in ReadNoteLineV2V3.
void ChuniChartRvcParser::ReadNoteLineV2(const Fields& fields) {
    ReadNoteLineV2V3(fields, 2);
}

void ChuniChartRvcParser::ReadNoteLineV3(const Fields& fields) {
    ReadNoteLineV2V3(fields, 3);
}

// The word is a two-letter code followed by base-36 digits: lane at index 2, width at 3, and
// height or direction from 4. For example, "ts4c" gives a TAP with lane 4 and width 12.
void ChuniChartRvcParser::ReadNoteLineV2V3(const Fields& fields, int32_t lineVersion) {
    const RecordNotesCount named(1, *this);
    if (fields.size() < 2) {
        return;
    }
    const std::u16string_view word = fields[1];
    // The word must hold at least the two code letters.
    if (word.size() < 2) {
        return;
    }
    const std::u16string_view code = word.substr(0, 2);
    const size_t length = word.size();
    // Only chained codes need the third field; unchained codes ignore any extra fields.
    const bool hasChain = fields.size() >= 3;
    RvcRawNotePtr r = TakeRawNote();
    const SpareKeeper keeper{r, spareRawNote};
    r->position = ParseBarTick(fields[0]);
    // Reads one character without a bounds check, so each branch checks `length` first to keep
    // indices inside the word.
    auto digit = [&](size_t i) { return Base36ToInt(word[i]); };
    auto laneAndWidth = [&] {
        r->x = digit(2);
        r->width = digit(3);
    };
    auto laneWidthHeight = [&] {
        laneAndWidth();
        r->height = digit(4);
        r->heightRead = true;
    };
    auto chain = [&] { r->chainId = DecimalValue(fields[2]); };
    // A chained record needs its word to be at least `minimum` long and the chain field present.
    auto chained = [&](size_t minimum) { return length >= minimum && hasChain; };
    namespace LA = LongAttribute;
    const bool v2 = lineVersion == 2;

    // "ts" and "ds" need only the lane and width digits, so 4 characters.
    if (code == u"ts" || code == u"ds") {
        if (length < 4) {
            return;
        }
        r->kind = code == u"ts" ? NoteKind::TAP : NoteKind::DAMAGE;
        laneAndWidth();
    } else if (code == u"es" || code == u"fs") {
        if (length < 5) {
            return;
        }
        r->kind = code == u"es" ? NoteKind::ExTAP : NoteKind::FLICK;
        laneAndWidth();
        r->direction = code == u"es" ? ExTapDirection(word[4]) : FlickDirection(word[4]);
    } else if (code == u"hb" || code == u"sb" || code == u"ss" || code == u"sc" || code == u"sv" ||
               code == u"se") {
        if (!chained(4)) {
            return;
        }
        const CodeMeaning meaning = code == u"hb"   ? CodeMeaning{NoteKind::HOLD, LA::BG}
                                    : code == u"sb" ? CodeMeaning{NoteKind::SLIDE, LA::BG}
                                    : code == u"ss" ? CodeMeaning{NoteKind::SLIDE, LA::ST}
                                    : code == u"sc" ? CodeMeaning{NoteKind::SLIDE, LA::LC}
                                    : code == u"sv" ? CodeMeaning{NoteKind::SLIDE, LA::CC}
                                                    : CodeMeaning{NoteKind::SLIDE, LA::EN};
        r->kind = meaning.kind;
        r->longAttribute = meaning.longAttribute;
        laneAndWidth();
        chain();
    } else if (code == u"as") {
        // "as" needs 7 characters: lane, width, a two-character direction at 4–5, and a flag
        // character at 6 where 'I' sets IV.
        if (length < 7) {
            return;
        }
        if (lastKind < NoteKind::TAP || lastKind > NoteKind::SLIDE) {
            return; // an AIR with no ground note to stand on
        }
        r->kind = NoteKind::AIR;
        laneAndWidth();
        r->direction = AirDirection(word.substr(4, 2));
        if (word[6] == u'I') {
            r->extraFlag = NoteExtraFlag::IV;
        }
        r->previousKind = lastKind;
    } else if (code == u"he" || code == u"HE" || code == u"HX" || (v2 && (code == u"HA" || code == u"CA")) ||
               (!v2 && (code == u"HS" || code == u"CS"))) {
        // These pieces carry no lane, only the code and chain. Version 2 spells the AIR-HOLD and
        // AIR-CRUSH step pieces "HA" and "CA"; version 3 spells them "HS" and "CS".
        if (!chained(2)) {
            return;
        }
        const CodeMeaning meaning = code == u"he"   ? CodeMeaning{NoteKind::HOLD, LA::EN}
                                    : code == u"HE" ? CodeMeaning{NoteKind::AIRHOLD, LA::EN}
                                    : code == u"HX" ? CodeMeaning{NoteKind::AIRHOLD, LA::EX}
                                    : (code == u"HA" || code == u"HS")
                                        ? CodeMeaning{NoteKind::AIRHOLD, LA::ST}
                                        : CodeMeaning{NoteKind::AIRCRUSH, LA::ST};
        r->kind = meaning.kind;
        r->longAttribute = meaning.longAttribute;
        chain();
    } else if (code == u"HB" || code == u"SB" || code == u"SC" || code == u"SE" || code == u"SX" ||
               code == u"CC" || (v2 && code == u"SA") || (!v2 && code == u"SS") ||
               (!v2 && (code == u"CB" || code == u"CE" || code == u"CX" || code == u"TB" || code == u"TC" ||
                        code == u"TE"))) {
        // Needs lane, width and height digits at indices 2–4. Version 2 spells the AIR-SLIDE step
        // "SA" and version 3 "SS"; the crush and "T" codes here are accepted only for version 3.
        if (!chained(5)) {
            return;
        }
        const CodeMeaning meaning =
            code == u"HB"                      ? CodeMeaning{NoteKind::AIRHOLD, LA::BG}
            : code == u"SB"                    ? CodeMeaning{NoteKind::AIRSLIDE, LA::BG}
            : code == u"SC"                    ? CodeMeaning{NoteKind::AIRSLIDE, LA::LC}
            : code == u"SE"                    ? CodeMeaning{NoteKind::AIRSLIDE, LA::EN}
            : code == u"SX"                    ? CodeMeaning{NoteKind::AIRSLIDE, LA::EX}
            : code == u"CC"                    ? CodeMeaning{NoteKind::AIRCRUSH, LA::LC}
            : (code == u"SA" || code == u"SS") ? CodeMeaning{NoteKind::AIRSLIDE, LA::ST}
            : code == u"CB"                    ? CodeMeaning{NoteKind::AIRCRUSH, LA::BG}
            : (code == u"CE" || code == u"CX") ? CodeMeaning{NoteKind::AIRCRUSH, LA::EN}
            : code == u"TB"                    ? CodeMeaning{RvcRawCode::kCrushWithoutAt, LA::BG}
            : code == u"TC"                    ? CodeMeaning{RvcRawCode::kCrushWithoutAt, LA::LC}
                                               : CodeMeaning{RvcRawCode::kCrushWithoutAt, LA::EN};
        r->kind = meaning.kind;
        r->longAttribute = meaning.longAttribute;
        laneWidthHeight();
        // Version 3 marks every AIR-CRUSH begin and "CE" end as acting; "CX" ends without the mark.
        if (code == u"CB" || code == u"CE") {
            r->extraFlag = NoteExtraFlag::AT;
        }
        chain();
    } else if (v2 && (code == u"CB" || code == u"CE")) {
        if (!chained(6)) {
            return;
        }
        r->kind = NoteKind::AIRCRUSH;
        r->longAttribute = code == u"CB" ? LA::BG : LA::EN;
        laneWidthHeight();
        if (word[5] == u'A') {
            r->extraFlag = NoteExtraFlag::AT;
        }
        chain();
    } else {
        // A code unknown to this version builds nothing and is counted as one note left out.
        return;
    }
    AcceptOldRecord(r);
}
