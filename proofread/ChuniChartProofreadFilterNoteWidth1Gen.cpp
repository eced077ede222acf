/*
 * Checks first-generation widths. Check passes the whole note tree to CheckNoteWidths with the
 * HeadsRelaysAndCurves selection and the set {1, 2, 4, 8}. A note 3 or 16 lanes wide in that
 * selection is reported with code NoteWidth1Gen.
 */
#include "proofread/ChuniChartProofreadFilterNoteWidth1Gen.h"

#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterNoteWidth1Gen::GetName() const {
    return Text(StringId::RuleNameNoteWidth1Gen);
}

int32_t ChuniChartProofreadFilterNoteWidth1Gen::GetId() const {
    return ProofreadFilterId::NoteWidth1Gen;
}

void ChuniChartProofreadFilterNoteWidth1Gen::Check(ProofreadFindingList& findings) {
    if (chart_) {
        CheckNoteWidths(chart_->notes, NoteWidthSelection::HeadsRelaysAndCurves, {1, 2, 4, 8},
                        ProofreadFindingCode::NoteWidth1Gen, findings);
    }
}
