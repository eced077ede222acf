#pragma once

#include "chart/ChuniChartObject.h"

#include <cstdint>
#include <memory>
#include <vector>

// One finding of proofreading, of an export check or of a load-time conversion: the object it is about
// and a code 1..21 that selects its message.
struct ProofreadFinding {
    std::shared_ptr<ChuniChartObject> object;
    int32_t code = 0;
};

using ProofreadFindingList = std::vector<ProofreadFinding>;
