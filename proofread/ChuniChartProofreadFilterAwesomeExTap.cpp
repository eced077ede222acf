/*
 * Flags root ExTAPs whose direction is outside the allowed set of none, A and up; nested notes are
 * not examined.
 */
#include "proofread/ChuniChartProofreadFilterAwesomeExTap.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterAwesomeExTap::GetName() const {
    return Text(StringId::RuleNameAwesomeExTap);
}

int32_t ChuniChartProofreadFilterAwesomeExTap::GetId() const {
    return ProofreadFilterId::AwesomeExTap;
}

void ChuniChartProofreadFilterAwesomeExTap::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        const int32_t d = root->direction;
        // Any other direction value, including ones outside the named constants, counts as a
        // breach and adds one finding on that root.
        if (root->kind == NoteKind::ExTAP && d != NoteDirection::N && d != NoteDirection::A &&
            d != NoteDirection::U) {
            findings.push_back({root, ProofreadFindingCode::AwesomeExTap});
        }
    }
}
