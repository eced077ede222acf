/*
 * Walks every note at any depth and flags the air long notes the rule forbids, each match getting
 * its own finding with code 11.
 */
#include "proofread/ChuniChartProofreadFilterAirSlideCrushNoActHold.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterAirSlideCrushNoActHold::GetName() const {
    return Text(StringId::RuleNameAirSlideCrushNoActHold);
}

int32_t ChuniChartProofreadFilterAirSlideCrushNoActHold::GetId() const {
    return ProofreadFilterId::AirSlideCrushNoActHold;
}

void ChuniChartProofreadFilterAirSlideCrushNoActHold::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    ForEachNoteRecursive(chart_->notes, [&findings](const ChuniNotePtr& note) {
        // Only the begin (BG) of an AIR-SLIDE or AIR-CRUSH is flagged, so a long note with several
        // pieces yields one finding, not one per piece.
        const bool airShape = (note->kind == NoteKind::AIRSLIDE || note->kind == NoteKind::AIRCRUSH) &&
                              note->longAttribute == LongAttribute::BG;
        const bool bareAirHold = note->kind == NoteKind::AIRHOLD && note->longAttribute == LongAttribute::EX;
        if (airShape || bareAirHold) {
            findings.push_back({note, ProofreadFindingCode::AirSlideCrushNoActHold});
        }
    });
}
