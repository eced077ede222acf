#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"

#include <cstdint>

// Converts the obsolete note encodings of charts written before the current format (header
// `formatVersion` below 1) right after they were read:
// - an AIR-CRUSH line that marked its crush notes with relay points and the AT flag on its begin and
//   last piece gets a crush interval instead, or single head-only AIR-CRUSH notes where the marks were
//   not evenly spaced;
// - an ExTAP with the removed outside-in effect gets the centre effect.
// Each change that needs a notice appends a finding. Changes go straight into the chart (not undoable).
class ChuniChartLegacyFixer {
public:
    // Finding codes made here.
    static constexpr int32_t kFindingExTapEffectReplaced = 20;
    static constexpr int32_t kFindingUnevenAirCrushReplaced = 21;

    // True when the chart's format version is below 1.
    static bool NeedsFixing(const ChuniChart& chart);

    // Converts the AIR-CRUSH encoding of every root note present when it starts.
    static void ReplaceUnevenAirCrush(const ChuniChartPtr& chart, ProofreadFindingList& findings);
    // Gives every root ExTAP with the outside-in effect the centre effect.
    static void ReplaceRemovedExTapEffect(const ChuniChartPtr& chart, ProofreadFindingList& findings);

    // What every caller does after reading: when the chart needs fixing, `ReplaceUnevenAirCrush` and
    // then `ReplaceRemovedExTapEffect`. Returns whether they ran.
    static bool FixIfNeeded(const ChuniChartPtr& chart, ProofreadFindingList& findings);
};
