#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 18: with the chart's EXLONG flag set and EXVER below 1, a root HOLD or SLIDE whose position
// (tick, lane and width) is shared by ExTAPs that all carry an AIR is an incomplete Ex long note. The
// root notes at that position are read in root order: an ExTAP marks the position seen (and bare when it
// has no AIR), a FLICK clears seen, a TAP clears bare and ends the reading. Seen and not bare gives a
// finding on the HOLD or SLIDE. Code 18.
class ChuniChartProofreadFilterDefectiveExLong : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    int32_t GetId() const override;
    void Check(ProofreadFindingList& findings) override;
};
