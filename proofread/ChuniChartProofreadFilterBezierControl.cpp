/*
 * Flags root SLIDE begins that carry a Bezier control point among their direct children;
 * IsRegulation reports false, so the rule sits with the other settings rather than the regulation
 * list.
 */
#include "proofread/ChuniChartProofreadFilterBezierControl.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterBezierControl::GetName() const {
    return Text(StringId::RuleNameBezierControl);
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
                // Stopping at the first CC keeps it to one finding per SLIDE however many control
                // points it has; grandchildren are never looked at.
                break;
            }
        }
    }
}
