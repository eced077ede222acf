/*
 * Runs a fixed set of proofreading rules on a chart before export, and builds the offered rule
 * list from the id table.
 */
#include "editor/ProofreadGate.h"

#include "proofread/ChuniChartProofreadFilterInvalidLong.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"
#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"
#include "proofread/ProofreadRuleFactory.h"

void CheckLongNoteOrder(const ChuniChart& chart, ProofreadFindingList& findings) {
    for (const auto& root : chart.notes) {
        // Each root's pieces are checked from the root's own tick, not from the first child's
        // tick.
        ChuniChartProofreadFilterInvalidLong::CheckChildren(root->children, root->tick, findings);
    }
}

void RunExportGate(const ChuniChartPtr& chart, ProofreadFindingList& findings) {
    if (!chart) {
        return;
    }
    // The width rule applies only to compatibility-mode charts.
    if (chart->header.exVersion < 1) {
        ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes(chart->notes, findings);
    }
    CheckLongNoteOrder(*chart, findings);
    ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
}

ProofreadRuleList MakeOfferedProofreadRules(const ChuniChartPtr& chart, const ProofreadTextLookup& texts) {
    ProofreadRuleList rules;
    // One rule is made per id, in the table's order.
    for (int32_t id : kOfferedProofreadRuleIds) {
        rules.push_back(MakeProofreadRule(id, chart, texts));
    }
    return rules;
}
