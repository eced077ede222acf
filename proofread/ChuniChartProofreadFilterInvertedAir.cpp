#include "proofread/ChuniChartProofreadFilterInvertedAir.h"

#include "proofread/ProofreadStringIds.h"

std::u16string ChuniChartProofreadFilterInvertedAir::GetName() const {
    return Text(ProofreadStringId::NameInvertedAir);
}

int32_t ChuniChartProofreadFilterInvertedAir::GetId() const {
    return ProofreadFilterId::InvertedAir;
}

void ChuniChartProofreadFilterInvertedAir::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    ForEachNoteRecursive(chart_->notes, [&findings](const ChuniNotePtr& note) {
        if (note->kind == NoteKind::AIR && note->extraFlag == NoteExtraFlag::IV) {
            findings.push_back({note, ProofreadFindingCode::InvertedAir});
        }
    });
}
