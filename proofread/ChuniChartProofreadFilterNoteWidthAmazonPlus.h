#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 4: heads and ends (the notes rule 6 tests) must be 1, 2, 3, 4, 6, 8 or 16 lanes wide (code 4);
// SLIDE relay points (ST, LC) and the LC points of AIR-SLIDE and AIR-CRUSH may also be 5, 10, 12 or 14
// lanes wide (code 5). One walk over every depth; a note gets at most one of the two codes.
class ChuniChartProofreadFilterNoteWidthAmazonPlus : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
