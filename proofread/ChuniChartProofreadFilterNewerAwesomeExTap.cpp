/*
 * Reports root ExTAP notes whose direction is not U, D or C. Check scans only the chart's
 * top-level notes, so an ExTAP nested as a child is never reported.
 */
#include "proofread/ChuniChartProofreadFilterNewerAwesomeExTap.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterNewerAwesomeExTap::GetName() const {
    return Text(StringId::RuleNameNewerAwesomeExTap);
}

int32_t ChuniChartProofreadFilterNewerAwesomeExTap::GetId() const {
    return ProofreadFilterId::NewerAwesomeExTap;
}

void ChuniChartProofreadFilterNewerAwesomeExTap::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        // Any direction value outside those three gives exactly one finding on that root.
        const int32_t d = root->direction;
        if (root->kind == NoteKind::ExTAP && d != NoteDirection::U && d != NoteDirection::D &&
            d != NoteDirection::C) {
            findings.push_back({root, ProofreadFindingCode::NewerAwesomeExTap});
        }
    }
}
