#include "editor/ProofreadGate.h"

#include "proofread/ChuniChartProofreadFilterInvalidLong.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"
#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"

void CheckLongNoteOrder(const ChuniChart& chart, ProofreadFindingList& findings) {
    for (const auto& root : chart.notes) {
        ChuniChartProofreadFilterInvalidLong::CheckChildren(root->children, root->tick, findings);
    }
}

void RunExportGate(const ChuniChartPtr& chart, ProofreadFindingList& findings) {
    if (!chart) {
        return;
    }
    if (chart->header.exVersion < 1) {
        ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes(chart->notes, findings);
    }
    CheckLongNoteOrder(*chart, findings);
    ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
}

ProofreadRuleList MakeOfferedProofreadRules(const ChuniChartPtr& chart) {
    // The offered list, in its order: the width rules of the game generations (1 to 4), overlapping
    // ground notes (7), then the shape and effect rules (8 to 16, 18). Only the rules that exist so far
    // are offered; the others take their places in this list as they are added.
    ProofreadRuleList rules;
    rules.push_back(std::make_unique<ChuniChartProofreadFilterOverlappedTap>(chart));
    return rules;
}
