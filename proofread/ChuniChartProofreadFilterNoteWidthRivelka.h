#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 6: the heads and ends of notes must have a width the simulator supports (1, 2, 3, 4, 6, 8 or
// 16 lanes). Tested at every depth: TAP, ExTAP, FLICK and DAMAGE; HOLD begins; SLIDE begins and ends;
// AIR-SLIDE relay points (ST) and ends; AIR-CRUSH begins and ends. Code 6.
class ChuniChartProofreadFilterNoteWidthRivelka : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;

    // The rule's walk over the given notes and all their descendants, in pre-order.
    static void CheckNotes(const ChuniNoteList& notes, ProofreadFindingList& findings);
};
