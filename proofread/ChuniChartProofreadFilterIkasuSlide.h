#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 10: no root SLIDE with a piece whose width differs from its begin's. One finding on the SLIDE's
// begin. Code 10.
class ChuniChartProofreadFilterIkasuSlide : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
