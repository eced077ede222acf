#pragma once

#include "proofread/ChuniChartProofreadFilter.h"

#include <array>
#include <cstdint>
#include <memory>

// Every rule id, in id order (there are no rules 5 and 17).
inline constexpr std::array<int32_t, 17> kProofreadRuleIds = {1,  2,  3,  4,  6,  7,  8,  9, 10,
                                                              11, 12, 13, 14, 15, 16, 18, 19};

// The rules the proofreading command offers, in the order its dialog lists them. Rules 6 and 19 are not
// offered: the callers run them directly.
inline constexpr std::array<int32_t, 15> kOfferedProofreadRuleIds = {1,  2,  3,  4,  7,  8,  9, 10,
                                                                     11, 12, 13, 14, 15, 16, 18};

// A new rule of the given id on the chart; empty for an id that names no rule.
std::unique_ptr<ChuniChartProofreadFilter> MakeProofreadRule(int32_t id, const ChuniChartPtr& chart,
                                                             const ProofreadTextLookup& texts = {});
