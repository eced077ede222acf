#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 13: a root ExTAP's effect must be up, down or centre (directions 2, 3, 4). Code 13.
class ChuniChartProofreadFilterNewerAwesomeExTap : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
