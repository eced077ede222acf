/*
 * Applies one template's on and off bits to a parallel array of rule checks, stopping at the
 * shorter of ruleIds and selection.
 */
#include "proofread/ProofreadRegulationTable.h"

void ApplyProofreadRegulation(size_t entry, std::span<const int32_t> ruleIds, std::vector<bool>& selection) {
    if (entry >= ProofreadRegulationTable.size()) {
        return;
    }
    const ProofreadRegulation& regulation = ProofreadRegulationTable[entry];
    for (size_t i = 0; i < ruleIds.size() && i < selection.size(); ++i) {
        // If a rule id is in both sets, on wins. Ids in neither set keep their current check.
        if (regulation.SwitchesOn(ruleIds[i])) {
            selection[i] = true;
        } else if (regulation.SwitchesOff(ruleIds[i])) {
            selection[i] = false;
        }
    }
}
