#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 8: no Bezier curve control points (CC) directly below a root SLIDE begin. One finding on the
// SLIDE's begin. Code 8.
class ChuniChartProofreadFilterBezierControl : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    bool IsRegulation() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
