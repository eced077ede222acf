#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 3: widths 1, 2, 3, 4, 6, 8 or 16 for the notes rule 1 tests. Code 3.
class ChuniChartProofreadFilterNoteWidthStar : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
