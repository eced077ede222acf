#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 9: a root SLIDE whose pieces all keep its begin's lane and width (or that has no pieces) should be
// a HOLD. One finding on the SLIDE's begin. Code 9.
class ChuniChartProofreadFilterStraightSlide : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
