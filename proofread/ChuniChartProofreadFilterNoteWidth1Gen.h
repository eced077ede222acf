#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 1: the note widths of the first game generation, 1, 2, 4 or 8 lanes, for ground notes, HOLD
// begins and the pieces of SLIDE, AIR-SLIDE and AIR-CRUSH notes that have a width of their own. Code 1.
class ChuniChartProofreadFilterNoteWidth1Gen : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
