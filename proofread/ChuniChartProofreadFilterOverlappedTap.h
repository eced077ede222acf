#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 7: root TAP, ExTAP, FLICK and DAMAGE notes at one tick must not overlap in lanes. Every note of an
// overlapping group gets one finding, in root order. With the chart's EXLONG flag set or EXVER 1 or
// more, an ExTAP that sits exactly on HOLD or SLIDE begin notes (same tick, lane and width) not yet
// taken by an earlier ExTAP takes them and is excused. Code 7.
class ChuniChartProofreadFilterOverlappedTap : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
