#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"

namespace {

bool IsTested(const ChuniNote& note) {
    const int32_t role = note.longAttribute;
    switch (note.kind) {
    case NoteKind::TAP:
    case NoteKind::ExTAP:
    case NoteKind::FLICK:
    case NoteKind::DAMAGE:
        return true;
    case NoteKind::HOLD:
        return role == LongAttribute::BG;
    case NoteKind::SLIDE:
        return role == LongAttribute::BG || role == LongAttribute::EN;
    case NoteKind::AIRSLIDE:
        return role == LongAttribute::ST || role == LongAttribute::EN || role == LongAttribute::EX;
    case NoteKind::AIRCRUSH:
        return role == LongAttribute::BG || role == LongAttribute::EN;
    default:
        return false;
    }
}

bool IsAllowedWidth(int32_t width) {
    switch (width) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 16:
        return true;
    default:
        return false;
    }
}

} // namespace

std::u16string ChuniChartProofreadFilterNoteWidthRivelka::GetName() const {
    return u"厳格なノーツ幅";
}

int32_t ChuniChartProofreadFilterNoteWidthRivelka::GetId() const {
    return ProofreadFilterId::NoteWidthRivelka;
}

void ChuniChartProofreadFilterNoteWidthRivelka::Check(ProofreadFindingList& findings) {
    if (chart_) {
        CheckNotes(chart_->notes, findings);
    }
}

void ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes(const ChuniNoteList& notes,
                                                           ProofreadFindingList& findings) {
    ForEachNoteRecursive(notes, [&findings](const ChuniNotePtr& note) {
        if (IsTested(*note) && !IsAllowedWidth(note->width)) {
            findings.push_back({note, ProofreadFindingCode::NoteWidthRivelka});
        }
    });
}
