#pragma once

#include "base/NumberText.h"
#include "chart/NoteCodes.h"
#include "chart/RawNoteValues.h"

#include <cstdint>
#include <string_view>

// Letters and codes shared by the readers of the newer and the older note records of the simulator's
// chart text. Internal to the reader.
namespace RvcRecordCodes {

// Leading decimal integer of a field; 0 when there is none.
inline int32_t DecimalValue(std::u16string_view text) {
    int32_t value = 0;
    ParseInt32Prefix(text, value);
    return value;
}

// ExTAP effect letter of the newer records (and of versions 2 and 3).
inline int32_t ExTapDirection(char16_t c) {
    switch (c) {
    case u'A':
        return NoteDirection::RL;
    case u'C':
        return NoteDirection::C;
    case u'D':
        return NoteDirection::D;
    case u'I':
        return NoteDirection::IO;
    case u'L':
        return NoteDirection::L;
    case u'O':
        return NoteDirection::OI;
    case u'R':
        return NoteDirection::R;
    case u'W':
        return NoteDirection::RR;
    default:
        return NoteDirection::U;
    }
}

inline int32_t FlickDirection(char16_t c) {
    return c == u'L' ? NoteDirection::L : (c == u'R' ? NoteDirection::R : NoteDirection::A);
}

inline int32_t AirDirection(std::u16string_view pair) {
    if (pair == u"DC") {
        return NoteDirection::D;
    }
    if (pair == u"UL") {
        return NoteDirection::UL;
    }
    if (pair == u"UR") {
        return NoteDirection::UR;
    }
    if (pair == u"DL") {
        return NoteDirection::DL;
    }
    if (pair == u"DR") {
        return NoteDirection::DR;
    }
    return NoteDirection::U;
}

// Records that close a long note.
inline bool IsEndPiece(const RawNoteValues& note) {
    switch (note.kind) {
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
    case NoteKind::AIRCRUSH:
        return note.longAttribute == LongAttribute::EN;
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
        return note.longAttribute == LongAttribute::EN || note.longAttribute == LongAttribute::EX;
    default:
        return false;
    }
}

} // namespace RvcRecordCodes
