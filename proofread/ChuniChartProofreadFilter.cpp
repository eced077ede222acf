#include "proofread/ChuniChartProofreadFilter.h"

#include <utility>

ChuniChartProofreadFilter::ChuniChartProofreadFilter(ChuniChartPtr chart) : chart_(std::move(chart)) {}

std::u16string ChuniChartProofreadFilter::GetName() const {
    return u"(Unknown filter)";
}

bool ChuniChartProofreadFilter::IsRegulation() const {
    return true;
}

int32_t ChuniChartProofreadFilter::GetId() const {
    return 0;
}

void ChuniChartProofreadFilter::Check(ProofreadFindingList& findings) {
    (void)findings;
}
