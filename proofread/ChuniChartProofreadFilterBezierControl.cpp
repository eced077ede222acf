#include "proofread/ChuniChartProofreadFilterBezierControl.h"

#include "proofread/ProofreadStringIds.h"

std::u16string ChuniChartProofreadFilterBezierControl::GetName() const {
    return Text(ProofreadStringId::NameBezierControl);
}

bool ChuniChartProofreadFilterBezierControl::IsRegulation() const {
    return false;
}

int32_t ChuniChartProofreadFilterBezierControl::GetId() const {
    return ProofreadFilterId::BezierControl;
}

void ChuniChartProofreadFilterBezierControl::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        if (root->kind != NoteKind::SLIDE || root->longAttribute != LongAttribute::BG) {
            continue;
        }
        for (const auto& child : root->children) {
            if (child->longAttribute == LongAttribute::CC) {
                findings.push_back({root, ProofreadFindingCode::BezierControl});
                break;
            }
        }
    }
}
