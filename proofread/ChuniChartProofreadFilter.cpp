/*
 * Base rule with defaults: id 0, a fixed placeholder name, membership in the regulation list, and
 * a check that appends nothing.
 */
#include "proofread/ChuniChartProofreadFilter.h"

#include <utility>

ChuniChartProofreadFilter::ChuniChartProofreadFilter(ChuniChartPtr chart, ProofreadTextLookup texts)
    : chart_(std::move(chart)), texts_(std::move(texts)) {}

std::u16string ChuniChartProofreadFilter::Text(uint32_t id) const {
    // Tests the lookup first, since calling an empty std::function throws std::bad_function_call.
    return texts_ ? texts_(id) : std::u16string();
}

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
