/*
 * Flags every AIR note, root or nested, whose direction is anything but up, with one finding each
 * in the walk's order.
 */
#include "proofread/ChuniChartProofreadFilterAirDown.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterAirDown::GetName() const {
    return Text(StringId::RuleNameAirDown);
}

int32_t ChuniChartProofreadFilterAirDown::GetId() const {
    return ProofreadFilterId::AirDown;
}

void ChuniChartProofreadFilterAirDown::Check(ProofreadFindingList& findings) {
    // With no chart there is nothing to walk, so no finding is added.
    if (!chart_) {
        return;
    }
    ForEachNoteRecursive(chart_->notes, [&findings](const ChuniNotePtr& note) {
        if (note->kind == NoteKind::AIR && note->direction != NoteDirection::U) {
            findings.push_back({note, ProofreadFindingCode::AirDown});
        }
    });
}
