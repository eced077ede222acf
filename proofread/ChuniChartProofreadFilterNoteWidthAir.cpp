/*
 * Checks heads, relay points and curve points at every depth against widths {1, 2, 3, 4, 8, 16},
 * using CheckNoteWidths and code NoteWidthAir. A width of 6, which the Star rule allows, is
 * reported here.
 */
#include "proofread/ChuniChartProofreadFilterNoteWidthAir.h"

#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterNoteWidthAir::GetName() const {
    return Text(StringId::RuleNameNoteWidthAir);
}

int32_t ChuniChartProofreadFilterNoteWidthAir::GetId() const {
    return ProofreadFilterId::NoteWidthAir;
}

void ChuniChartProofreadFilterNoteWidthAir::Check(ProofreadFindingList& findings) {
    if (chart_) {
        CheckNoteWidths(chart_->notes, NoteWidthSelection::HeadsRelaysAndCurves, {1, 2, 3, 4, 8, 16},
                        ProofreadFindingCode::NoteWidthAir, findings);
    }
}
