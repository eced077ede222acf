/*
 * Checks that heads and ends at every depth are 1, 2, 3, 4, 6, 8 or 16 lanes wide, reporting code
 * NoteWidthRivelka. Check hands the chart's notes to CheckNotes, which is static and so works on
 * any note list without a filter object.
 */
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"

#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterNoteWidthRivelka::GetName() const {
    return Text(StringId::RuleNameNoteWidthRivelka);
}

int32_t ChuniChartProofreadFilterNoteWidthRivelka::GetId() const {
    return ProofreadFilterId::NoteWidthRivelka;
}

void ChuniChartProofreadFilterNoteWidthRivelka::Check(ProofreadFindingList& findings) {
    if (chart_) {
        CheckNotes(chart_->notes, findings);
    }
}

void ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes(const ChuniNoteList& notes,
                                                           ProofreadFindingList& findings) {
    // This uses the same widths as the AmazonPlus heads set but has no relay-point test, so a
    // SLIDE LC point of any width passes here.
    CheckNoteWidths(notes, NoteWidthSelection::HeadsAndEnds, {1, 2, 3, 4, 6, 8, 16},
                    ProofreadFindingCode::NoteWidthRivelka, findings);
}
