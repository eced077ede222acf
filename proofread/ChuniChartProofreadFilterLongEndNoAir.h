#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 16: HOLD and SLIDE notes that end at one position (tick, lane and width) should all carry an AIR
// on their end when one of them does. For each root HOLD or SLIDE, in root order, whose last piece
// carries an AIR and whose end position has not been handled yet: every other root HOLD or SLIDE whose
// last piece stands at that position without an AIR gets a finding on that last piece, in root order.
// Code 16.
class ChuniChartProofreadFilterLongEndNoAir : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    bool IsRegulation() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
