#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 12: a root ExTAP's effect must be none, A or up (directions 0, 1, 2). Code 12.
class ChuniChartProofreadFilterAwesomeExTap : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
