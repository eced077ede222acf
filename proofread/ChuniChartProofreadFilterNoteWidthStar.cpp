#include "proofread/ChuniChartProofreadFilterNoteWidthStar.h"

#include "proofread/ProofreadNoteChecks.h"
#include "proofread/ProofreadStringIds.h"

std::u16string ChuniChartProofreadFilterNoteWidthStar::GetName() const {
    return Text(ProofreadStringId::NameNoteWidthStar);
}

int32_t ChuniChartProofreadFilterNoteWidthStar::GetId() const {
    return ProofreadFilterId::NoteWidthStar;
}

void ChuniChartProofreadFilterNoteWidthStar::Check(ProofreadFindingList& findings) {
    if (chart_) {
        CheckNoteWidths(chart_->notes, NoteWidthSelection::HeadsRelaysAndCurves, {1, 2, 3, 4, 6, 8, 16},
                        ProofreadFindingCode::NoteWidthStar, findings);
    }
}
