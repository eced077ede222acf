/*
 * Reports AIR notes whose extra flag is IV, at any depth of the note tree. Check walks every note
 * with ForEachNoteRecursive and adds one finding for each match.
 */
#include "proofread/ChuniChartProofreadFilterInvertedAir.h"

#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

std::u16string ChuniChartProofreadFilterInvertedAir::GetName() const {
    return Text(StringId::RuleNameInvertedAir);
}

int32_t ChuniChartProofreadFilterInvertedAir::GetId() const {
    return ProofreadFilterId::InvertedAir;
}

void ChuniChartProofreadFilterInvertedAir::Check(ProofreadFindingList& findings) {
    // A filter with no chart adds no findings.
    if (!chart_) {
        return;
    }
    ForEachNoteRecursive(chart_->notes, [&findings](const ChuniNotePtr& note) {
        if (note->kind == NoteKind::AIR && note->extraFlag == NoteExtraFlag::IV) {
            findings.push_back({note, ProofreadFindingCode::InvertedAir});
        }
    });
}
