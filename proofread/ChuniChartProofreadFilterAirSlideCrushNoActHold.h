#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 11: no AIR-SLIDE, no AIR-CRUSH and no AIR-HOLD ending without an end note, at any depth: a finding
// on every AIR-SLIDE or AIR-CRUSH begin and on every AIR-HOLD end of role EX. Code 11.
class ChuniChartProofreadFilterAirSlideCrushNoActHold : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
