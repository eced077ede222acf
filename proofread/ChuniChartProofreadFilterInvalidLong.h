#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

// Rule 19: every part of a long note must lie strictly after the part before it. Parts are HOLD and
// SLIDE notes of any role, AIR-HOLD, AIR-SLIDE and AIR-CRUSH notes other than their begin, and the kind
// code 12. Root notes themselves are never tested. Code 19.
class ChuniChartProofreadFilterInvalidLong : public ChuniChartProofreadFilter {
public:
    using ChuniChartProofreadFilter::ChuniChartProofreadFilter;

    std::u16string GetName() const override;
    bool IsRegulation() const override;
    int32_t GetId() const override;
    // The step over each root note's children, starting from the root's tick.
    void Check(ProofreadFindingList& findings) override;

    // One list: a part at or before the previous part's tick (`previousTick` at the start) is reported;
    // each note's own children are checked the same way, starting from that note's tick.
    static void CheckChildren(const ChuniNoteList& notes, int32_t previousTick,
                              ProofreadFindingList& findings);
};
