/*
 * Reports each root SLIDE begin whose children all keep its lane and width, as one finding with
 * code StraightSlide on that root.
 */
#include "proofread/ChuniChartProofreadFilterStraightSlide.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

#include <algorithm>

std::u16string ChuniChartProofreadFilterStraightSlide::GetName() const {
    return Text(StringId::RuleNameStraightSlide);
}

int32_t ChuniChartProofreadFilterStraightSlide::GetId() const {
    return ProofreadFilterId::StraightSlide;
}

void ChuniChartProofreadFilterStraightSlide::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        // SLIDE roots in any role other than BG are skipped.
        if (root->kind != NoteKind::SLIDE || root->longAttribute != LongAttribute::BG) {
            continue;
        }
        // Only direct children are compared. all_of is true on an empty range, so a childless
        // SLIDE begin is reported. For example, a begin at x=4 width=2 with children only at x=4
        // width=2 is reported, but one child at x=5 clears it.
        const bool straight = std::all_of(root->children.begin(), root->children.end(), [&](const auto& c) {
            return c->x == root->x && c->width == root->width;
        });
        if (straight) {
            findings.push_back({root, ProofreadFindingCode::StraightSlide});
        }
    }
}
