#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"
#include "proofread/ChuniChartProofreadFilter.h"

#include <memory>
#include <vector>

// Where the document's checks meet the proofreading rules: the gate that an export to the simulator's
// chart text must pass, and the rules the proofreading command offers.

// The gate rules: the note widths the simulator supports (only for charts in compatibility mode, EXVER
// below 1), long-note pieces in strict tick order, and overlapping ground notes. Appends one finding per
// offending note, in this order; an export is refused when any is found.
void RunExportGate(const ChuniChartPtr& chart, ProofreadFindingList& findings);

using ProofreadRuleList = std::vector<std::unique_ptr<ChuniChartProofreadFilter>>;

// The fifteen rules the proofreading command offers, in list order (ids 1, 2, 3, 4, 7, 8, 9, 10, 11, 12,
// 13, 14, 15, 16, 18), each made on the chart, with names through `texts`. The command always runs the
// long-note order rule after the checked ones.
ProofreadRuleList MakeOfferedProofreadRules(const ChuniChartPtr& chart,
                                            const ProofreadTextLookup& texts = {});

// The long-note order rule over every root note, from the root's tick.
void CheckLongNoteOrder(const ChuniChart& chart, ProofreadFindingList& findings);
