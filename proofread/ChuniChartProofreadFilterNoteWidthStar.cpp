/*
 * Checks heads, relay points and curve points at every depth against widths 1, 2, 3, 4, 6, 8 and
 * 16, reporting code NoteWidthStar. It differs from the first-generation rule only in its width
 * set.
 */
#include "proofread/ChuniChartProofreadFilterNoteWidthStar.h"

#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterNoteWidthStar::GetName() const {
    return Text(StringId::RuleNameNoteWidthStar);
}

int32_t ChuniChartProofreadFilterNoteWidthStar::GetId() const {
    return ProofreadFilterId::NoteWidthStar;
}

void ChuniChartProofreadFilterNoteWidthStar::Check(ProofreadFindingList& findings) {
    // A null chart yields no findings.
    if (chart_) {
        CheckNoteWidths(chart_->notes, NoteWidthSelection::HeadsRelaysAndCurves, {1, 2, 3, 4, 6, 8, 16},
                        ProofreadFindingCode::NoteWidthStar, findings);
    }
}
