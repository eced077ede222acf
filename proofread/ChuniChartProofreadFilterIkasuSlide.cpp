/*
 * Flags root SLIDE begins any of whose direct children has a width different from the begin's,
 * with one finding per SLIDE.
 */
#include "proofread/ChuniChartProofreadFilterIkasuSlide.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

#include <algorithm>

std::u16string ChuniChartProofreadFilterIkasuSlide::GetName() const {
    return Text(StringId::RuleNameIkasuSlide);
}

int32_t ChuniChartProofreadFilterIkasuSlide::GetId() const {
    return ProofreadFilterId::IkasuSlide;
}

void ChuniChartProofreadFilterIkasuSlide::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        if (root->kind != NoteKind::SLIDE || root->longAttribute != LongAttribute::BG) {
            continue;
        }
        // any_of stops at the first differing child; a SLIDE with no children never varies, and
        // deeper descendants are not compared.
        const bool varies = std::any_of(root->children.begin(), root->children.end(),
                                        [&](const auto& c) { return c->width != root->width; });
        if (varies) {
            findings.push_back({root, ProofreadFindingCode::IkasuSlide});
        }
    }
}
