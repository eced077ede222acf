#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 14: every AIR, at any depth, must point up (direction 2). Code 14.
class ChuniChartProofreadFilterAirDown : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
