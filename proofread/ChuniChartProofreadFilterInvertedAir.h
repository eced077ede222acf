#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 15: no colour-inverted AIR (extra flag IV) at any depth. Code 15.
class ChuniChartProofreadFilterInvertedAir : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
